// The lock that keeps a second writer off a listing on POSIX systems, whether
// it is written in place or replaced whole.
#include "EInOutError.h"
#include "PosixFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace dblist::detail {

// One conversion writes a listing at a time, as on Windows, where a listing is
// open for writing while others may only read it; a second one is refused
// with the sharing violation before it changes anything. The lock belongs to
// the open file, not to the process: a second conversion in the same process
// (the window's) is refused as well, and closing some other descriptor of the
// file does not let go of it, as it would with a process's record lock. Open
// file description locks also reach across NFS; where there are none, flock
// takes their place. A file system that has no locks at all is written
// without one.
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

} // namespace dblist::detail
