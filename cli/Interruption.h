// SIGINT and SIGTERM (Ctrl+C on Windows) noted rather than obeyed at once, so
// that a conversion can stop after its current read and remove its listing.
#pragma once

namespace dblist {

// From now on the signals only set a note; a second one of the same kind ends
// the program the usual way, should the first go unanswered (a read from a
// pipe that never ends). A signal that was ignored when the program started
// stays ignored, as nohup and background jobs expect.
void CatchInterruptions();

// The signal that interrupted the program so far, or 0.
int InterruptingSignal();

// The exit status of a program ended by a signal, as shells report it.
inline int InterruptedExitStatus(int signal) {
    return 128 + signal;
}

} // namespace dblist
