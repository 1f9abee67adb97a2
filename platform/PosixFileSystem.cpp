// The host file system on POSIX systems. Host errors are translated to the
// Windows codes the program speaks, so users read the same messages on every
// system.
#include "EInOutError.h"
#include "FileSystem.h"
#include "InterruptionGuard.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// Files of 2 GiB and more are opened, sized and read like any other only
// with 64-bit offsets; 32-bit systems get them from _FILE_OFFSET_BITS=64,
// which the build defines for every target.
static_assert(sizeof(off_t) == 8, "build with _FILE_OFFSET_BITS=64");

namespace dblist {
namespace {

struct TErrnoCode {
    int Errno;
    int Code;
};

// The one table from host errors to the program's codes. ENOENT is settled in
// CodeFromErrno, which needs the path to tell a missing file from a missing
// folder.
constexpr TErrnoCode ErrnoCodes[] = {
    {ENOTDIR, ErrorPathNotFound},
    {ENAMETOOLONG, ErrorPathNotFound},
    {ELOOP, ErrorCantResolveFilename},
    {EACCES, ErrorAccessDenied},
    {EPERM, ErrorAccessDenied},
    {EROFS, ErrorAccessDenied},
    {EISDIR, ErrorAccessDenied},
    {EMFILE, ErrorTooManyOpenFiles},
    {ENFILE, ErrorTooManyOpenFiles},
    {ENOSPC, ErrorDiskFull},
    {EDQUOT, ErrorDiskFull},
    {ETXTBSY, ErrorSharingViolation},
    {EBUSY, ErrorSharingViolation},
    {EAGAIN, ErrorLockViolation},
    {EBADF, ErrorInvalidHandle},
    {ENOMEM, ErrorNotEnoughMemory},
    {EINVAL, ErrorInvalidParameter},
    {EPIPE, ErrorBrokenPipe},
    {EFBIG, ErrorFileTooLarge},
    {EOVERFLOW, ErrorFileTooLarge},
    {ENXIO, ErrorNotReady},
    {ENODEV, ErrorNotReady},
    {EIO, ErrorIoDevice},
};

bool IsFolder(const std::string& path) {
    struct stat Info;
    return ::stat(path.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

std::string ParentFolder(const std::string& path) {
    const auto Slash = path.find_last_of('/');
    if (Slash == std::string::npos)
        return ".";
    return Slash == 0 ? "/" : path.substr(0, Slash);
}

int CodeFromErrno(int error, const std::string& path) {
    if (error == ENOENT)
        return IsFolder(ParentFolder(path)) ? ErrorFileNotFound : ErrorPathNotFound;
    for (const auto& Entry : ErrnoCodes)
        if (Entry.Errno == error)
            return Entry.Code;
    return ErrorGenFailure;
}

// The C library's text for an error, from either flavour of strerror_r.
[[maybe_unused]] std::string ErrnoTextFrom(int result, const char* buffer) {
    return result == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] std::string ErrnoTextFrom(const char* result, const char*) {
    return result;
}

std::string ErrnoText(int error) {
    char Buffer[256] = "";
    return ErrnoTextFrom(::strerror_r(error, Buffer, sizeof Buffer), Buffer);
}

// A missing folder is named: the system's words alone would not tell it
// from a missing file.
[[noreturn]] void RaiseFromErrno(const std::string& path) {
    const int Error = errno;
    const int Code = CodeFromErrno(Error, path);
    std::string Reason = ErrnoText(Error);
    if (Error == ENOENT && Code == ErrorPathNotFound)
        Reason += ": the folder " + ParentFolder(path) + " does not exist";
    throw EInOutError::FromSystem(Code, path, std::move(Reason));
}

struct stat StatOf(int fd, const std::string& path) {
    struct stat Info;
    if (::fstat(fd, &Info) != 0)
        RaiseFromErrno(path);
    return Info;
}

std::int64_t Nanoseconds(const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

TFileIdentity IdentityOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// One conversion writes a listing at a time, as on Windows, where a listing is
// open for writing while others may only read it; a second one is refused
// with the sharing violation before it changes anything. The lock belongs to
// the open file, not to the process: a second conversion in the same process
// (the window's) is refused as well, and closing some other descriptor of the
// file does not let go of it, as it would with a process's record lock. Open
// file description locks also reach across NFS; where there are none, flock
// takes their place. A file system that has no locks at all is written
// without one.
enum class TLock { Taken, HeldByAnother, Unavailable };

TLock TryLock(int fd, const std::string& path) {
#ifdef F_OFD_SETLK
    struct flock Lock {};
    Lock.l_type = F_WRLCK;
    Lock.l_whence = SEEK_SET;
    int Result = ::fcntl(fd, F_OFD_SETLK, &Lock);
    if (Result != 0 && errno == EINVAL)
        Result = ::flock(fd, LOCK_EX | LOCK_NB);
#else
    const int Result = ::flock(fd, LOCK_EX | LOCK_NB);
#endif
    if (Result == 0)
        return TLock::Taken;
    const int Error = errno;
    if (Error == EAGAIN || Error == EWOULDBLOCK || Error == EACCES)
        return TLock::HeldByAnother;
    if (Error == ENOLCK || Error == EOPNOTSUPP || Error == EINVAL)
        return TLock::Unavailable;
    errno = Error;
    RaiseFromErrno(path);
}

[[noreturn]] void RaiseBeingWritten(const std::string& path) {
    throw EInOutError::FromSystem(ErrorSharingViolation, path,
                                  "The file is being written by another process");
}

// Devices and pipes are never locked: two conversions may well write to
// /dev/null at once.
void LockListing(int fd, const std::string& path) {
    if (S_ISREG(StatOf(fd, path).st_mode) && TryLock(fd, path) == TLock::HeldByAnother)
        RaiseBeingWritten(path);
}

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

    void Close() {
        const int Fd_ = std::exchange(Fd, -1);
        if (Owned && Fd_ >= 0 && ::close(Fd_) != 0 && errno != EINTR)
            RaiseFromErrno(Path);
    }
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
void WriteAll(int fd, std::span<const char> data, const std::string& path) {
    while (!data.empty()) {
        const ssize_t Put = ::write(fd, data.data(), data.size());
        if (Put < 0 && errno == EINTR)
            continue;
        if (Put < 0)
            RaiseFromErrno(path);
        if (Put == 0) // the device takes nothing more: it is full
            throw EInOutError(ErrorDiskFull, path);
        data = data.subspan(static_cast<std::size_t>(Put));
    }
}

class TPosixInputFile final : public TInputFile {
  public:
    TPosixInputFile(int fd, std::string path) : File(fd, std::move(path)) {}
    // A descriptor the process was handed, such as standard input: read as a
    // stream of unknown size, and left open.
    struct TStream {};
    TPosixInputFile(int fd, std::string path, TStream)
        : File(fd, std::move(path), false), Stream(true) {}

    std::size_t Read(std::span<std::uint8_t> buffer) override {
        std::size_t Done = 0;
        while (Done < buffer.size()) {
            const ssize_t Got = ::read(File.Fd, buffer.data() + Done, buffer.size() - Done);
            if (Got < 0 && errno == EINTR)
                continue;
            if (Got < 0)
                RaiseFromErrno(File.Path);
            if (Got == 0)
                break;
            Done += static_cast<std::size_t>(Got);
        }
        return Done;
    }

    std::int64_t Size() override {
        return Stream ? UnknownSize : StatOf(File.Fd, File.Path).st_size;
    }

    TFileVersion Version() override {
        if (Stream)
            return {};
        const struct stat Info = StatOf(File.Fd, File.Path);
        return {Info.st_size, Nanoseconds(Info.st_mtim), Nanoseconds(Info.st_ctim)};
    }

    std::size_t ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) override {
        std::size_t Done = 0;
        while (Done < buffer.size()) {
            const ssize_t Got =
                ::pread(File.Fd, buffer.data() + Done, buffer.size() - Done,
                        static_cast<off_t>(offset + static_cast<std::int64_t>(Done)));
            if (Got < 0 && errno == EINTR)
                continue;
            if (Got < 0)
                RaiseFromErrno(File.Path);
            if (Got == 0)
                break;
            Done += static_cast<std::size_t>(Got);
        }
        return Done;
    }

    // A file on disk moves on at once; whatever cannot seek reads on.
    void Skip(std::int64_t count) override {
        if (count > 0 && S_ISREG(StatOf(File.Fd, File.Path).st_mode)) {
            if (::lseek(File.Fd, static_cast<off_t>(count), SEEK_CUR) < 0)
                RaiseFromErrno(File.Path);
            return;
        }
        TInputFile::Skip(count);
    }

    // Only a file on disk has an identity worth comparing: a terminal or a
    // pipe can be the listing's too without being the same file.
    TFileIdentity Identity() override {
        const struct stat Info = StatOf(File.Fd, File.Path);
        return Stream && !S_ISREG(Info.st_mode) ? TFileIdentity{} : IdentityOf(Info);
    }
    void Close() override { File.Close(); }

  private:
    TDescriptor File;
    bool Stream = false;
};

class TPosixOutputFile final : public TOutputFile {
  public:
    TPosixOutputFile(int fd, std::string path, bool owned = true)
        : File(fd, std::move(path), owned) {
        struct stat Info;
        PlainFile = owned && ::lstat(File.Path.c_str(), &Info) == 0 && S_ISREG(Info.st_mode);
    }

    void Write(std::span<const char> data) override { WriteAll(File.Fd, data, File.Path); }

    // Only a file with contents is truncated: ext4 flushes a file to disk on
    // close once it has been truncated to zero, which would slow every new
    // listing down to the disk's pace.
    void Truncate() override {
        const struct stat Info = StatOf(File.Fd, File.Path);
        if (S_ISREG(Info.st_mode) && Info.st_size > 0 && ::ftruncate(File.Fd, 0) != 0)
            RaiseFromErrno(File.Path);
    }

    TFileIdentity Identity() override { return IdentityOf(StatOf(File.Fd, File.Path)); }
    bool IsPlainFile() override { return PlainFile; }
    void Close() override { File.Close(); }

  private:
    TDescriptor File;
    bool PlainFile;
};

// The folder part of a path, with its last '/', or "" for a bare name.
std::string FolderPart(const std::string& path) {
    return path.substr(0, path.size() - ExtractFileName(path).size());
}

// What path's last part names once the symbolic links there are followed, as
// opening it would; the folders on the way are left for the system to follow.
std::string FollowLinks(const std::string& path) {
    constexpr int MostLinks = 40; // as the kernel follows
    std::string Current = path;
    for (int Links = 0;; ++Links) {
        struct stat Info;
        if (::lstat(Current.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode))
            return Current;
        if (Links == MostLinks) {
            errno = ELOOP;
            RaiseFromErrno(path);
        }
        std::string Target(256, '\0');
        ssize_t Length;
        while ((Length = ::readlink(Current.c_str(), Target.data(), Target.size())) ==
               static_cast<ssize_t>(Target.size()))
            Target.resize(Target.size() * 2);
        if (Length < 0)
            RaiseFromErrno(path);
        Target.resize(static_cast<std::size_t>(Length));
        Current = Target.starts_with('/') ? Target : FolderPart(Current) + Target;
    }
}

bool SameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// True when fd is this writer's own: locked, or on a file system without
// locks, and still the file that path names.
bool HoldsName(int fd, const std::string& path, const std::string& listing) {
    if (TryLock(fd, listing) == TLock::HeldByAnother)
        return false;
    struct stat Named;
    return ::stat(path.c_str(), &Named) == 0 && SameFile(Named, StatOf(fd, listing));
}

// A replacement left at path by a conversion that was killed: removed, while
// it is locked, so that none being written is. One that another conversion
// holds refuses this one.
void RemoveLeftover(const std::string& path, const std::string& listing) {
    const int Fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
    if (Fd < 0 && errno == ENOENT)
        return;
    if (Fd < 0)
        RaiseFromErrno(listing);
    const TDescriptor Leftover(Fd, listing);
    if (!S_ISREG(StatOf(Fd, listing).st_mode))
        throw EInOutError(ErrorAccessDenied, listing);
    if (!HoldsName(Fd, path, listing))
        RaiseBeingWritten(listing);
    ::unlink(path.c_str());
}

// Creates the replacement's file at path afresh and locks it; only then is it
// this writer's, as another may have taken the name meanwhile.
int ClaimReplacement(const std::string& path, const std::string& listing) {
    constexpr int Attempts = 100;
    for (int Attempt = 0; Attempt < Attempts; ++Attempt) {
        const int Fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        const int Error = errno;
        TDescriptor Created(Fd, listing);
        if (Fd >= 0 && HoldsName(Fd, path, listing))
            return Created.Release();
        if (Fd >= 0)
            continue;
        if (Error != EEXIST) {
            errno = Error;
            RaiseFromErrno(listing);
        }
        RemoveLeftover(path, listing);
    }
    RaiseBeingWritten(listing);
}

// Gives the new listing the old one's owner and permissions. Only root may
// give a file away; others may still give it the old group, if it is theirs.
void TakeOwnerAndMode(int fd, const struct stat& old, const std::string& listing) {
    const struct stat New = StatOf(fd, listing);
    if (New.st_uid != old.st_uid || New.st_gid != old.st_gid) {
        [[maybe_unused]] const bool Given =
            ::fchown(fd, old.st_uid, old.st_gid) == 0 || ::fchown(fd, New.st_uid, old.st_gid) == 0;
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        RaiseFromErrno(listing);
}

// Sets bytes just written on their way to the disk, without waiting: the
// disk works while the next part is formatted, and the sync before a
// replacement takes its name, which no signal interrupts, has little left to
// wait for. Where the system cannot, the sync does it all.
void StartWriteBack([[maybe_unused]] int fd, [[maybe_unused]] off_t start,
                    [[maybe_unused]] off_t length) {
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(fd, start, length, SYNC_FILE_RANGE_WRITE);
#endif
}

// So that the folder's new entry outlives a power cut. Some file systems
// cannot sync a folder; the listing is in place all the same.
void SyncFolderOf(const std::string& path) {
    const std::string Folder = FolderPart(path);
    const int Fd = ::open(Folder.empty() ? "." : Folder.c_str(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (Fd >= 0) {
        ::fsync(Fd);
        ::close(Fd);
    }
}

// A listing written whole into a file of its own beside the one it replaces.
// The old listing stays open and locked, as a listing written in place is,
// so that the window or another conversion cannot write it meanwhile; the
// new one is locked from its creation until it has taken the name or is
// removed.
class TPosixListingReplacement final : public TOutputFile {
  public:
    TPosixListingReplacement(const std::string& path, std::string target)
        : Listing(-1, path), Target(std::move(target)),
          TemporaryPath(ListingReplacementPath(Target)), Temporary(-1, path) {
        Listing.Fd = ::open(Target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (Listing.Fd < 0 && errno != ENOENT)
            RaiseFromErrno(path);
        if (Listing.Fd >= 0)
            LockListing(Listing.Fd, path);
        Guard.emplace(TemporaryPath);
        try {
            Temporary.Fd = ClaimReplacement(TemporaryPath, path);
        } catch (...) {
            Guard->EndCreate(false);
            throw;
        }
        Guard->EndCreate(true);
        try {
            if (Listing.Fd >= 0)
                TakeOwnerAndMode(Temporary.Fd, StatOf(Listing.Fd, path), path);
        } catch (...) {
            Abandon();
            throw;
        }
    }
    TPosixListingReplacement(const TPosixListingReplacement&) = delete;
    TPosixListingReplacement& operator=(const TPosixListingReplacement&) = delete;

    ~TPosixListingReplacement() override {
        if (!Committed)
            Abandon();
    }

    void Write(std::span<const char> data) override {
        WriteAll(Temporary.Fd, data, Listing.Path);
        StartWriteBack(Temporary.Fd, Written, static_cast<off_t>(data.size()));
        Written += static_cast<off_t>(data.size());
    }
    // The replacement starts empty.
    void Truncate() override {}
    TFileIdentity Identity() override {
        return IdentityOf(StatOf(Listing.Fd >= 0 ? Listing.Fd : Temporary.Fd, Listing.Path));
    }
    bool IsPlainFile() override { return true; }

    // On the disk first, then in the listing's place; a power cut after the
    // rename finds either file whole. Closing can lose nothing more once the
    // file is synced.
    void Close() override {
        if (::fsync(Temporary.Fd) != 0)
            RaiseFromErrno(Listing.Path);
        Guard->BeginCommit();
        const bool Renamed = ::rename(TemporaryPath.c_str(), Target.c_str()) == 0;
        const int Error = errno;
        Guard->EndCommit(Renamed);
        if (!Renamed) {
            errno = Error;
            RaiseFromErrno(Listing.Path);
        }
        Committed = true;
        SyncFolderOf(Target);
        Temporary.CloseQuietly();
        Listing.CloseQuietly();
    }

  private:
    // The replacement is removed while it is still locked: no other
    // conversion's file can have its name yet.
    void Abandon() {
        Guard->BeginAbandon();
        ::unlink(TemporaryPath.c_str());
        Temporary.CloseQuietly();
        Listing.CloseQuietly();
        Guard->EndAbandon();
    }

    // The listing as it was, if there was one; its path names every failure.
    TDescriptor Listing;
    std::string Target, TemporaryPath;
    TDescriptor Temporary;
    std::optional<TInterruptionGuard> Guard;
    off_t Written = 0;
    bool Committed = false;
};

class TPosixFileSystem final : public TFileSystem {
  public:
    // A write past the file size limit (ulimit -f) fails with EFBIG, to be
    // reported as any other write error, rather than end the program.
    TPosixFileSystem() { ::signal(SIGXFSZ, SIG_IGN); }

    bool FileExists(const std::string& path) override {
        struct stat Info;
        return ::stat(path.c_str(), &Info) == 0 && !S_ISDIR(Info.st_mode);
    }

    bool DirectoryExists(const std::string& path) override {
        struct stat Info;
        return ::stat(path.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
    }

    std::unique_ptr<TInputFile> OpenSource(const std::string& path) override {
        // Non-blocking, so that opening a FIFO with no writer does not hang
        // before it can be refused.
        const int Fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        // A socket, or a device without its hardware, cannot be opened at all.
        struct stat Info;
        if (Fd < 0 && (errno == ENXIO || errno == ENODEV) && ::stat(path.c_str(), &Info) == 0 &&
            !S_ISREG(Info.st_mode))
            throw EInOutError(ErrorAccessDenied, path);
        if (Fd < 0)
            RaiseFromErrno(path);
        auto Source = std::make_unique<TPosixInputFile>(Fd, path);
        if (!S_ISREG(StatOf(Fd, path).st_mode))
            throw EInOutError(ErrorAccessDenied, path);
        ::fcntl(Fd, F_SETFL, ::fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
        ::posix_fadvise(Fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        return Source;
    }

    std::unique_ptr<TOutputFile> OpenListing(const std::string& path) override {
        const int Fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
        if (Fd < 0)
            RaiseFromErrno(path);
        auto Listing = std::make_unique<TPosixOutputFile>(Fd, path);
        LockListing(Fd, path);
        return Listing;
    }

    // What path leads to is looked at as opening it would (/dev/stdout may
    // be a pipe); only a file is replaced.
    std::unique_ptr<TOutputFile> OpenListingReplacement(const std::string& path) override {
        struct stat Info;
        if (::stat(path.c_str(), &Info) == 0 && !S_ISREG(Info.st_mode) && !S_ISDIR(Info.st_mode))
            return OpenListing(path);
        return std::make_unique<TPosixListingReplacement>(path, FollowLinks(path));
    }

    void Remove(const std::string& path) override {
        if (::unlink(path.c_str()) != 0)
            RaiseFromErrno(path);
    }

    std::unique_ptr<TOutputFile> StandardOutput() override {
        return std::make_unique<TPosixOutputFile>(STDOUT_FILENO, StandardOutputName, false);
    }

    std::unique_ptr<TInputFile> StandardInput() override {
        return std::make_unique<TPosixInputFile>(STDIN_FILENO, StandardInputName,
                                                 TPosixInputFile::TStream{});
    }
};

} // namespace

TFileSystem& HostFileSystem() {
    static TPosixFileSystem Files;
    return Files;
}

std::string ExtractFileName(const std::string& path) {
    const auto Slash = path.find_last_of('/');
    return Slash == std::string::npos ? path : path.substr(Slash + 1);
}

} // namespace dblist
