// A cap on the size of the files a test writes, for the cases that could
// write their own source again and again: a conversion whose listing is its
// source reads back what it writes, and would fill the disk were the refusal
// of the same file ever broken.
#pragma once

#include <algorithm>
#include <cstdint>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace dblist::test {

// While alive, no file this process or a program it starts writes grows past
// bytes (as `ulimit -f` holds it): the write that would fails with "File too
// large" instead of raising SIGXFSZ. Windows has no such limit; there the
// cases run without one.
class TFileSizeLimit {
  public:
    explicit TFileSizeLimit(std::int64_t bytes);
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
    ~TFileSizeLimit();

#ifndef _WIN32
  private:
    rlimit Saved{};
    void (*SavedHandler)(int) = SIG_DFL;
#endif
};

#ifdef _WIN32

inline TFileSizeLimit::TFileSizeLimit(std::int64_t) {}
inline TFileSizeLimit::~TFileSizeLimit() = default;

#else

inline TFileSizeLimit::TFileSizeLimit(std::int64_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &Saved);
    rlimit Limit = Saved;
    Limit.rlim_cur = std::min(Saved.rlim_cur, static_cast<rlim_t>(bytes));
    ::setrlimit(RLIMIT_FSIZE, &Limit);
    SavedHandler = std::signal(SIGXFSZ, SIG_IGN);
}

inline TFileSizeLimit::~TFileSizeLimit() {
    std::signal(SIGXFSZ, SavedHandler);
    ::setrlimit(RLIMIT_FSIZE, &Saved);
}

#endif

} // namespace dblist::test
