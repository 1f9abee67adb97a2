// Interrupting signals: SIGINT, SIGTERM and SIGHUP; on Windows Ctrl+C,
// Ctrl+Break and closing the console.
#pragma once

namespace dblist {

// From now on an interrupting signal ends the program at once, whatever it
// waits on (a pipe, the opening of a FIFO, a slow disk), with the status
// shells give it: 128 + the signal's number (on Windows, Ctrl+C and
// Ctrl+Break as SIGINT, 130; closing the console as SIGHUP, 129). A listing
// being replaced is abandoned first, so that its name keeps the previous
// file; once the new listing has taken the name, the program ends with
// success instead, as its work is done. A signal that was ignored when the
// program started stays ignored, as nohup and background jobs expect.
void EndOnInterruption();

} // namespace dblist
