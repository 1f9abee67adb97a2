/*
 * Turns the text of listing lines back into bytes: lists of numbers, lines of a C array and quoted
 * strings. Each parser first tries the exact spelling dblist writes and leaves whatever else it
 * meets to a slower general reading, which also raises the faults. The helpers pass an index into
 * the line from one to the next; it must not lie past the line's end, as the lengths left are
 * unsigned differences. Faults are thrown as TDataFault, and bytes put before one stay in the
 * output.
 */
#include "ByteParsers.h"

#include <array>
#include <memory>

namespace dblist {
namespace {

// The value of each hexadecimal digit, and -1 for every other character.
constexpr std::array<std::int8_t, 256> HexDigitValues = [] {
    std::array<std::int8_t, 256> Values{};
    // A zero would be taken for the digit 0, so all 256 entries start as -1 before the 22 digit
    // characters get their values.
    Values.fill(-1);
    for (int Digit = 0; Digit < 10; ++Digit)
        Values['0' + Digit] = static_cast<std::int8_t>(Digit);
    for (int Digit = 0; Digit < 6; ++Digit) {
        Values['a' + Digit] = static_cast<std::int8_t>(10 + Digit);
        Values['A' + Digit] = static_cast<std::int8_t>(10 + Digit);
    }
    return Values;
}();

int HexValue(char c) {
    // A char may be signed; without the cast one above 0x7F would index outside the table.
    return HexDigitValues[static_cast<unsigned char>(c)];
}

// Without the locale, which std::isalnum asks for every character.
bool IsLetterOrDigit(char c) {
    const char Lower = static_cast<char>(c | 0x20);
    return (c >= '0' && c <= '9') || (Lower >= 'a' && Lower <= 'z');
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

[[noreturn]] void Fault(std::size_t at, std::string expected) {
    // Indexes count from 0, the reported place from 1: a fault at the line's first character is
    // reported as 1.
    throw TDataFault{at + 1, std::move(expected)};
}

const char* ByteExample(TNumberSpelling spelling, std::size_t entryBytes) {
    if (spelling == TNumberSpelling::SuffixH)
        return entryBytes == 1 ? "a byte such as 0FFh" : "a number such as 00706050403020100h";
    return entryBytes == 1 ? "a byte such as 0xFF" : "a number such as 0x0706050403020100";
}

// A number in decimal, as an empty source's "db 0" spells it.
std::size_t ParseDecimalNumber(std::string_view line, std::size_t at, TNumberSpelling spelling,
                               std::size_t entryBytes, std::uint64_t& value) {
    const std::size_t Start = at;
    std::int64_t Value = 0;
    // ParseDecimal moves at, so the fault is placed at Start. For a byte 255 passes and 256 is
    // refused; a 64-bit entry is limited only by what ParseDecimal takes.
    if (!ParseDecimal(line, at, Value) || (entryBytes == 1 && Value > 0xFF))
        Fault(Start, ByteExample(spelling, entryBytes));
    value = static_cast<std::uint64_t>(Value);
    return at;
}

int PairValue(const std::int16_t* pairs, const char* text) {
    // The first character is the high half of the index: "1F" looks up 0x3146 and finds 0x1F. The
    // caller makes sure that two characters are there.
    return pairs[static_cast<unsigned char>(text[0]) << 8 | static_cast<unsigned char>(text[1])];
}

// The value of digits hexadecimal digits at text, an even number; false
// when one is none.
inline bool FixedHex(const char* text, std::size_t digits, std::uint64_t& value) {
    const std::int16_t* const Pairs = HexPairValues();
    int Invalid = 0;
    value = 0;
    for (std::size_t Digit = 0; Digit < digits; Digit += 2) {
        const int Value = PairValue(Pairs, text + Digit);
        // A valid pair is 0 to 255 and an invalid one -1, so the sign bit gathered here tells of
        // any bad pair without a branch in the loop. On failure value holds no usable number.
        Invalid |= Value;
        value = value << 8 | static_cast<unsigned>(Value & 0xFF);
    }
    return Invalid >= 0;
}

// The number as dblist writes it, with all its digits and no more: 0xFF,
// 0x0706050403020100, 0FFh, 00706050403020100h. Returns the index after it,
// or 0 when the number is spelt otherwise.
inline std::size_t ParseWrittenNumber(std::string_view line, std::size_t at,
                                      TNumberSpelling spelling, std::size_t entryBytes,
                                      std::uint64_t& value) {
    const std::size_t Digits = 2 * entryBytes;
    const bool Prefixed = spelling == TNumberSpelling::Prefix0x;
    // Both spellings add two characters to the digits: 4 in all for a byte, 18 for a 64-bit
    // number. The index returned is thus at least 4, which leaves 0 free to mean failure.
    const std::size_t Size = Digits + 2;
    if (line.size() - at < Size)
        return 0;
    const char* const Text = line.data() + at;
    if (Text[0] != '0' || (Text[Prefixed ? 1 : Size - 1] | 0x20) != (Prefixed ? 'x' : 'h') ||
        !FixedHex(Text + (Prefixed ? 2 : 1), Digits, value))
        return 0;
    // One digit more makes another number.
    if (Prefixed && line.size() - at > Size && HexValue(Text[Size]) >= 0)
        return 0;
    return at + Size;
}

// One number at line[at]; returns the index after it.
std::size_t ParseNumber(std::string_view line, std::size_t at, TNumberSpelling spelling,
                        std::size_t entryBytes, std::uint64_t& value) {
    if (const std::size_t After = ParseWrittenNumber(line, at, spelling, entryBytes, value))
        return After;
    const std::size_t Start = at;
    const std::size_t MostDigits = 2 * entryBytes;
    if (spelling == TNumberSpelling::Prefix0x) {
        // A number without 0x is read as decimal, so 16 and 0x10 give the same byte.
        if (at + 1 >= line.size() || line[at] != '0' || (line[at + 1] | 0x20) != 'x')
            return ParseDecimalNumber(line, at, spelling, entryBytes, value);
        at += 2;
    } else if (at >= line.size() || line[at] < '0' || line[at] > '9')
        Fault(at, ByteExample(spelling, entryBytes));
    value = 0;
    std::size_t Significant = 0;
    const std::size_t DigitsStart = at;
    for (; at < line.size() && HexValue(line[at]) >= 0; ++at) {
        // Leading zeros do not count towards the limit: 0x000FF is still a byte, while 0x100 has
        // three significant digits and is refused. The limit also keeps the shift below from
        // losing bits of a 64-bit number.
        if (value != 0 || line[at] != '0')
            ++Significant;
        if (Significant > MostDigits)
            Fault(Start, std::string(entryBytes == 1 ? "a byte" : "a 64-bit number") +
                             ", not a larger number");
        value = value << 4 | static_cast<unsigned>(HexValue(line[at]));
    }
    if (at == DigitsStart)
        Fault(at, "a hexadecimal digit");
    if (spelling == TNumberSpelling::SuffixH) {
        if (at >= line.size() || (line[at] | 0x20) != 'h')
            Fault(at, "a hexadecimal digit or 'h'");
        ++at;
    }
    return at;
}

// An entry is a byte or, for any other width, a 64-bit number: 0x0706050403020100 gives the bytes
// 00 to 07 in that order.
void PutEntry(std::uint64_t value, std::size_t entryBytes, TDecodedBytes& bytes) {
    if (entryBytes == 1)
        bytes.Put(static_cast<std::uint8_t>(value));
    else
        bytes.PutLittleEndian(value);
}

// The end of a line's data: nothing but blanks, or a comment.
bool AtLineEnd(std::string_view line, std::size_t& at, bool commentAllowed) {
    at = SkipBlanks(line, at);
    return at == line.size() || (commentAllowed && line[at] == ';');
}

// The DB listing's own entry, 0XXh, read without the general parser: most
// of a listing's text is these.
bool ParseDbByte(std::string_view line, std::size_t at, TDecodedBytes& bytes) {
    if (at + 4 > line.size() || line[at] != '0' || (line[at + 3] | 0x20) != 'h')
        return false;
    const int High = HexValue(line[at + 1]), Low = HexValue(line[at + 2]);
    if ((High | Low) < 0)
        return false;
    bytes.Put(static_cast<std::uint8_t>(High << 4 | Low));
    return true;
}

bool IsOctal(char c) {
    return c >= '0' && c <= '7';
}

// The escapes as dblist writes them, \xHH in C and \ooo in GNU as, a run of
// them at once, as a literal's text is little else; the index after the
// run, or 0 when the text at at is spelt otherwise.
std::size_t ParseWrittenEscape(std::string_view line, std::size_t at, bool cEscapes,
                               TDecodedBytes& bytes) {
    // An escape is four characters; the fifth is the one after it, at the latest the closing
    // quote, which the C test below has to see.
    if (line.size() - at < 5 || line[at] != '\\')
        return 0;
    if (cEscapes) {
        const std::int16_t* const Pairs = HexPairValues();
        std::size_t After = at;
        for (; line.size() - After >= 5; After += 4) {
            const char* const Escape = line.data() + After;
            const int Value = PairValue(Pairs, Escape + 2);
            // C reads a hexadecimal escape as far as its digits go, so \x41 followed by B is not
            // finished yet and is left to the general reading in ParseQuoted.
            if (Escape[0] != '\\' || Escape[1] != 'x' || Value < 0 || HexValue(Escape[4]) >= 0)
                break;
            bytes.Put(static_cast<std::uint8_t>(Value));
        }
        return After != at ? After : 0;
    }
    std::size_t After = at;
    for (; line.size() - After >= 5; After += 4) {
        const char* const Escape = line.data() + After;
        // A first digit up to 3 keeps the value within a byte: \377 is 3 << 6 | 7 << 3 | 7 = 255,
        // while \400 is left for ParseQuoted to refuse. The fifth character does not matter here,
        // as an octal escape has three digits at most.
        if (Escape[0] != '\\' || !IsOctal(Escape[1]) || Escape[1] > '3' || !IsOctal(Escape[2]) ||
            !IsOctal(Escape[3]))
            break;
        bytes.Put(static_cast<std::uint8_t>((Escape[1] - '0') << 6 | (Escape[2] - '0') << 3 |
                                            (Escape[3] - '0')));
    }
    return After != at ? After : 0;
}

} // namespace

const std::int16_t* HexPairValues() {
    // Built on first use, once even with several threads, and kept to the end of the program, so
    // callers may hold the pointer. The entries are 16 bits wide to fit -1 beside 0 to 255, which
    // makes the table 128 KiB.
    static const std::unique_ptr<std::int16_t[]> Values = [] {
        auto Table = std::make_unique<std::int16_t[]>(65536);
        for (int High = 0; High < 256; ++High)
            for (int Low = 0; Low < 256; ++Low) {
                const int HighValue = HexDigitValues[High], LowValue = HexDigitValues[Low];
                Table[High << 8 | Low] = static_cast<std::int16_t>(
                    (HighValue | LowValue) < 0 ? -1 : HighValue << 4 | LowValue);
            }
        return Table;
    }();
    return Values.get();
}

std::size_t SkipBlanks(std::string_view line, std::size_t at) {
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    return at;
}

void ParseNumberList(std::string_view line, std::size_t at, TNumberSpelling spelling,
                     std::size_t entryBytes, bool commentAllowed, TDecodedBytes& bytes) {
    at = SkipBlanks(line, at);
    if (spelling == TNumberSpelling::SuffixH && entryBytes == 1) {
        // "0FFh," as the DB listing writes it, most of its text.
        const std::int16_t* const Pairs = HexPairValues();
        // Each round needs all five characters, comma included, so a last entry without one is
        // left to the loop below.
        for (; line.size() - at >= 5; at += 5) {
            const char* const Entry = line.data() + at;
            const int Value = PairValue(Pairs, Entry + 1);
            if (Entry[0] != '0' || (Entry[3] | 0x20) != 'h' || Entry[4] != ',' || Value < 0)
                break;
            bytes.Put(static_cast<std::uint8_t>(Value));
        }
    } else if (entryBytes == 8) {
        // "0x0706050403020100," or "00706050403020100h," as the modules
        // write them.
        const bool Prefixed = spelling == TNumberSpelling::Prefix0x;
        // Both spellings take 19 characters, 18 for the number and one for the comma. A capital X
        // stops the run and is left to the loop below.
        for (std::uint64_t Value = 0; line.size() - at >= 19; at += 19) {
            const char* const Entry = line.data() + at;
            if (Entry[0] != '0' || Entry[18] != ',' ||
                (Prefixed ? Entry[1] != 'x' : (Entry[17] | 0x20) != 'h') ||
                !FixedHex(Entry + (Prefixed ? 2 : 1), 16, Value))
                break;
            bytes.PutLittleEndian(Value);
        }
    }
    // Takes at least one number, so an empty list faults, and so does one that ends in a comma.
    for (;;) {
        const bool Quick =
            spelling == TNumberSpelling::SuffixH && entryBytes == 1 && ParseDbByte(line, at, bytes);
        std::uint64_t Number = 0;
        std::size_t After = 0;
        if (Quick)
            at += 4;
        else if (entryBytes == 8 &&
                 (After = ParseWrittenNumber(line, at, spelling, entryBytes, Number)) != 0) {
            bytes.PutLittleEndian(Number);
            at = After;
        } else {
            std::uint64_t Value = 0;
            at = ParseNumber(line, at, spelling, entryBytes, Value);
            PutEntry(Value, entryBytes, bytes);
        }
        // In 0FFh0 the number ends at the h; the stray 0 is reported here as part of a misspelt
        // number, not as a missing comma.
        if (at < line.size() && IsLetterOrDigit(line[at]))
            Fault(at, "a hexadecimal digit, ',' or the end of the line");
        at = SkipBlanks(line, at);
        if (at < line.size() && line[at] == ',') {
            at = SkipBlanks(line, at + 1);
            continue;
        }
        if (AtLineEnd(line, at, commentAllowed))
            return;
        Fault(at, "',' or the end of the line");
    }
}

std::size_t ParseCArrayLine(std::string_view line, std::size_t at, TDecodedBytes& bytes) {
    std::size_t At = SkipBlanks(line, at);
    // True after a number with no comma behind it yet, when only '}' or the end of the line may
    // follow. A comma clears it, and '}' is accepted then too.
    bool CommaDue = false;
    const std::int16_t* const Pairs = HexPairValues();
    while (At < line.size()) {
        // "0xHH, " as xxd -i and dblist write it, most of the text, or
        // "0xHH," ending the line.
        if (const std::size_t Left = line.size() - At; Left >= 5) {
            const char* const Text = line.data() + At;
            const int Value = PairValue(Pairs, Text + 2);
            if (!CommaDue && Text[0] == '0' && Text[1] == 'x' && Value >= 0 && Text[4] == ',' &&
                (Left == 5 || Text[5] == ' ')) {
                bytes.Put(static_cast<std::uint8_t>(Value));
                At += Left == 5 ? 5 : 6;
                continue;
            }
        }
        // Tested before CommaDue, since the last number of an array needs no comma.
        if (line[At] == '}')
            return At;
        if (CommaDue)
            Fault(At, "',' or '}'");
        std::uint64_t Value = 0;
        At = ParseNumber(line, At, TNumberSpelling::Prefix0x, 1, Value);
        bytes.Put(static_cast<std::uint8_t>(Value));
        At = SkipBlanks(line, At);
        CommaDue = true;
        if (At < line.size() && line[At] == ',') {
            At = SkipBlanks(line, At + 1);
            CommaDue = false;
        }
    }
    return line.size();
}

std::size_t ParseQuoted(std::string_view line, std::size_t at, bool cEscapes,
                        TDecodedBytes& bytes) {
    if (at >= line.size() || line[at] != '"')
        Fault(at, "'\"'");
    for (++at; at < line.size();) {
        if (const std::size_t After = ParseWrittenEscape(line, at, cEscapes, bytes)) {
            at = After;
            continue;
        }
        const char Char = line[at];
        if (Char == '"')
            return at + 1;
        if (Char != '\\') {
            bytes.Put(static_cast<std::uint8_t>(Char));
            ++at;
            continue;
        }
        // Kept so that faults on the value point at the backslash. A backslash that ends the line
        // leaves the loop and is reported as an unclosed string.
        const std::size_t Escape = at++;
        if (at == line.size())
            break;
        const char Kind = line[at];
        if (Kind >= '0' && Kind <= '7') {
            unsigned Value = 0;
            // One to three digits, ended early by any other character, so \0 and \12 are whole
            // escapes. Three digits reach 511, hence the test against 0xFF.
            for (int Digit = 0; Digit < 3 && at < line.size() && line[at] >= '0' && line[at] <= '7';
                 ++Digit)
                Value = Value * 8 + static_cast<unsigned>(line[at++] - '0');
            if (Value > 0xFF)
                Fault(Escape, "an octal escape of a byte, \\000 to \\377");
            bytes.Put(static_cast<std::uint8_t>(Value));
        } else if (Kind == 'x' || Kind == 'X') {
            ++at;
            unsigned Value = 0;
            std::size_t Digits = 0;
            // In C the escape takes every digit that follows, so \x0041 is the one byte 0x41;
            // otherwise it stops after two, and \x4142 is 0x41 and then the text 42. Testing the
            // value inside the loop keeps it from overflowing however many digits follow.
            for (; at < line.size() && HexValue(line[at]) >= 0 && (cEscapes || Digits < 2);
                 ++at, ++Digits) {
                Value = Value << 4 | static_cast<unsigned>(HexValue(line[at]));
                if (Value > 0xFF)
                    Fault(Escape, "a hexadecimal escape of a byte, \\x00 to \\xff");
            }
            if (Digits == 0)
                Fault(at, "a hexadecimal digit");
            bytes.Put(static_cast<std::uint8_t>(Value));
        } else {
            static constexpr std::string_view Simple = "abfnrtv\\\"'?";
            static constexpr std::string_view Values = "\a\b\f\n\r\t\v\\\"'?";
            // The two strings run in step: n is at index 3 of Simple, and index 3 of Values is the
            // line feed.
            const std::size_t Which = Simple.find(Kind);
            if (Which == std::string_view::npos)
                Fault(Escape, "an escape such as \\x41, \\101 or \\n");
            bytes.Put(static_cast<std::uint8_t>(Values[Which]));
            ++at;
        }
    }
    Fault(line.size(), "'\"' ending the string");
}

bool ParseDecimal(std::string_view line, std::size_t& at, std::int64_t& value) {
    const std::size_t Start = at;
    value = 0;
    for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at) {
        // 922337203685477579 is the highest value that takes another digit: ten times that plus 9
        // is 9223372036854775799, still within INT64_MAX. On false at may stand inside the number,
        // so a caller that reports the fault keeps its start.
        if (value > (INT64_MAX - 9) / 10)
            return false;
        value = value * 10 + (line[at] - '0');
    }
    return at != Start;
}

} // namespace dblist
