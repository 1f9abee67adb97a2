// File access behind a small interface: the converter and the window reach
// the disk only through it, so tests can put a fake in its place. Every
// operation that fails raises EInOutError naming the file it was on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace dblist {

// Which file an open handle refers to, whatever name reached it: two handles
// with equal identities are the same file (also through links).
struct TFileIdentity {
    std::uint64_t Volume = 0;
    std::uint64_t Index = 0;
    bool operator==(const TFileIdentity&) const = default;
};

// The size of an input that has none, such as a pipe or a terminal: it ends
// where a read finds no more.
inline constexpr std::int64_t UnknownSize = -1;

// What tells one version of a file from the next: its size, and the times
// of its last write and of its last change of any kind (a rewrite of equal
// size moves them), in the system's own units. Equal versions mean the file
// was not changed in between, within the times' resolution.
struct TFileVersion {
    std::int64_t Size = UnknownSize;
    std::int64_t Written = 0;
    std::int64_t Changed = 0;
    bool operator==(const TFileVersion&) const = default;
};

// A file opened for reading as raw bytes; others may go on reading and
// writing it meanwhile.
class TInputFile {
  public:
    virtual ~TInputFile() = default;
    // Reads into buffer from where the last read stopped. Returns the number
    // of bytes read, which is less than the buffer's size only at the end of
    // the file.
    virtual std::size_t Read(std::span<std::uint8_t> buffer) = 0;
    // The file's size now; it may differ from what was read so far.
    // UnknownSize for a stream.
    virtual std::int64_t Size() = 0;
    // The file's version now; a stream's has no size and no times.
    virtual TFileVersion Version() = 0;
    // Reads into buffer from offset, as far as the file reaches, leaving the
    // position of Read where it was; for files on a disk only. Returns the
    // number of bytes read.
    virtual std::size_t ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) = 0;
    // Moves on by count bytes without handing them out, or to the end when
    // fewer are left. Files that can seek override this; streams read on.
    virtual void Skip(std::int64_t count);
    virtual TFileIdentity Identity() = 0;
    // Closes the file, reporting a failure. A file that is destroyed without
    // being closed is closed quietly.
    virtual void Close() = 0;
};

// A file opened for writing while others may read it.
class TOutputFile {
  public:
    virtual ~TOutputFile() = default;
    // Writes all of data or raises.
    virtual void Write(std::span<const char> data) = 0;
    // Empties the file; does nothing for files that have no length (devices,
    // pipes), which are written as they are.
    virtual void Truncate() = 0;
    virtual TFileIdentity Identity() = 0;
    // True for a file of its own on a disk, reached by its own name: one that
    // may be removed. Devices, pipes and files reached through a link are not.
    virtual bool IsPlainFile() = 0;
    // Closes the file, reporting a failure; a replacement (see
    // OpenListingReplacement) takes the listing's place here. A file that is
    // destroyed without being closed is closed quietly, and a replacement
    // is abandoned.
    virtual void Close() = 0;
};

// What an entry of a folder holds. A link counts as what it leads to, but
// for a folder: a link to one is told apart, so that a walk can refuse it
// rather than loop. A device, pipe, socket or a link that leads nowhere is
// Other.
enum class TEntryKind { File, Folder, LinkToFolder, Other };

struct TFolderEntry {
    std::string Name;
    TEntryKind Kind = TEntryKind::Other;
};

class TFileSystem {
  public:
    virtual ~TFileSystem() = default;
    // True when path names an existing file; a folder does not count.
    virtual bool FileExists(const std::string& path) = 0;
    // True when path names an existing folder.
    virtual bool DirectoryExists(const std::string& path) = 0;
    // Opens an existing regular file for reading. Anything else (a folder, a
    // device, a pipe) is refused with ErrorAccessDenied before it is read.
    virtual std::unique_ptr<TInputFile> OpenSource(const std::string& path) = 0;
    // Opens path for writing, creating the file when it does not exist. An
    // existing file keeps its contents until Truncate, so the caller can check
    // what it opened before anything is lost.
    virtual std::unique_ptr<TOutputFile> OpenListing(const std::string& path) = 0;
    // Opens path to replace the file there whole. What is written goes to a
    // file of its own beside it, at ListingReplacementPath (beside the file a
    // symbolic link leads to: the link stays), which Close puts in path's
    // place once it is complete and on the disk, with the permissions of the
    // file it replaces. Until then path holds its previous file, whatever
    // happens; a replacement destroyed without Close is abandoned, its file
    // removed. Identity is that of the file at path, or of the new one where
    // there was none. While another conversion writes the same listing, or a
    // program holds it open against writing, this is refused with the
    // sharing violation. Devices and pipes are opened as OpenListing opens
    // them and written directly. A file system without files of its own (a
    // test's) writes in place unless it says otherwise.
    virtual std::unique_ptr<TOutputFile> OpenListingReplacement(const std::string& path);
    virtual void Remove(const std::string& path) = 0;
    // The entries of the folder at path, without "." and "..", in whatever
    // order the system gives them.
    virtual std::vector<TFolderEntry> ListFolder(const std::string& path) = 0;
    // The process's standard output, written as it is and never truncated.
    virtual std::unique_ptr<TOutputFile> StandardOutput() = 0;
    // The process's standard input, read as a stream of unknown size and left
    // open. A file system without one of its own hands out the host's.
    virtual std::unique_ptr<TInputFile> StandardInput();
};

// The names standard output and input go by in messages.
inline constexpr char StandardOutputName[] = "standard output";
inline constexpr char StandardInputName[] = "standard input";

// The file system of the machine the program runs on.
TFileSystem& HostFileSystem();

// The file name part of a path by the host's rule: the text after the last
// separator, or the whole path when it has none.
std::string ExtractFileName(const std::string& path);

// Whether c ends a name in a path by the host's rule: '/', and on Windows
// '\\' too.
bool IsPathSeparator(char c);
// True for a path that does not depend on the current folder.
bool IsAbsolutePath(const std::string& path);
// The process's current folder; raises EInOutError.
std::string CurrentFolder();

// Where a replacement of the listing at listingPath is written until it takes
// the listing's place: "NAME.dblist-part" beside it, for a listing named
// NAME. A name too long for that keeps its start and gains a digest of the
// whole, so that it stays within the 255 bytes file systems allow.
std::string ListingReplacementPath(const std::string& listingPath);
inline constexpr char ListingReplacementSuffix[] = ".dblist-part";

} // namespace dblist
