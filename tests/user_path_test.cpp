// userpath's parts: the folder added to and taken from a PATH list, and a
// registry value's data split into the text Windows reads and the bytes
// after it. The real registry is exercised through the installer
// (installer_path_check.sh).
#include "PathList.h"
#include "UserPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace dblist::test {
namespace {

const std::wstring Folder = L"C:\\Program Files\\dblist";

// Where two lists first differ, for lists too long to print whole.
std::string FirstDifference(const std::wstring& a, const std::wstring& b) {
    if (a == b)
        return "";
    const auto At = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
    return "differ at character " + std::to_string(At) + " of " + std::to_string(a.size()) +
           " and " + std::to_string(b.size());
}

// A list of the given length, of entries such as users have.
std::wstring LongList(std::size_t length) {
    std::wstring List;
    for (int Entry = 0; List.size() < length; ++Entry)
        List += (Entry % 3 == 0 ? L"%USERPROFILE%\\tools\\t" : L"C:\\Tools\\Kit\\bin") +
                std::to_wstring(Entry) + L";";
    List.resize(length);
    return List;
}

TEST(UserPathListTest, EntriesNameTheFolderAsWindowsReadsThem) {
    const struct {
        std::wstring Entry;
        std::wstring Folder;
        bool Names;
    } Cases[] = {
        {Folder, Folder, true},
        {L"c:\\PROGRAM FILES\\DBLIST", Folder, true},
        {L"C:\\Program Files\\dblist\\", Folder, true},
        {L"C:\\Program Files\\dblist\\\\", Folder, true},
        {L"\"C:\\Program Files\\dblist\"", Folder, true},
        {L"\"C:\\Program Files\\dblist\\\"", Folder, true},
        {L"C:\\Program Files\\dblist", L"C:\\Program Files\\dblist\\", true},
        // The system reads '/' as '\' and drops trailing spaces and dots.
        {L"C:/Program Files/dblist", Folder, true},
        {L"C:/Program Files/dblist/", Folder, true},
        {L"C:\\Program Files\\dblist ", Folder, true},
        {L"C:\\Program Files\\dblist.", Folder, true},
        {L"C:\\Program Files\\dblist. .", Folder, true},
        {L"\"C:\\Program Files\\dblist \"", Folder, true},
        {L"C:\\Program Files\\dblist\\ ", Folder, true},
        {L"C:\\Program Files\\x\\..\\dblist", Folder, true},
        {L"C:\\Program Files\\dblist", L"C:/Program Files/dblist ", true},
        {L"\\\\server\\share\\dblist ", L"//server/share/dblist", true},
        {L"C:\\Programme\\Übersetzer", L"c:\\programme\\üBERSETZER", true},
        {L"D:\\Πρόγραμμα", L"d:\\πρόγραμμα", true},
        {L"C:\\Program Files\\dblist2", Folder, false},
        {L"C:\\Program Files\\dblis", Folder, false},
        {L"C:\\Program Files\\dblist\\bin", Folder, false},
        {L"C:\\Program Files\\dbli st", Folder, false},
        {L"C:\\Program Files\\dblist.bin", Folder, false},
        {L"C:/Program Files/dblist/bin", Folder, false},
        {L"%ProgramFiles%\\dblist", Folder, false},
        {L"", Folder, false},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(NamesFolder(Case.Entry, Case.Folder), Case.Names)
            << "entry " << testing::PrintToString(Case.Entry) << ", folder "
            << testing::PrintToString(Case.Folder);
}

TEST(UserPathListTest, AddsTheFolderOnlyWhenNoEntryNamesIt) {
    const std::wstring Quoted = L"C:\\a;b\\dblist";
    const struct {
        std::wstring List;
        std::wstring Folder;
        std::optional<std::wstring> Result;
    } Cases[] = {
        {L"", Folder, Folder},
        {L"A", Folder, L"A;" + Folder},
        {L"A;", Folder, L"A;" + Folder + L";"},
        {L";", Folder, L";" + Folder + L";"},
        {L"A;;B", Folder, L"A;;B;" + Folder},
        {L"%SystemRoot%\\system32;%USERPROFILE%\\bin", Folder,
         L"%SystemRoot%\\system32;%USERPROFILE%\\bin;" + Folder},
        {L"A;c:\\program files\\DBLIST\\;B", Folder, std::nullopt},
        {L"A;\"C:\\Program Files\\dblist\"", Folder, std::nullopt},
        {Folder, Folder, std::nullopt},
        {L"A;C:/Program Files/dblist ;B", Folder, std::nullopt},
        // A ';' inside quotes belongs to the entry.
        {L"\"C:\\x;y\";B", L"C:\\x", L"\"C:\\x;y\";B;C:\\x"},
        {L"\"C:\\x;y\";B", L"y", L"\"C:\\x;y\";B;y"},
        // A folder holding ';' goes in quotes, and is found in them.
        {L"A", Quoted, L"A;\"" + Quoted + L"\""},
        {L"A;\"" + Quoted + L"\\\"", Quoted, std::nullopt},
    };
    for (const auto& Case : Cases) {
        const TAddition Addition = WithFolder(Case.List, Case.Folder);
        EXPECT_EQ(Addition.Outcome, Case.Result ? TAddOutcome::Added : TAddOutcome::AlreadyNamed)
            << "list " << testing::PrintToString(Case.List);
        EXPECT_EQ(Addition.List, Case.Result.value_or(Case.List))
            << "list " << testing::PrintToString(Case.List);
    }
}

TEST(UserPathListTest, AQuoteNeverClosedTakesNoFolder) {
    // Added after it, the folder would be part of the quoted entry, and of no
    // use; an entry before the quote still names it.
    const struct {
        std::wstring List;
        TAddOutcome Outcome;
    } Cases[] = {
        {L"\"C:\\a;C:\\b", TAddOutcome::QuoteNotClosed},
        {L"C:\\a;\"", TAddOutcome::QuoteNotClosed},
        {L"\"C:\\a\";\"C:\\b;", TAddOutcome::QuoteNotClosed},
        {L"\"C:\\a;" + Folder, TAddOutcome::QuoteNotClosed},
        {Folder + L";\"C:\\a;C:\\b", TAddOutcome::AlreadyNamed},
    };
    for (const auto& Case : Cases) {
        const TAddition Addition = WithFolder(Case.List, Folder);
        EXPECT_EQ(Addition.Outcome, Case.Outcome) << "list " << testing::PrintToString(Case.List);
        EXPECT_EQ(Addition.List, Case.List);
    }
}

TEST(UserPathListTest, RemovesTheLastEntryNamingTheFolderWithOneSeparator) {
    const struct {
        std::wstring List;
        std::optional<std::wstring> Result;
    } Cases[] = {
        {Folder, L""},
        {L"A;" + Folder, L"A"},
        {Folder + L";A", L"A"},
        {Folder + L";", L""},
        {L"A;" + Folder + L";B", L"A;B"},
        {L"A;" + Folder + L";", L"A;"},
        {L"A;;" + Folder + L";;B", L"A;;;B"},
        {L"A;c:\\program files\\dblist\\;B", L"A;B"},
        {L"A;\"" + Folder + L"\";B", L"A;B"},
        {L"X;" + Folder + L";B;" + Folder + L"\\;C", L"X;" + Folder + L";B;C"},
        {L"A;B", std::nullopt},
        {L"", std::nullopt},
        {L"A;" + Folder + L"2;C:\\Program Files", std::nullopt},
        {L"A;\"C:\\Program Files\\dblist;x\"", std::nullopt},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(WithoutFolder(Case.List, Folder), Case.Result)
            << "list " << testing::PrintToString(Case.List);
}

// Whatever the list, taking out what was added gives it back character for
// character, at any length up to what Windows allows.
TEST(UserPathListTest, RemovingWhatWasAddedGivesTheListBack) {
    const std::wstring Lists[] = {
        L"",
        L";",
        L"A",
        L"A;",
        L";;A;;",
        L"%SystemRoot%\\system32;\"C:\\x;y\";%PATH%",
        L"C:\\Program Files\\dblist2;C:\\Program Files",
        LongList(1010),
        LongList(1500) + L";",
        LongList(9000),
        LongList(MaxPathLength - Folder.size() - 1),
    };
    for (const std::wstring& List : Lists) {
        const TAddition Added = WithFolder(List, Folder);
        ASSERT_EQ(Added.Outcome, TAddOutcome::Added) << "a list of " << List.size();
        EXPECT_EQ(Added.List.size(), List.size() + Folder.size() + (List.empty() ? 0 : 1));
        const std::optional<std::wstring> Back = WithoutFolder(Added.List, Folder);
        ASSERT_TRUE(Back) << "a list of " << List.size();
        EXPECT_EQ(FirstDifference(*Back, List), "");
    }
}

std::vector<BYTE> Bytes(std::string_view text) {
    return std::vector<BYTE>(text.begin(), text.end());
}

TEST(UserPathValueTest, TextEndsAtTheFirstNulAndTheRestIsKept) {
    using namespace std::string_view_literals;
    const struct {
        std::string_view Data;
        std::wstring Text;
        std::string_view Rest;
    } Cases[] = {
        {"A\0B\0\0\0"sv, L"AB", "\0\0"sv},
        {"A\0B\0"sv, L"AB", ""},
        {"A\0B"sv, L"A", "B"},
        {"A\0\0\0X\0\0\0"sv, L"A", "\0\0X\0\0\0"sv},
        {"\0\0"sv, L"", "\0\0"sv},
        {"", L"", ""},
    };
    for (const auto& Case : Cases) {
        const TPathValue Value = PathValueOf(REG_EXPAND_SZ, Bytes(Case.Data));
        EXPECT_EQ(Value.Type, DWORD{REG_EXPAND_SZ});
        EXPECT_EQ(Value.Text, Case.Text);
        EXPECT_EQ(Value.Rest, Bytes(Case.Rest));
        EXPECT_EQ(DataOf(Value), Bytes(Case.Data));
    }
}

TEST(UserPathValueTest, NewTextIsWrittenBeforeTheRest) {
    using namespace std::string_view_literals;
    TPathValue Value = PathValueOf(REG_SZ, Bytes("A\0\0\0X\0"sv));
    Value.Text = L"A;B";
    EXPECT_EQ(DataOf(Value), Bytes("A\0;\0B\0\0\0X\0"sv));
    // A value made new ends in one NUL.
    Value = TPathValue{};
    Value.Text = L"C";
    EXPECT_EQ(Value.Type, DWORD{REG_EXPAND_SZ});
    EXPECT_EQ(DataOf(Value), Bytes("C\0\0\0"sv));
}

} // namespace
} // namespace dblist::test
