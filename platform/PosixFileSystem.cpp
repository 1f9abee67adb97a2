// The host file system on POSIX systems: sources, listings written in place,
// the standard streams, and the host's errors translated to the Windows codes
// the program speaks, so users read the same messages on every system. The
// replacement of a listing and the lock against a second writer have files
// of their own.
#include "EInOutError.h"
#include "FileSystem.h"
#include "PosixFiles.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dblist {
namespace detail {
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

std::int64_t Nanoseconds(const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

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

TFileIdentity IdentityOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

void TDescriptor::Close() {
    const int Fd_ = std::exchange(Fd, -1);
    if (Owned && Fd_ >= 0 && ::close(Fd_) != 0 && errno != EINTR)
        RaiseFromErrno(Path);
}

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

namespace {

// Fills buffer by calls of read(at, count, done) until it is full or the file
// ends, calling again where a signal interrupted one; failures name path.
template <typename TRead>
std::size_t ReadFully(std::span<std::uint8_t> buffer, const std::string& path, TRead read) {
    std::size_t Done = 0;
    while (Done < buffer.size()) {
        const ssize_t Got = read(buffer.data() + Done, buffer.size() - Done, Done);
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got < 0)
            RaiseFromErrno(path);
        if (Got == 0)
            break;
        Done += static_cast<std::size_t>(Got);
    }
    return Done;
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
        return ReadFully(buffer, File.Path,
                         [this](std::uint8_t* at, std::size_t count, std::size_t) {
                             return ::read(File.Fd, at, count);
                         });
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
        return ReadFully(buffer, File.Path,
                         [this, offset](std::uint8_t* at, std::size_t count, std::size_t done) {
                             return ::pread(
                                 File.Fd, at, count,
                                 static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
                         });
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
        return OpenFileReplacement(path);
    }

    void Remove(const std::string& path) override {
        if (::unlink(path.c_str()) != 0)
            RaiseFromErrno(path);
    }

    std::vector<TFolderEntry> ListFolder(const std::string& path) override {
        return ListHostFolder(path);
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
} // namespace detail

TFileSystem& HostFileSystem() {
    static detail::TPosixFileSystem Files;
    return Files;
}

std::string ExtractFileName(const std::string& path) {
    const auto Slash = path.find_last_of('/');
    return Slash == std::string::npos ? path : path.substr(Slash + 1);
}

bool IsPathSeparator(char c) {
    return c == '/';
}

bool IsAbsolutePath(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

std::string CurrentFolder() {
    std::string Folder(256, '\0');
    while (::getcwd(Folder.data(), Folder.size()) == nullptr) {
        if (errno != ERANGE)
            detail::RaiseFromErrno(".");
        Folder.resize(Folder.size() * 2);
    }
    Folder.resize(std::strlen(Folder.c_str()));
    return Folder;
}

} // namespace dblist
