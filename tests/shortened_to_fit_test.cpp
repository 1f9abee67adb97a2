// A line too wide for its label: its start and its extension around an
// ellipsis, measured by the caller's measure.
#include "ShortenedToFit.h"

#include <gtest/gtest.h>

namespace dblist {
namespace {

// One pixel a character, so that the widths below count characters.
int CharactersIn(const std::string& text) {
    int Count = 0;
    for (const char Byte : text)
        Count += (static_cast<unsigned char>(Byte) & 0xC0) != 0x80;
    return Count;
}

TEST(ShortenedToFitTest, ShowsTheStartAndTheExtensionAroundAnEllipsis) {
    const struct {
        const char* What;
        std::string Text;
        int Width;
        std::string Shown;
    } Cases[] = {
        {"fits exactly", "abc.bin", 7, "abc.bin"},
        {"even halves, the extension whole", "abcdefghijkl.bin", 11, "abcde…l.bin"},
        {"the extension beyond half", "abcdefghijklmnop.longer", 11, "abc….longer"},
        {"the start keeps a quarter", "abcdefghijklmnop.longer", 7, "ab…nger"},
        {"the extension from the last full stop", "scan.2026.pdf", 9, "scan….pdf"},
        {"a long tail is no extension", "name.this_is_no_extension_at_all", 11, "name.…t_all"},
        {"a leading full stop is no extension", ".profile_of_the_user", 9, ".pro…user"},
        {"characters stay whole", "文件名:固件引导程序.bin", 11, "文件名:固…序.bin"},
        {"no room at all", "abc", 0, "…"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ShortenedToFit(Case.Text, Case.Width, CharactersIn), Case.Shown) << Case.What;
}

} // namespace
} // namespace dblist
