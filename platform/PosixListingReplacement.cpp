// The whole-or-nothing replacement of a listing on POSIX systems: a part file
// beside the listing, written, synced and renamed into its place, locked
// against a second writer throughout, with the old listing's owner and
// permissions.
#include "EInOutError.h"
#include "FileSystem.h"
#include "InterruptionGuard.h"
#include "PosixFiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dblist::detail {
namespace {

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

} // namespace

std::unique_ptr<TOutputFile> OpenFileReplacement(const std::string& path) {
    return std::make_unique<TPosixListingReplacement>(path, FollowLinks(path));
}

} // namespace dblist::detail
