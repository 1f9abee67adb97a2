// The bytes a listing holds, gathered as its lines are read and handed on
// in large pieces, and the fault of a line that holds something else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace dblist {

// What a line holds where a byte should be: the column (from 1), what was
// expected there, and the line when it is not the one being read.
struct TDataFault {
    std::size_t Column;
    std::string Expected;
    std::int64_t Line = 0;
};

// Receives the decoded bytes in order, in pieces.
using TByteSink = std::function<void(std::span<const std::uint8_t>)>;

class TDecodedBytes {
  public:
    explicit TDecodedBytes(TByteSink sink) : Sink(std::move(sink)) {}

    void Put(std::uint8_t byte) {
        if (Used == sizeof Buffer)
            HandOnAllButLast();
        Buffer[Used++] = byte;
    }
    // Eight bytes of a 64-bit number, least significant first.
    void PutLittleEndian(std::uint64_t value) {
        if (Used + 8 > sizeof Buffer)
            HandOnAllButLast();
        for (int Byte = 0; Byte < 8; ++Byte)
            Buffer[Used++] = static_cast<std::uint8_t>(value >> (8 * Byte));
    }
    // Room for count bytes (at most a quarter of the buffer) written in
    // place, which only Commit keeps: a line read at once is taken back
    // whole when it turns out to be one to read with care. The last byte
    // stays held, for DropLastZero.
    std::uint8_t* Room(std::size_t count) {
        if (sizeof Buffer - Used < count)
            HandOnAllButLast();
        return Buffer + Used;
    }
    void Commit(std::size_t count) { Used += count; }
    std::int64_t Count() const { return Flushed + static_cast<std::int64_t>(Used); }
    // Takes back a last byte 0 that is no data: the one byte an empty
    // source's module holds, or the zero after the data. The last byte is
    // held here until Flush.
    bool DropLastZero() {
        if (Used == 0 || Buffer[Used - 1] != 0)
            return false;
        --Used;
        return true;
    }
    void Flush() {
        if (Used == 0)
            return;
        Sink({Buffer, Used});
        Flushed += static_cast<std::int64_t>(Used);
        Used = 0;
    }

  private:
    void HandOnAllButLast() {
        if (Used <= 1)
            return;
        Sink({Buffer, Used - 1});
        Flushed += static_cast<std::int64_t>(Used - 1);
        Buffer[0] = Buffer[Used - 1];
        Used = 1;
    }

    TByteSink Sink;
    std::uint8_t Buffer[64 * 1024];
    std::size_t Used = 0;
    std::int64_t Flushed = 0;
};

} // namespace dblist
