// The fields of an object file's headers and tables, written in the
// target's byte order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dblist {

class TObjectBytes {
  public:
    TObjectBytes(bool bigEndian, bool is64Bit) : BigEndian(bigEndian), Is64Bit(is64Bit) {}

    void U8(std::uint64_t value) { Value(value, 1); }
    void U16(std::uint64_t value) { Value(value, 2); }
    void U32(std::uint64_t value) { Value(value, 4); }
    void U64(std::uint64_t value) { Value(value, 8); }
    // An address or offset of the object's class: 4 or 8 bytes.
    void Word(std::uint64_t value) { Value(value, Is64Bit ? 8 : 4); }
    void Bytes(std::string_view bytes) { Text += bytes; }
    // A name in a field of width bytes, filled with NULs.
    void Fixed(std::string_view name, std::size_t width) {
        Text += name.substr(0, width);
        Zeros(width - std::min(name.size(), width));
    }
    void Zeros(std::size_t count) { Text.append(count, '\0'); }
    void PadTo(std::size_t alignment) { Zeros(PaddingTo(Text.size(), alignment)); }

    std::size_t Size() const { return Text.size(); }
    std::string Take() { return std::move(Text); }

    static std::uint64_t PaddingTo(std::uint64_t at, std::uint64_t alignment) {
        return (alignment - at % alignment) % alignment;
    }
    static std::uint64_t AlignedUp(std::uint64_t at, std::uint64_t alignment) {
        return at + PaddingTo(at, alignment);
    }

  private:
    void Value(std::uint64_t value, unsigned width) {
        for (unsigned At = 0; At < width; ++At) {
            const unsigned Shift = 8 * (BigEndian ? width - 1 - At : At);
            Text += static_cast<char>((value >> Shift) & 0xFF);
        }
    }

    bool BigEndian, Is64Bit;
    std::string Text;
};

} // namespace dblist
