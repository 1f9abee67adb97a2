// What the host file systems tell the handling of interruptions about a
// listing being replaced, so that an interruption never leaves the listing's
// name holding a part, nor an exit status that says otherwise.
#pragma once

#include <string>

namespace dblist {

// While a guard lives, an interruption removes the guarded temporary file
// before it ends the program (the listing keeps its previous contents),
// unless the temporary has already taken the listing's name: the program then
// ends with success. One replacement is guarded at a time, as dblist-cli
// makes one; a guard made while another is under way guards nothing.
// Without EndOnInterruption a guard only keeps its stages.
class TInterruptionGuard {
  public:
    // Made just before the temporary is created, so that no interruption
    // can come between its creation and its guarding: one meanwhile waits
    // for EndCreate. temporaryPath must outlive the guard.
    explicit TInterruptionGuard(const std::string& temporaryPath);
    TInterruptionGuard(const TInterruptionGuard&) = delete;
    TInterruptionGuard& operator=(const TInterruptionGuard&) = delete;

    // Whether the temporary is now this writer's. If it is, a waiting
    // interruption removes it and ends the program; if not, the guard lets
    // go, and a waiting interruption ends the program.
    void EndCreate(bool created);

    // Around the step that puts the temporary in the listing's place: an
    // interruption meanwhile waits for its outcome. Once it has taken the
    // place, interruptions end the program with success; if it failed, a
    // waiting interruption removes the temporary and ends the program now.
    void BeginCommit();
    void EndCommit(bool committed);
    // Around removing the temporary of an abandoned replacement, and letting
    // go of it; a waiting interruption then ends the program.
    void BeginAbandon();
    void EndAbandon();

  private:
    // Leaves the stages free; a waiting interruption then ends the program.
    void LetGo();

    const bool Owner;
};

// For the host's handler: an interrupting signal has arrived, on whichever
// thread. Safe in a signal handler. Returns only while a commit or an
// abandonment under way holds it back; that step then ends the program.
void OnInterruption(int signal);

// Provided by the host: what OnInterruption and the guard need of it.
namespace host {
// Puts the host's handler in place for a guarded replacement, and takes it
// away again, where the default reaction ends the program at once.
void ArmHandlers();
void DisarmHandlers();
// Removes the file at path, quietly; safe in a signal handler.
void RemoveFile(const char* path) noexcept;
// Ends the program as the signal does, or with success.
[[noreturn]] void EndBySignal(int signal) noexcept;
[[noreturn]] void EndWithSuccess() noexcept;
// Waits for another thread that is ending the program.
[[noreturn]] void AwaitTheEnd() noexcept;
} // namespace host

} // namespace dblist
