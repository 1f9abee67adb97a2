// What the POSIX file operations and the replacement of a listing share: the
// host's errors raised as the program's, descriptors, and the lock that keeps
// a second writer off a listing.
#pragma once

#include "FileSystem.h"

#include <memory>
#include <span>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Files of 2 GiB and more are opened, sized and read like any other only
// with 64-bit offsets; 32-bit systems get them from _FILE_OFFSET_BITS=64,
// which the build defines for every target.
static_assert(sizeof(off_t) == 8, "build with _FILE_OFFSET_BITS=64");

namespace dblist::detail {

// Raises errno's error as the program's code, naming path.
[[noreturn]] void RaiseFromErrno(const std::string& path);

struct stat StatOf(int fd, const std::string& path);

TFileIdentity IdentityOf(const struct stat& info);

// An open descriptor with the path it came from; closes quietly when dropped.
class TDescriptor {
  public:
    TDescriptor(int fd, std::string path, bool owned = true)
        : Fd(fd), Path(std::move(path)), Owned(owned) {}
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    ~TDescriptor() {
        if (Owned && Fd >= 0)
            ::close(Fd);
    }

    void Close();
    void CloseQuietly() {
        if (Owned && Fd >= 0)
            ::close(std::exchange(Fd, -1));
    }
    // Hands the descriptor over; it is no longer closed here.
    int Release() { return std::exchange(Fd, -1); }

    int Fd;
    std::string Path;

  private:
    bool Owned;
};

// Writes all of data to fd; failures name path.
void WriteAll(int fd, std::span<const char> data, const std::string& path);

// One conversion writes a listing at a time: the lock on fd, which TryLock
// takes where the file system has locks.
enum class TLock { Taken, HeldByAnother, Unavailable };
TLock TryLock(int fd, const std::string& path);
// The sharing violation of a listing that another conversion writes.
[[noreturn]] void RaiseBeingWritten(const std::string& path);
// Locks the listing open at fd, or raises the sharing violation when another
// writer holds it.
void LockListing(int fd, const std::string& path);

// The entries of the folder at path (TFileSystem::ListFolder).
std::vector<TFolderEntry> ListHostFolder(const std::string& path);

// Opens path to be replaced whole, as TFileSystem::OpenListingReplacement
// describes, where path names a file, a link or nothing.
std::unique_ptr<TOutputFile> OpenFileReplacement(const std::string& path);

} // namespace dblist::detail
