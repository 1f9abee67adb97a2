#include "Interruption.h"

#include <csignal>
#include <initializer_list>
#ifndef _WIN32
#include <signal.h>
#endif

namespace dblist {
namespace {

volatile std::sig_atomic_t Interrupted = 0;

void Note(int signal) {
    Interrupted = signal;
}

} // namespace

void CatchInterruptions() {
    for (const int Signal : {SIGINT, SIGTERM}) {
#ifdef _WIN32
        // The handler is reset to the default when called.
        if (std::signal(Signal, Note) == SIG_IGN)
            std::signal(Signal, SIG_IGN);
#else
        struct sigaction Current {};
        if (::sigaction(Signal, nullptr, &Current) != 0 || Current.sa_handler == SIG_IGN)
            continue;
        // Reset to the default when called, so that a second signal ends the
        // program should the note never be seen.
        struct sigaction Catch {};
        Catch.sa_handler = Note;
        sigemptyset(&Catch.sa_mask);
        Catch.sa_flags = SA_RESETHAND;
        ::sigaction(Signal, &Catch, nullptr);
#endif
    }
}

int InterruptingSignal() {
    return Interrupted;
}

} // namespace dblist
