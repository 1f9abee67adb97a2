// Memory for the formatters' targets: source bytes that end where the
// allocation ends, so AddressSanitizer sees any read past them, and text
// between guards, so a write before the text or past its slack shows.
#pragma once

#include "FuzzInput.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace dblist::fuzz {

// The bytes at offset within an allocation that ends with them.
class TPlacedBytes {
  public:
    TPlacedBytes(std::span<const std::uint8_t> bytes, std::size_t offset)
        : Memory(offset + bytes.size()), Offset(offset) {
        std::copy(bytes.begin(), bytes.end(), Memory.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    const std::uint8_t* Data() const { return Memory.data() + Offset; }

  private:
    std::vector<std::uint8_t> Memory;
    std::size_t Offset;
};

// Room for a text of size characters and slack more, alignment characters
// past a 64-byte boundary, between guards filled with a byte the text does
// not hold.
class TGuardedText {
  public:
    TGuardedText(std::size_t size, std::size_t slack, std::size_t alignment, char fill)
        : Start(Guard + alignment), End(Start + size + slack), Length(End + Guard), Fill(fill),
          Memory(new (std::align_val_t(64)) char[Length]) {
        std::memset(Memory.get(), Fill, Start);
        std::memset(Memory.get() + End, Fill, Length - End);
    }

    char* Out() { return Memory.get() + Start; }
    std::string_view Text(std::size_t size) const { return {Memory.get() + Start, size}; }

    // Fails when anything before the text or past its slack changed.
    void CheckGuards(const std::string& who) const {
        const auto Untouched = [this](std::size_t from, std::size_t to) {
            return std::all_of(Memory.get() + from, Memory.get() + to,
                               [this](char c) { return c == Fill; });
        };
        if (!Untouched(0, Start))
            Fail(who + " wrote before the text");
        if (!Untouched(End, Length))
            Fail(who + " wrote past the slack");
    }

  private:
    struct TAlignedDelete {
        void operator()(char* memory) const { ::operator delete[](memory, std::align_val_t(64)); }
    };
    static constexpr std::size_t Guard = 128;
    std::size_t Start, End, Length;
    char Fill;
    std::unique_ptr<char[], TAlignedDelete> Memory;
};

// Where two texts first differ, with a little of each around it.
inline std::string FirstDifference(std::string_view expected, std::string_view actual) {
    const auto [Expected, Actual] =
        std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    const auto At = static_cast<std::size_t>(Expected - expected.begin());
    const std::size_t From = At < 24 ? 0 : At - 24;
    return "first difference at character " + std::to_string(At) + " of " +
           std::to_string(expected.size()) + ": expected " + Shown(expected.substr(From, 48)) +
           ", written " + Shown(actual.substr(std::min(From, actual.size()), 48));
}

} // namespace dblist::fuzz
