// What the fuzz targets share: an input read as fields, and a failure that
// stops the run as a crash, so that libFuzzer keeps the input that caused it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

namespace dblist::fuzz {

// An input read from the front: texts ended by NUL, single bytes, and the
// rest as it stands. Past the end every text is empty and every byte 0.
class TFuzzInput {
  public:
    TFuzzInput(const std::uint8_t* data, std::size_t size) : Bytes(data, size) {}

    bool AtEnd() const { return Bytes.empty(); }

    std::uint8_t Byte() {
        if (Bytes.empty())
            return 0;
        const std::uint8_t Value = Bytes.front();
        Bytes = Bytes.subspan(1);
        return Value;
    }

    // The text up to the next NUL, which is passed over, or up to the end.
    std::string Text() {
        std::size_t Length = 0;
        while (Length < Bytes.size() && Bytes[Length] != 0)
            ++Length;
        std::string Value(reinterpret_cast<const char*>(Bytes.data()), Length);
        Bytes = Bytes.subspan(Length < Bytes.size() ? Length + 1 : Length);
        return Value;
    }

    std::span<const std::uint8_t> Rest() const { return Bytes; }

  private:
    std::span<const std::uint8_t> Bytes;
};

// Text with its control characters and bytes past ASCII as \xHH, quoted,
// for a failure's message.
inline std::string Shown(std::string_view text) {
    std::string Out = "\"";
    for (const char Char : text) {
        const auto Byte = static_cast<unsigned char>(Char);
        if (Byte >= 0x20 && Byte < 0x7F && Char != '"' && Char != '\\') {
            Out += Char;
            continue;
        }
        char Hex[8];
        std::snprintf(Hex, sizeof Hex, "\\x%02x", Byte);
        Out += Hex;
    }
    return Out + "\"";
}

// Says what does not hold and ends the run as a crash.
[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "\nFUZZ CHECK FAILED: %s\n", what.c_str());
    std::abort();
}

// A control character: below 0x20, or DEL.
inline bool IsControl(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

inline bool HasControl(std::string_view text) {
    for (const char Char : text)
        if (IsControl(Char))
            return true;
    return false;
}

} // namespace dblist::fuzz
