// Interruptions on Windows: the console's Ctrl+C, Ctrl+Break and closing
// (also logging off and shutting down), which the system reports on a thread
// of its own. Ctrl+C stays ignored in a process started with it ignored.
#include "Interruption.h"
#include "InterruptionGuard.h"
#include "Win32Text.h"

#include <windows.h>

#include <cstdlib>

namespace dblist {
namespace {

// The POSIX signals the events stand for in the exit status.
constexpr int InterruptSignal = 2, HangUpSignal = 1;

BOOL WINAPI OnConsoleEvent(DWORD event) {
    OnInterruption(event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? InterruptSignal
                                                                      : HangUpSignal);
    // Held back by a commit or an abandonment under way, which ends the
    // program itself.
    host::AwaitTheEnd();
}

} // namespace

void EndOnInterruption() {
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

namespace host {

// The handler runs on a thread of its own: nothing is interrupted.
void ArmHandlers() {}
void DisarmHandlers() {}

void RemoveFile(const char* path) noexcept {
    try {
        if (path != nullptr)
            ::DeleteFileW(WideFromUtf8(path).c_str());
    } catch (...) {
    }
}

// At once: the program's other threads may hold locks that an orderly exit
// would wait for.
void EndBySignal(int signal) noexcept {
    ::TerminateProcess(::GetCurrentProcess(), 128 + signal);
    std::_Exit(128 + signal);
}

void EndWithSuccess() noexcept {
    ::TerminateProcess(::GetCurrentProcess(), EXIT_SUCCESS);
    std::_Exit(EXIT_SUCCESS);
}

void AwaitTheEnd() noexcept {
    for (;;)
        ::Sleep(INFINITE);
}

} // namespace host
} // namespace dblist
