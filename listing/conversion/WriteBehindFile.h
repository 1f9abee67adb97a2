// An output written on a thread of its own, so that the next part of a
// listing is formatted while the last one is being written.
#pragma once

#include "FileSystem.h"
#include "Monitor.h"

#include <cstddef>
#include <exception>
#include <memory>
#include <span>
#include <thread>

namespace dblist {

// Passes what is written on to target from a writer thread, through two
// buffers of its own: while one is being written, the caller fills the
// other. The thread starts with the second write. Writes keep their order,
// and the first that fails ends the writing: nothing after it reaches
// target, and its EInOutError is raised by the caller's next step here.
class TWriteBehindFile final : public TOutputFile {
  public:
    // bufferSize: the most one Write passes on at a time. Unless behind,
    // every Write goes straight on to target, on the caller's thread: for
    // outputs that cost next to nothing to write, such as /dev/null, where
    // handing each part over to a thread would cost more than it saves.
    TWriteBehindFile(TOutputFile& target, std::size_t bufferSize, bool behind = true);
    ~TWriteBehindFile() override;
    TWriteBehindFile(const TWriteBehindFile&) = delete;
    TWriteBehindFile& operator=(const TWriteBehindFile&) = delete;

    // The buffer to fill next, once the writer has let go of it. Writing a
    // part of it from its start hands it over without a copy.
    std::span<char> Buffer();
    // Queues data for writing; other data than Buffer()'s is copied.
    void Write(std::span<const char> data) override;
    // Waits until everything queued is written.
    void Flush();
    void Truncate() override;
    TFileIdentity Identity() override { return Target.Identity(); }
    bool IsPlainFile() override { return Target.IsPlainFile(); }
    // Flushes, then closes target.
    void Close() override;

    // Runs steps, which write here; whatever they raise, everything queued
    // before is written first. A failure of those earlier writes is the one
    // raised, as it came first; otherwise the steps' own.
    template <typename TSteps>
    auto Run(TSteps steps) {
        try {
            auto Result = steps();
            Flush();
            return Result;
        } catch (...) {
            Drain();
            throw;
        }
    }

  private:
    void WriterLoop();
    void WriteInLine(std::span<const char> data);
    // Waits until nothing is queued; raises the writer's failure, if any.
    void Drain();
    void RaiseFailure();

    TOutputFile& Target;
    const bool Behind;
    // Left uninitialised: every byte is written before it is passed on. The
    // second is made for the writer thread: an output written in line, or
    // in one part, needs only the first.
    std::unique_ptr<char[]> Buffers[2];
    std::size_t BufferSize;
    std::size_t Lengths[2] = {0, 0};
    // The buffer the caller fills next; the writer writes the other ones
    // queued, in turn.
    int Filling = 0;
    int Queued = 0;
    bool Stopping = false;
    bool FirstWrite = true;
    std::exception_ptr Failure;
    TMonitor Monitor;
    std::thread Writer;
};

} // namespace dblist
