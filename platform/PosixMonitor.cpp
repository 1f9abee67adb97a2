#include "Monitor.h"

#include <condition_variable>

namespace dblist {

struct TMonitor::TState {
    std::mutex Lock;
    std::condition_variable Changed;
};

TMonitor::TMonitor() : State(std::make_unique<TState>()) {}
TMonitor::~TMonitor() = default;

void TMonitor::lock() {
    State->Lock.lock();
}

void TMonitor::unlock() {
    State->Lock.unlock();
}

bool TMonitor::try_lock() {
    return State->Lock.try_lock();
}

void TMonitor::NotifyAll() {
    State->Changed.notify_all();
}

// The caller holds State->Lock through guard; the condition variable takes
// it over for the wait and hands it back locked.
void TMonitor::WaitForNotice(std::unique_lock<TMonitor>&) {
    std::unique_lock Held(State->Lock, std::adopt_lock);
    State->Changed.wait(Held);
    Held.release();
}

} // namespace dblist
