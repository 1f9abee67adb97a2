#include "WriteBehindFile.h"

#include <algorithm>
#include <cstring>

namespace dblist {

TWriteBehindFile::TWriteBehindFile(TOutputFile& target, std::size_t bufferSize, bool behind)
    : Target(target), Behind(behind), Buffers{std::make_unique_for_overwrite<char[]>(bufferSize)},
      BufferSize(bufferSize) {}

TWriteBehindFile::~TWriteBehindFile() {
    {
        const std::lock_guard Guard(Monitor);
        Stopping = true;
    }
    Monitor.NotifyAll();
    if (Writer.joinable())
        Writer.join();
}

// The buffers are used in turn: buffer Filling is the caller's, and the
// Queued ones before it, oldest first, are the writer's.
void TWriteBehindFile::WriterLoop() {
    std::unique_lock Guard(Monitor);
    for (;;) {
        Monitor.Wait(Guard, [this] { return Queued > 0 || Stopping; });
        if (Queued == 0)
            return;
        const int Next = (Filling + 2 - Queued) % 2;
        if (!Failure) {
            Guard.unlock();
            std::exception_ptr Failed;
            try {
                Target.Write({Buffers[Next].get(), Lengths[Next]});
            } catch (...) {
                Failed = std::current_exception();
            }
            Guard.lock();
            Failure = Failed;
        }
        --Queued;
        Monitor.NotifyAll();
    }
}

void TWriteBehindFile::RaiseFailure() {
    if (Failure)
        std::rethrow_exception(Failure);
}

std::span<char> TWriteBehindFile::Buffer() {
    std::unique_lock Guard(Monitor);
    // With both buffers queued the one to fill is still being written.
    Monitor.Wait(Guard, [this] { return Queued < 2; });
    RaiseFailure();
    return {Buffers[Filling].get(), BufferSize};
}

void TWriteBehindFile::Write(std::span<const char> data) {
    // The first part goes straight on, so that a listing of one part is
    // written without starting a thread at all.
    if (!Behind || FirstWrite) {
        FirstWrite = false;
        WriteInLine(data);
        return;
    }
    if (!Writer.joinable()) {
        Buffers[1] = std::make_unique_for_overwrite<char[]>(BufferSize);
        Writer = std::thread([this] { WriterLoop(); });
    }
    while (!data.empty()) {
        const std::span<char> Free = Buffer();
        const std::size_t Count = std::min(data.size(), Free.size());
        if (data.data() != Free.data())
            std::memcpy(Free.data(), data.data(), Count);
        {
            const std::lock_guard Guard(Monitor);
            Lengths[Filling] = Count;
            Filling = 1 - Filling;
            ++Queued;
        }
        Monitor.NotifyAll();
        data = data.subspan(Count);
    }
}

// Only while there is no writer thread.
void TWriteBehindFile::WriteInLine(std::span<const char> data) {
    RaiseFailure();
    try {
        Target.Write(data);
    } catch (...) {
        Failure = std::current_exception();
        throw;
    }
}

void TWriteBehindFile::Drain() {
    std::unique_lock Guard(Monitor);
    Monitor.Wait(Guard, [this] { return Queued == 0; });
    RaiseFailure();
}

void TWriteBehindFile::Flush() {
    Drain();
}

void TWriteBehindFile::Truncate() {
    Flush();
    Target.Truncate();
}

void TWriteBehindFile::Close() {
    Flush();
    Target.Close();
}

} // namespace dblist
