// userpath: adds a folder to the user's PATH or takes it out again, for the
// installer and uninstaller, which cannot hold a PATH of any length
// themselves. Every other character of the list and the value's registry
// type stay as they were.
#include "PathList.h"
#include "UserPath.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace dblist;

// What happened, as the exit status tells the caller.
enum TOutcome : int {
    Changed = 0,
    Failed = 1,
    WrongArguments = 2,
    NothingToChange = 3,
    // The folder was added to a PATH value made for it.
    Created = 4,
};

constexpr const wchar_t* Usage =
    L"Usage: userpath add FOLDER\r\n"
    L"       userpath remove [--delete-empty] FOLDER\r\n"
    L"Adds FOLDER to the user's PATH (HKCU\\Environment), or takes out the last entry\r\n"
    L"that names it, keeping the rest of the list and its registry type.\r\n"
    L"--delete-empty deletes the value should it end empty.\r\n"
    L"Exit status: 0 changed; 3 nothing to change; 4 added to a new value;\r\n"
    L"1 failure; 2 wrong arguments.";

// A message on standard error: on a console as its text, otherwise in
// UTF-16, which the installer reads as such.
void Tell(const std::wstring& text) {
    const HANDLE Error = ::GetStdHandle(STD_ERROR_HANDLE);
    const std::wstring Line = text + L"\r\n";
    DWORD Mode = 0, Written = 0;
    if (::GetConsoleMode(Error, &Mode))
        ::WriteConsoleW(Error, Line.data(), static_cast<DWORD>(Line.size()), &Written, nullptr);
    else
        ::WriteFile(Error, Line.data(), static_cast<DWORD>(Line.size() * sizeof(wchar_t)), &Written,
                    nullptr);
}

TOutcome Add(const std::wstring& folder) {
    const std::optional<TPathValue> Found = ReadUserPath();
    TPathValue Value = Found.value_or(TPathValue{});
    TAddition Addition = WithFolder(Value.Text, folder);
    if (Addition.Outcome == TAddOutcome::AlreadyNamed)
        return NothingToChange;
    if (Addition.Outcome == TAddOutcome::QuoteNotClosed)
        throw EPathError(L"The user's PATH has a '\"' that is never closed, which would take " +
                         folder + L" into the entry it opens; it is left as it is.");
    if (Addition.List.size() > MaxPathLength)
        throw EPathError(L"The user's PATH would be " + std::to_wstring(Addition.List.size()) +
                         L" characters long with " + folder + L", more than the " +
                         std::to_wstring(MaxPathLength) + L" Windows allows; it is left as it is.");
    Value.Text = std::move(Addition.List);
    WriteUserPath(Value);
    AnnounceEnvironmentChange();
    return Found ? Changed : Created;
}

TOutcome Remove(const std::wstring& folder, bool deleteEmpty) {
    std::optional<TPathValue> Value = ReadUserPath();
    if (!Value)
        return NothingToChange;
    std::optional<std::wstring> List = WithoutFolder(Value->Text, folder);
    if (!List)
        return NothingToChange;
    Value->Text = std::move(*List);
    if (Value->Text.empty() && deleteEmpty)
        DeleteUserPath();
    else
        WriteUserPath(*Value);
    AnnounceEnvironmentChange();
    return Changed;
}

// A folder as the installer names it; anything else is taken for a
// misspelt option.
bool IsFolder(std::wstring_view word) {
    return !word.empty() && word.front() != L'-';
}

TOutcome Run(const std::vector<std::wstring_view>& words) {
    if (words.size() == 2 && words[0] == L"add" && IsFolder(words[1]))
        return Add(std::wstring(words[1]));
    if (words.size() == 2 && words[0] == L"remove" && IsFolder(words[1]))
        return Remove(std::wstring(words[1]), false);
    if (words.size() == 3 && words[0] == L"remove" && words[1] == L"--delete-empty" &&
        IsFolder(words[2]))
        return Remove(std::wstring(words[2]), true);
    return WrongArguments;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    try {
        const TOutcome Outcome = Run(std::vector<std::wstring_view>(argv + 1, argv + argc));
        if (Outcome == WrongArguments)
            Tell(Usage);
        return Outcome;
    } catch (const EPathError& Error) {
        Tell(L"userpath: " + Error.Message());
        return Failed;
    }
}
