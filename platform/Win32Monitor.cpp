#include "Monitor.h"

#include <windows.h>

namespace dblist {

struct TMonitor::TState {
    SRWLOCK Lock = SRWLOCK_INIT;
    CONDITION_VARIABLE Changed = CONDITION_VARIABLE_INIT;
};

TMonitor::TMonitor() : State(std::make_unique<TState>()) {}
TMonitor::~TMonitor() = default;

void TMonitor::lock() {
    AcquireSRWLockExclusive(&State->Lock);
}

void TMonitor::unlock() {
    ReleaseSRWLockExclusive(&State->Lock);
}

bool TMonitor::try_lock() {
    return TryAcquireSRWLockExclusive(&State->Lock) != 0;
}

void TMonitor::NotifyAll() {
    WakeAllConditionVariable(&State->Changed);
}

// Without a time limit the wait only ends woken, holding the lock again.
void TMonitor::WaitForNotice(std::unique_lock<TMonitor>&) {
    SleepConditionVariableSRW(&State->Changed, &State->Lock, INFINITE, 0);
}

} // namespace dblist
