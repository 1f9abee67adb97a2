// What the Windows file operations and the replacement of a listing share:
// the system's errors raised as the program's, and handles.
#pragma once

#include "FileSystem.h"

#include <windows.h>

#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace dblist::detail {

// Raises the calling thread's last error as the program's code, naming path.
[[noreturn]] void RaiseLastError(const std::string& path);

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

    void Close();
    void CloseQuietly() {
        if (Owned && Handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(std::exchange(Handle, INVALID_HANDLE_VALUE));
    }

    std::int64_t Size() const;

    // Volume and file index; handles that are not files on a disk (a console,
    // a pipe) have none and are never the same file as a source.
    TFileIdentity Identity() const;

    HANDLE Handle;
    std::string Path;

  private:
    bool Owned;
};

// Writes all of data to handle; failures name path.
void WriteAll(HANDLE handle, std::span<const char> data, const std::string& path);

// The listing at path opened to be replaced, held against other writers, or
// INVALID_HANDLE_VALUE with the system's error when it cannot be.
HANDLE OpenReplacedListing(const std::string& path);

// Opens path to be replaced whole, as TFileSystem::OpenListingReplacement
// describes; listing is what OpenReplacedListing opened there, a file on a
// disk, or none.
std::unique_ptr<TOutputFile> OpenFileReplacement(const std::string& path, HANDLE listing);

// The entries of the folder at path (TFileSystem::ListFolder).
std::vector<TFolderEntry> ListHostFolder(const std::string& path);

} // namespace dblist::detail
