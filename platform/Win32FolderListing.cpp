// A folder's entries on Windows, each classed by what it leads to: a
// directory that is a reparse point (a symbolic link or a junction) is a
// link to a folder; a file that is one is read through, as a file.
#include "EInOutError.h"
#include "FileSystem.h"
#include "Win32Files.h"
#include "Win32Text.h"

#include <windows.h>

namespace dblist::detail {

std::vector<TFolderEntry> ListHostFolder(const std::string& path) {
    WIN32_FIND_DATAW Found;
    const HANDLE Search =
        ::FindFirstFileExW(WideFromUtf8(path + "\\*").c_str(), FindExInfoBasic, &Found,
                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (Search == INVALID_HANDLE_VALUE)
        RaiseLastError(path);
    std::vector<TFolderEntry> Entries;
    do {
        const std::wstring Name = Found.cFileName;
        if (Name == L"." || Name == L"..")
            continue;
        const DWORD Attributes = Found.dwFileAttributes;
        TEntryKind Kind = TEntryKind::File;
        if ((Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            Kind = (Attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? TEntryKind::LinkToFolder
                                                                    : TEntryKind::Folder;
        else if ((Attributes & FILE_ATTRIBUTE_DEVICE) != 0)
            Kind = TEntryKind::Other;
        Entries.push_back({Utf8FromWide(Name), Kind});
    } while (::FindNextFileW(Search, &Found));
    const DWORD Error = ::GetLastError();
    ::FindClose(Search);
    if (Error != ERROR_NO_MORE_FILES) {
        ::SetLastError(Error);
        RaiseLastError(path);
    }
    return Entries;
}

} // namespace dblist::detail
