// The whole-or-nothing replacement of a listing on Windows: a part file
// beside the listing, which others may only read, flushed and moved into its
// place by the system's replace.
#include "FileSystem.h"
#include "InterruptionGuard.h"
#include "Win32Files.h"
#include "Win32Text.h"

#include <windows.h>

#include <optional>
#include <utility>

namespace dblist::detail {
namespace {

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

} // namespace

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

std::unique_ptr<TOutputFile> OpenFileReplacement(const std::string& path, HANDLE listing) {
    return std::make_unique<TWin32ListingReplacement>(path, listing);
}

} // namespace dblist::detail
