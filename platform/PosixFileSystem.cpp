// The host file system on POSIX systems. Host errors are translated to the
// Windows codes the program speaks, so users read the same messages on every
// system.
#include "EInOutError.h"
#include "FileSystem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

[[noreturn]] void RaiseFromErrno(const std::string& path) {
    const int Error = errno;
    throw EInOutError::FromSystem(CodeFromErrno(Error, path), path, ErrnoText(Error));
}

struct stat StatOf(int fd, const std::string& path) {
    struct stat Info;
    if (::fstat(fd, &Info) != 0)
        RaiseFromErrno(path);
    return Info;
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
// without one. Devices and pipes are never locked: two conversions may well
// write to /dev/null at once.
void LockListing(int fd, const std::string& path) {
    if (!S_ISREG(StatOf(fd, path).st_mode))
        return;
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
        return;
    const int Error = errno;
    if (Error == EAGAIN || Error == EWOULDBLOCK || Error == EACCES)
        throw EInOutError::FromSystem(ErrorSharingViolation, path,
                                      "The file is being written by another process");
    if (Error == ENOLCK || Error == EOPNOTSUPP || Error == EINVAL)
        return;
    errno = Error;
    RaiseFromErrno(path);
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

    int Fd;
    std::string Path;

  private:
    bool Owned;
};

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

    void Write(std::span<const char> data) override {
        while (!data.empty()) {
            const ssize_t Put = ::write(File.Fd, data.data(), data.size());
            if (Put < 0 && errno == EINTR)
                continue;
            if (Put < 0)
                RaiseFromErrno(File.Path);
            if (Put == 0) // the device takes nothing more: it is full
                throw EInOutError(ErrorDiskFull, File.Path);
            data = data.subspan(static_cast<std::size_t>(Put));
        }
    }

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

class TPosixFileSystem final : public TFileSystem {
  public:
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
