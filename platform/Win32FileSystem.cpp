// The host file system on Windows. The system's own error codes are the
// program's codes; only a full disk is reported as the run-time library's
// "Disk full", as on every other system.
#include "EInOutError.h"
#include "FileSystem.h"
#include "InterruptionGuard.h"
#include "Win32Text.h"

#include <windows.h>

#include <optional>
#include <utility>

namespace dblist {
namespace {

int CodeFromError(DWORD error) {
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ErrorDiskFull;
    default:
        return static_cast<int>(error);
    }
}

// The system's own words for an error code, without the full stop and line
// break its messages end in; empty when it has none.
std::string SystemMessage(DWORD error) {
    wchar_t* Buffer = nullptr;
    const DWORD Length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&Buffer), 0, nullptr);
    std::wstring Text(Buffer != nullptr ? Buffer : L"", Length);
    ::LocalFree(Buffer);
    while (!Text.empty() && (Text.back() == L'.' || Text.back() == L' ' || Text.back() == L'\r' ||
                             Text.back() == L'\n'))
        Text.pop_back();
    return Utf8FromWide(Text);
}

[[noreturn]] void RaiseLastError(const std::string& path) {
    const DWORD Error = ::GetLastError();
    throw EInOutError::FromSystem(CodeFromError(Error), path, SystemMessage(Error));
}

// An open handle with the path it came from; closes quietly when dropped.
class THandle {
  public:
    THandle(HANDLE handle, std::string path, bool owned = true)
        : Handle(handle), Path(std::move(path)), Owned(owned) {}
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    ~THandle() {
        if (Owned && Handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(Handle);
    }

    void Close() {
        const HANDLE Open = std::exchange(Handle, INVALID_HANDLE_VALUE);
        if (Owned && Open != INVALID_HANDLE_VALUE && !::CloseHandle(Open))
            RaiseLastError(Path);
    }
    void CloseQuietly() {
        if (Owned && Handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(std::exchange(Handle, INVALID_HANDLE_VALUE));
    }

    std::int64_t Size() const {
        LARGE_INTEGER Size;
        if (!::GetFileSizeEx(Handle, &Size))
            RaiseLastError(Path);
        return Size.QuadPart;
    }

    // Volume and file index; handles that are not files on a disk (a console,
    // a pipe) have none and are never the same file as a source.
    TFileIdentity Identity() const {
        BY_HANDLE_FILE_INFORMATION Info;
        if (::GetFileType(Handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(Handle, &Info))
            return {};
        return {Info.dwVolumeSerialNumber,
                (static_cast<std::uint64_t>(Info.nFileIndexHigh) << 32) | Info.nFileIndexLow};
    }

    HANDLE Handle;
    std::string Path;

  private:
    bool Owned;
};

// Writes all of data to handle; failures name path.
void WriteAll(HANDLE handle, std::span<const char> data, const std::string& path) {
    while (!data.empty()) {
        const DWORD Want = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
        DWORD Put = 0;
        if (!::WriteFile(handle, data.data(), Want, &Put, nullptr))
            RaiseLastError(path);
        if (Put == 0) // the disk takes nothing more
            throw EInOutError(ErrorDiskFull, path);
        data = data.subspan(Put);
    }
}

class TWin32InputFile final : public TInputFile {
  public:
    TWin32InputFile(HANDLE handle, std::string path) : File(handle, std::move(path)) {}
    // A handle the process was handed, such as standard input: read as a
    // stream of unknown size, and left open.
    struct TStream {};
    TWin32InputFile(HANDLE handle, std::string path, TStream)
        : File(handle, std::move(path), false), Stream(true) {}

    std::size_t Read(std::span<std::uint8_t> buffer) override {
        std::size_t Done = 0;
        while (Done < buffer.size()) {
            const DWORD Want =
                static_cast<DWORD>(std::min<std::size_t>(buffer.size() - Done, 1u << 30));
            DWORD Got = 0;
            if (!::ReadFile(File.Handle, buffer.data() + Done, Want, &Got, nullptr)) {
                // A pipe whose writer has finished ends this way.
                if (Stream && ::GetLastError() == ERROR_BROKEN_PIPE)
                    break;
                RaiseLastError(File.Path);
            }
            if (Got == 0)
                break;
            Done += Got;
        }
        return Done;
    }

    std::int64_t Size() override { return Stream ? UnknownSize : File.Size(); }

    // The change time moves with every write too, also one that leaves the
    // last-write time as a program set it.
    TFileVersion Version() override {
        if (Stream)
            return {};
        FILE_BASIC_INFO Info;
        if (!::GetFileInformationByHandleEx(File.Handle, FileBasicInfo, &Info, sizeof Info))
            RaiseLastError(File.Path);
        return {File.Size(), Info.LastWriteTime.QuadPart, Info.ChangeTime.QuadPart};
    }

    // A read at an offset moves the handle's position: it is put back.
    std::size_t ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) override {
        LARGE_INTEGER Position;
        if (!::SetFilePointerEx(File.Handle, LARGE_INTEGER{}, &Position, FILE_CURRENT))
            RaiseLastError(File.Path);
        LARGE_INTEGER At;
        At.QuadPart = offset;
        if (!::SetFilePointerEx(File.Handle, At, nullptr, FILE_BEGIN))
            RaiseLastError(File.Path);
        const std::size_t Got = Read(buffer);
        if (!::SetFilePointerEx(File.Handle, Position, nullptr, FILE_BEGIN))
            RaiseLastError(File.Path);
        return Got;
    }

    // A file on disk moves on at once; whatever cannot seek reads on.
    void Skip(std::int64_t count) override {
        if (count > 0 && ::GetFileType(File.Handle) == FILE_TYPE_DISK) {
            LARGE_INTEGER Distance;
            Distance.QuadPart = count;
            if (!::SetFilePointerEx(File.Handle, Distance, nullptr, FILE_CURRENT))
                RaiseLastError(File.Path);
            return;
        }
        TInputFile::Skip(count);
    }

    TFileIdentity Identity() override { return File.Identity(); }
    void Close() override { File.Close(); }

  private:
    THandle File;
    bool Stream = false;
};

class TWin32OutputFile final : public TOutputFile {
  public:
    TWin32OutputFile(HANDLE handle, std::string path, bool owned = true)
        : File(handle, std::move(path), owned) {
        const DWORD Attributes = ::GetFileAttributesW(WideFromUtf8(File.Path).c_str());
        PlainFile = owned && ::GetFileType(handle) == FILE_TYPE_DISK &&
                    Attributes != INVALID_FILE_ATTRIBUTES &&
                    (Attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    }

    void Write(std::span<const char> data) override { WriteAll(File.Handle, data, File.Path); }

    // Only a file on a disk that has contents is truncated; devices and
    // pipes are written as they are.
    void Truncate() override {
        if (::GetFileType(File.Handle) != FILE_TYPE_DISK || File.Size() == 0)
            return;
        if (!::SetFilePointerEx(File.Handle, LARGE_INTEGER{}, nullptr, FILE_BEGIN) ||
            !::SetEndOfFile(File.Handle))
            RaiseLastError(File.Path);
    }

    TFileIdentity Identity() override { return File.Identity(); }
    bool IsPlainFile() override { return PlainFile; }
    void Close() override { File.Close(); }

  private:
    THandle File;
    bool PlainFile;
};

// The listing a replacement replaces. First a look at whether the system
// could replace it: a listing that another program holds open without
// letting it be deleted, or that it writes, is refused with the sharing
// violation, before anything is converted. Then it is held open for writing,
// which refuses a read-only listing with access denied, and keeps other
// writers off it meanwhile; others may still read it.
HANDLE OpenReplacedListing(const std::string& path) {
    const std::wstring Path = WideFromUtf8(path);
    const HANDLE Look =
        ::CreateFileW(Path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Look == INVALID_HANDLE_VALUE)
        return Look;
    ::CloseHandle(Look);
    return ::CreateFileW(Path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Where the file that path names is, once links are followed: for a
// listing that is a link, whose target is replaced. Other paths stay as given.
std::string TargetOf(HANDLE handle, const std::string& path) {
    const DWORD Attributes = ::GetFileAttributesW(WideFromUtf8(path).c_str());
    if (Attributes == INVALID_FILE_ATTRIBUTES || (Attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return path;
    std::wstring Target(MAX_PATH, L'\0');
    DWORD Length =
        ::GetFinalPathNameByHandleW(handle, Target.data(), static_cast<DWORD>(Target.size()), 0);
    if (Length >= Target.size()) {
        Target.resize(Length);
        Length = ::GetFinalPathNameByHandleW(handle, Target.data(),
                                             static_cast<DWORD>(Target.size()), 0);
    }
    if (Length == 0 || Length >= Target.size())
        return path;
    Target.resize(Length);
    return Utf8FromWide(Target);
}

// Whether another program holds path open. The system refuses to replace
// a file held open with "access denied", as it refuses a folder that may
// not be written to; opening it without sharing tells the two apart.
bool HeldOpen(const std::string& path) {
    const HANDLE Probe = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, 0, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Probe == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_SHARING_VIOLATION;
    ::CloseHandle(Probe);
    return false;
}

// A listing written whole into a file of its own beside the one it replaces,
// which others may only read meanwhile; the system's replace puts it in the
// listing's place.
class TWin32ListingReplacement final : public TOutputFile {
  public:
    // listing: the listing as it was, from OpenReplacedListing, or none.
    TWin32ListingReplacement(const std::string& path, HANDLE listing)
        : Listing(listing, path),
          Target(listing == INVALID_HANDLE_VALUE ? path : TargetOf(listing, path)),
          TemporaryPath(ListingReplacementPath(Target)), Temporary(INVALID_HANDLE_VALUE, path) {
        Guard.emplace(TemporaryPath);
        Temporary.Handle =
            ::CreateFileW(WideFromUtf8(TemporaryPath).c_str(), GENERIC_WRITE | DELETE,
                          FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
        const DWORD Error = ::GetLastError();
        Guard->EndCreate(Temporary.Handle != INVALID_HANDLE_VALUE);
        if (Temporary.Handle == INVALID_HANDLE_VALUE) {
            ::SetLastError(Error);
            RaiseLastError(path);
        }
    }
    TWin32ListingReplacement(const TWin32ListingReplacement&) = delete;
    TWin32ListingReplacement& operator=(const TWin32ListingReplacement&) = delete;

    ~TWin32ListingReplacement() override {
        if (Committed)
            return;
        Guard->BeginAbandon();
        ::DeleteFileW(WideFromUtf8(TemporaryPath).c_str());
        Temporary.CloseQuietly();
        Listing.CloseQuietly();
        Guard->EndAbandon();
    }

    void Write(std::span<const char> data) override {
        WriteAll(Temporary.Handle, data, Listing.Path);
    }
    // The replacement starts empty.
    void Truncate() override {}
    TFileIdentity Identity() override {
        return Listing.Handle != INVALID_HANDLE_VALUE ? Listing.Identity() : Temporary.Identity();
    }
    bool IsPlainFile() override { return true; }

    // On the disk first, then in the listing's place, which this program lets
    // go of just before.
    void Close() override {
        if (!::FlushFileBuffers(Temporary.Handle))
            RaiseLastError(Listing.Path);
        Guard->BeginCommit();
        Listing.CloseQuietly();
        const bool Moved =
            ::MoveFileExW(WideFromUtf8(TemporaryPath).c_str(), WideFromUtf8(Target).c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        DWORD Error = ::GetLastError();
        if (!Moved && Error == ERROR_ACCESS_DENIED && HeldOpen(Target))
            Error = ERROR_SHARING_VIOLATION;
        Guard->EndCommit(Moved);
        if (!Moved) {
            ::SetLastError(Error);
            RaiseLastError(Listing.Path);
        }
        Committed = true;
        Temporary.CloseQuietly();
    }

  private:
    // The listing as it was, if there was one; its path names every failure.
    THandle Listing;
    std::string Target, TemporaryPath;
    THandle Temporary;
    std::optional<TInterruptionGuard> Guard;
    bool Committed = false;
};

class TWin32FileSystem final : public TFileSystem {
  public:
    bool FileExists(const std::string& path) override {
        const DWORD Attributes = ::GetFileAttributesW(WideFromUtf8(path).c_str());
        return Attributes != INVALID_FILE_ATTRIBUTES &&
               (Attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }

    bool DirectoryExists(const std::string& path) override {
        const DWORD Attributes = ::GetFileAttributesW(WideFromUtf8(path).c_str());
        return Attributes != INVALID_FILE_ATTRIBUTES &&
               (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }

    std::unique_ptr<TInputFile> OpenSource(const std::string& path) override {
        // Reading only, and others may go on reading, writing and replacing
        // the file: a listing that names its own source is refused once its
        // replacement has opened it. A folder cannot be opened this way: the
        // system answers with "access denied" itself.
        const HANDLE Handle = ::CreateFileW(
            WideFromUtf8(path).c_str(), GENERIC_READ,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (Handle == INVALID_HANDLE_VALUE)
            RaiseLastError(path);
        auto Source = std::make_unique<TWin32InputFile>(Handle, path);
        if (::GetFileType(Handle) != FILE_TYPE_DISK)
            throw EInOutError(ErrorAccessDenied, path);
        return Source;
    }

    std::unique_ptr<TOutputFile> OpenListing(const std::string& path) override {
        const HANDLE Handle =
            ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (Handle == INVALID_HANDLE_VALUE)
            RaiseLastError(path);
        return std::make_unique<TWin32OutputFile>(Handle, path);
    }

    // Devices, such as NUL, are written as they are.
    std::unique_ptr<TOutputFile> OpenListingReplacement(const std::string& path) override {
        const HANDLE Listing = OpenReplacedListing(path);
        if (Listing == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_NOT_FOUND)
            RaiseLastError(path);
        if (Listing != INVALID_HANDLE_VALUE && ::GetFileType(Listing) != FILE_TYPE_DISK) {
            ::CloseHandle(Listing);
            return OpenListing(path);
        }
        return std::make_unique<TWin32ListingReplacement>(path, Listing);
    }

    void Remove(const std::string& path) override {
        if (!::DeleteFileW(WideFromUtf8(path).c_str()))
            RaiseLastError(path);
    }

    std::unique_ptr<TOutputFile> StandardOutput() override {
        return std::make_unique<TWin32OutputFile>(::GetStdHandle(STD_OUTPUT_HANDLE),
                                                  StandardOutputName, false);
    }

    std::unique_ptr<TInputFile> StandardInput() override {
        return std::make_unique<TWin32InputFile>(::GetStdHandle(STD_INPUT_HANDLE),
                                                 StandardInputName, TWin32InputFile::TStream{});
    }
};

} // namespace

TFileSystem& HostFileSystem() {
    static TWin32FileSystem Files;
    return Files;
}

// Windows paths: the name follows the last '\', '/' or ':', as the system
// takes '/' for '\' (CMake and scripts write paths with it). The path is
// UTF-8, where none of them can be part of another character, so a
// double-byte character never splits a name here.
std::string ExtractFileName(const std::string& path) {
    const auto Separator = path.find_last_of("\\/:");
    return Separator == std::string::npos ? path : path.substr(Separator + 1);
}

} // namespace dblist
