// Interruptions on POSIX systems. The handler is in place only while a
// listing is being replaced; otherwise the signals keep their default
// reaction, which ends the program even in a wait that a caught signal does
// not break, such as a write to a slow disk.
#include "Interruption.h"
#include "InterruptionGuard.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <signal.h>
#include <unistd.h>

namespace dblist {
namespace {

constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};

// A bit for each of Signals that the program handles: those not ignored
// when EndOnInterruption was called.
std::atomic<unsigned> Handled{0};

void Handle(int signal) {
    OnInterruption(signal);
}

// One interruption is handled at a time on a thread; system calls that it
// breaks go on afterwards.
void SetAction(int signal, void (*action)(int)) {
    struct sigaction Action {};
    Action.sa_handler = action;
    sigemptyset(&Action.sa_mask);
    for (const int Signal : Signals)
        sigaddset(&Action.sa_mask, Signal);
    Action.sa_flags = SA_RESTART;
    ::sigaction(signal, &Action, nullptr);
}

void SetHandledActions(void (*action)(int)) {
    const unsigned Mask = Handled.load();
    for (unsigned At = 0; At < std::size(Signals); ++At)
        if ((Mask & (1u << At)) != 0)
            SetAction(Signals[At], action);
}

} // namespace

void EndOnInterruption() {
    unsigned Mask = 0;
    for (unsigned At = 0; At < std::size(Signals); ++At) {
        struct sigaction Current {};
        if (::sigaction(Signals[At], nullptr, &Current) == 0 && Current.sa_handler != SIG_IGN)
            Mask |= 1u << At;
    }
    Handled.store(Mask);
}

namespace host {

void ArmHandlers() {
    SetHandledActions(Handle);
}

void DisarmHandlers() {
    SetHandledActions(SIG_DFL);
}

void RemoveFile(const char* path) noexcept {
    if (path != nullptr)
        ::unlink(path);
}

// The signal again, with its default reaction: the parent sees the program
// ended by it, as shells and make expect of an interrupted program.
void EndBySignal(int signal) noexcept {
    SetAction(signal, SIG_DFL);
    ::raise(signal);
    sigset_t Blocked;
    sigemptyset(&Blocked);
    sigaddset(&Blocked, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &Blocked, nullptr);
    ::_exit(128 + signal);
}

void EndWithSuccess() noexcept {
    ::_exit(EXIT_SUCCESS);
}

void AwaitTheEnd() noexcept {
    for (;;)
        ::pause();
}

} // namespace host
} // namespace dblist
