// The stages of a guarded replacement, as the handler of interruptions sees
// them. Each step from one stage to the next is a single atomic exchange, so
// that the program and a handler on any thread never both act on the
// temporary: whoever leaves the writing stage first decides what happens.
#include "InterruptionGuard.h"

#include <atomic>

namespace dblist {
namespace {

enum TStage : int {
    Unguarded,
    // A guard is taking the stages over: its temporary is not told yet.
    Claiming,
    // The program is creating the temporary, or putting it in the listing's
    // place, or removing it: an interruption waits for the outcome.
    Creating,
    Writing,
    Committing,
    Abandoning,
    // A handler is removing the temporary and ending the program.
    EndingOnSignal,
    Committed,
};

std::atomic<int> Stage{Unguarded};
std::atomic<const char*> Temporary{nullptr};
// The first interruption that arrived while the program was committing or
// abandoning.
std::atomic<int> Waiting{0};

static_assert(std::atomic<int>::is_always_lock_free &&
                  std::atomic<const char*>::is_always_lock_free,
              "signal handlers may use lock-free atomics only");

bool Step(TStage from, TStage to) {
    int Expected = from;
    return Stage.compare_exchange_strong(Expected, to);
}

// Leaves the writing stage for next. Only a handler can have left it first;
// it is ending the program.
void LeaveWriting(TStage next) {
    if (!Step(Writing, next))
        host::AwaitTheEnd();
}

} // namespace

// No other replacement may be under way: one that ended, by its commit or
// abandonment, leaves the stages free.
TInterruptionGuard::TInterruptionGuard(const std::string& temporaryPath)
    : Owner(Step(Unguarded, Claiming) || Step(Committed, Claiming)) {
    if (!Owner)
        return;
    Temporary.store(temporaryPath.c_str());
    Waiting.store(0);
    Stage.store(Creating);
    host::ArmHandlers();
}

void TInterruptionGuard::EndCreate(bool created) {
    if (!Owner)
        return;
    if (created) {
        Stage.store(Writing);
        if (const int Signal = Waiting.exchange(0))
            OnInterruption(Signal);
        return;
    }
    LetGo();
}

void TInterruptionGuard::BeginCommit() {
    if (Owner)
        LeaveWriting(Committing);
}

void TInterruptionGuard::EndCommit(bool committed) {
    if (!Owner)
        return;
    if (committed) {
        Stage.store(Committed);
        return;
    }
    Stage.store(Writing);
    if (const int Signal = Waiting.exchange(0))
        OnInterruption(Signal);
}

void TInterruptionGuard::BeginAbandon() {
    if (Owner)
        LeaveWriting(Abandoning);
}

void TInterruptionGuard::EndAbandon() {
    if (Owner)
        LetGo();
}

void TInterruptionGuard::LetGo() {
    Stage.store(Unguarded);
    host::DisarmHandlers();
    if (const int Signal = Waiting.exchange(0))
        host::EndBySignal(Signal);
}

void OnInterruption(int signal) {
    for (;;) {
        int Seen = Writing;
        if (Stage.compare_exchange_strong(Seen, EndingOnSignal)) {
            host::RemoveFile(Temporary.load());
            host::EndBySignal(signal);
        }
        if (Seen == Committed)
            host::EndWithSuccess();
        if (Seen == EndingOnSignal)
            host::AwaitTheEnd();
        if (Seen == Unguarded || Seen == Claiming)
            host::EndBySignal(signal);
        // Left to the step under way, which looks for it when it ends; one
        // waiting already is enough.
        int None = 0;
        if (!Waiting.compare_exchange_strong(None, signal) || Stage.load() == Seen)
            return;
        // The step ended meanwhile: unless it took the signal, act on the
        // stage it left.
        int Noted = signal;
        if (!Waiting.compare_exchange_strong(Noted, 0))
            return;
    }
}

} // namespace dblist
