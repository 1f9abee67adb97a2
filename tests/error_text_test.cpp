// The texts failures are shown with: the table's, and the full-stop rule of
// the error box.
#include "EInOutError.h"

#include <gtest/gtest.h>

namespace dblist {
namespace {

TEST(IoErrorText, NamedCodesAndTheRest) {
    const struct {
        int Code;
        const char* Text;
    } Cases[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {32, "I/O error 32"},
        {0, "I/O error 0"},
        {1117, "I/O error 1117"},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(IoErrorText(Case.Code), Case.Text);
        EXPECT_STREQ(EInOutError(Case.Code, "f").what(), Case.Text);
    }
}

TEST(EInOutErrorFromSystem, KeepsTheReasonWhereTheTextDoesNotSayIt) {
    const std::string Reason = "the system's words";
    const struct {
        int Code;
        bool Kept;
    } Cases[] = {
        {ErrorCantResolveFilename, true},
        // "Invalid filename" alone does not tell a missing folder.
        {ErrorPathNotFound, true},
        {ErrorFileNotFound, false},
        {ErrorDiskFull, false},
    };
    for (const auto& Case : Cases) {
        const EInOutError Error = EInOutError::FromSystem(Case.Code, "x/f", Reason);
        EXPECT_EQ(Error.what(), IoErrorText(Case.Code));
        EXPECT_EQ(Error.SystemReason(), Case.Kept ? Reason : "") << Case.Code;
    }
}

TEST(WithFullStop, AddedAfterLettersAndDigitsOnly) {
    const struct {
        const char *Message, *Shown;
    } Cases[] = {
        {"File not found", "File not found."},
        {"I/O error 32", "I/O error 32."},
        {"", ""},
        {"Done.", "Done."},
        {"Done!", "Done!"},
        {"Done,", "Done,"},
        {"trailing space ", "trailing space "},
        {"slash/", "slash/."}, // '/' is coded above the full stop
        {"生成完毕", "生成完毕."},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(WithFullStop(Case.Message), Case.Shown) << Case.Message;
}

} // namespace
} // namespace dblist
