#include "PathList.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace dblist {

namespace {

// An entry's place in the list, its separators left out.
struct TEntry {
    std::size_t Begin;
    std::size_t End;
};

// True when every '"' of the list is closed.
bool QuotesClosed(std::wstring_view list) {
    return std::count(list.begin(), list.end(), L'"') % 2 == 0;
}

// The entries of the list, split at every ';' outside double quotes.
std::vector<TEntry> Entries(std::wstring_view list) {
    std::vector<TEntry> Found;
    bool Quoted = false;
    std::size_t Begin = 0;
    for (std::size_t At = 0; At < list.size(); ++At) {
        if (list[At] == L'"') {
            Quoted = !Quoted;
        } else if (list[At] == L';' && !Quoted) {
            Found.push_back({Begin, At});
            Begin = At + 1;
        }
    }
    Found.push_back({Begin, list.size()});
    return Found;
}

std::wstring_view Text(std::wstring_view list, TEntry entry) {
    return list.substr(entry.Begin, entry.End - entry.Begin);
}

bool IsSeparator(wchar_t character) {
    return character == L'\\' || character == L'/';
}

// A name from a drive's root or a share: the only ones whose folder does not
// depend on the current one.
bool IsAbsolute(std::wstring_view name) {
    return (name.size() >= 3 && name[1] == L':' && IsSeparator(name[2])) ||
           (name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1]));
}

// The folder an entry names, as Windows looks it up.
std::wstring Folder(std::wstring_view entry) {
    std::wstring Name;
    for (const wchar_t Character : entry)
        if (Character != L'"')
            Name += Character;
    if (IsAbsolute(Name)) {
        const DWORD Size = ::GetFullPathNameW(Name.c_str(), 0, nullptr, nullptr);
        std::wstring Full(Size, L'\0');
        const DWORD Length = ::GetFullPathNameW(Name.c_str(), Size, Full.data(), nullptr);
        if (Length > 0 && Length < Size)
            Name.assign(Full, 0, Length);
    }
    while (!Name.empty() && Name.back() == L'\\')
        Name.pop_back();
    return Name;
}

} // namespace

bool NamesFolder(std::wstring_view entry, std::wstring_view folder) {
    const std::wstring Named = Folder(entry), Wanted = Folder(folder);
    return ::CompareStringOrdinal(Named.data(), static_cast<int>(Named.size()), Wanted.data(),
                                  static_cast<int>(Wanted.size()), TRUE) == CSTR_EQUAL;
}

TAddition WithFolder(std::wstring_view list, std::wstring_view folder) {
    for (const TEntry Entry : Entries(list))
        if (NamesFolder(Text(list, Entry), folder))
            return {TAddOutcome::AlreadyNamed, std::wstring(list)};
    if (!QuotesClosed(list))
        return {TAddOutcome::QuoteNotClosed, std::wstring(list)};
    const std::wstring Added = folder.find(L';') == std::wstring_view::npos
                                   ? std::wstring(folder)
                                   : L"\"" + std::wstring(folder) + L"\"";
    std::wstring Result(list);
    if (Result.empty())
        Result = Added;
    else if (Result.back() == L';')
        Result += Added + L";";
    else
        Result += L";" + Added;
    return {TAddOutcome::Added, std::move(Result)};
}

std::optional<std::wstring> WithoutFolder(std::wstring_view list, std::wstring_view folder) {
    const std::vector<TEntry> All = Entries(list);
    for (auto Entry = All.rbegin(); Entry != All.rend(); ++Entry) {
        if (!NamesFolder(Text(list, *Entry), folder))
            continue;
        std::wstring Result(list);
        if (Entry->Begin > 0)
            Result.erase(Entry->Begin - 1, Entry->End - Entry->Begin + 1);
        else
            Result.erase(0, std::min(Entry->End + 1, Result.size()));
        return Result;
    }
    return std::nullopt;
}

} // namespace dblist
