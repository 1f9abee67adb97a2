// A folder's entries on POSIX systems, each classed by what it leads to.
#include "EInOutError.h"
#include "FileSystem.h"
#include "PosixFiles.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace dblist::detail {
namespace {

TEntryKind KindOf(int folder, const char* name) {
    struct stat Info;
    if (::fstatat(folder, name, &Info, AT_SYMLINK_NOFOLLOW) != 0)
        return TEntryKind::Other;
    if (S_ISLNK(Info.st_mode)) {
        if (::fstatat(folder, name, &Info, 0) != 0)
            return TEntryKind::Other;
        if (S_ISDIR(Info.st_mode))
            return TEntryKind::LinkToFolder;
    }
    if (S_ISREG(Info.st_mode))
        return TEntryKind::File;
    return S_ISDIR(Info.st_mode) ? TEntryKind::Folder : TEntryKind::Other;
}

} // namespace

std::vector<TFolderEntry> ListHostFolder(const std::string& path) {
    DIR* const Folder = ::opendir(path.c_str());
    if (Folder == nullptr)
        RaiseFromErrno(path);
    std::vector<TFolderEntry> Entries;
    for (;;) {
        errno = 0;
        const struct dirent* Entry = ::readdir(Folder);
        if (Entry == nullptr)
            break;
        if (std::strcmp(Entry->d_name, ".") == 0 || std::strcmp(Entry->d_name, "..") == 0)
            continue;
        Entries.push_back({Entry->d_name, KindOf(::dirfd(Folder), Entry->d_name)});
    }
    const int Error = errno;
    ::closedir(Folder);
    if (Error != 0) {
        errno = Error;
        RaiseFromErrno(path);
    }
    return Entries;
}

} // namespace dblist::detail
