// The host file system on Windows: sources, listings written in place and
// the standard streams. The system's own error codes are the program's codes;
// only a full disk is reported as the run-time library's "Disk full", as on
// every other system. The replacement of a listing has a file of its own.
#include "EInOutError.h"
#include "FileSystem.h"
#include "Win32Files.h"
#include "Win32Text.h"

#include <windows.h>

#include <algorithm>
#include <utility>

namespace dblist {
namespace detail {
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

// The folder a path's file would be in: what is before its last separator.
std::string FolderOf(const std::string& path) {
    const auto Separator = path.find_last_of("\\/");
    return Separator == std::string::npos ? "." : path.substr(0, Separator);
}

bool IsFolder(const std::string& path) {
    const DWORD Attributes = ::GetFileAttributesW(WideFromUtf8(path).c_str());
    return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

// A missing folder is named: the system's words alone do not say which.
[[noreturn]] void RaiseLastError(const std::string& path) {
    const DWORD Error = ::GetLastError();
    std::string Reason = SystemMessage(Error);
    if (Error == ERROR_PATH_NOT_FOUND && !IsFolder(FolderOf(path)))
        Reason += ": the folder " + FolderOf(path) + " does not exist";
    throw EInOutError::FromSystem(CodeFromError(Error), path, std::move(Reason));
}

void THandle::Close() {
    const HANDLE Open = std::exchange(Handle, INVALID_HANDLE_VALUE);
    if (Owned && Open != INVALID_HANDLE_VALUE && !::CloseHandle(Open))
        RaiseLastError(Path);
}

std::int64_t THandle::Size() const {
    LARGE_INTEGER Size;
    if (!::GetFileSizeEx(Handle, &Size))
        RaiseLastError(Path);
    return Size.QuadPart;
}

TFileIdentity THandle::Identity() const {
    BY_HANDLE_FILE_INFORMATION Info;
    if (::GetFileType(Handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(Handle, &Info))
        return {};
    return {Info.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(Info.nFileIndexHigh) << 32) | Info.nFileIndexLow};
}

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

namespace {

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
        return OpenFileReplacement(path, Listing);
    }

    void Remove(const std::string& path) override {
        if (!::DeleteFileW(WideFromUtf8(path).c_str()))
            RaiseLastError(path);
    }

    std::vector<TFolderEntry> ListFolder(const std::string& path) override {
        return ListHostFolder(path);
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
} // namespace detail

TFileSystem& HostFileSystem() {
    static detail::TWin32FileSystem Files;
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

bool IsPathSeparator(char c) {
    return c == '/' || c == '\\';
}

// "C:\\x", "\\\\server\\share" and "\\x" (the current drive's root).
bool IsAbsolutePath(const std::string& path) {
    return (!path.empty() && IsPathSeparator(path[0])) ||
           (path.size() >= 3 && path[1] == ':' && IsPathSeparator(path[2]));
}

std::string CurrentFolder() {
    const DWORD Length = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring Folder(Length, L'\0');
    const DWORD Written = ::GetCurrentDirectoryW(Length, Folder.data());
    if (Written == 0 || Written >= Length)
        detail::RaiseLastError(".");
    Folder.resize(Written);
    return Utf8FromWide(Folder);
}

} // namespace dblist
