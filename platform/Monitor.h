// A lock with a condition on what it guards, for handing work from one
// thread to another.
//
// On Windows it is the system's slim lock and condition variable, which
// wait within the process: MinGW-w64's std::mutex and
// std::condition_variable wait on kernel semaphores, so that every hand-over
// would be a system call (under Wine, a round trip to the wineserver).
#pragma once

#include <memory>
#include <mutex>

namespace dblist {

class TMonitor {
  public:
    TMonitor();
    ~TMonitor();
    TMonitor(const TMonitor&) = delete;
    TMonitor& operator=(const TMonitor&) = delete;

    // Lockable, for std::lock_guard and std::unique_lock.
    void lock();
    void unlock();
    bool try_lock();

    // Waits until ready() holds, with the lock that guard holds; while
    // waiting, the lock is let go.
    template <typename TReady>
    void Wait(std::unique_lock<TMonitor>& guard, TReady ready) {
        while (!ready())
            WaitForNotice(guard);
    }
    // Wakes every waiting thread to test its condition again.
    void NotifyAll();

  private:
    void WaitForNotice(std::unique_lock<TMonitor>& guard);

    struct TState;
    std::unique_ptr<TState> State;
};

} // namespace dblist
