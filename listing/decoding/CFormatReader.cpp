// C's array as xxd -i and the c format write it, "NAME[] = { 0x00, ... };",
// or its string literals, "NAME[] = "\x00..." ... ;", and after it
// "NAME_len = N;".
#include "FormatReaders.h"
#include "ReaderWords.h"
#include "WrittenLines.h"

namespace dblist {
using namespace reading;
namespace {

// Turns a C listing into bytes line by line, steered by Phase, which only moves forward.
// Declaration finds the name, Opening tells an array from string literals, Array or Strings put
// bytes out up to the ';', and Length then looks for the stated length. Declaration and Opening
// hand the rest of their line straight on, so a whole array may stand on one line. The length
// found is compared with the byte count only in End.
class TCReader final : public TFormatReader {
  public:
    using TFormatReader::TFormatReader;
    void Line(std::string_view line, std::int64_t number) override {
        switch (Phase) {
        case TPhase::Before:
            return Declaration(line);
        case TPhase::Opening:
            return Opening(line, SkipBlanks(line, 0));
        case TPhase::Array:
            return Array(line, 0);
        case TPhase::Strings:
            return Strings(line, 0);
        case TPhase::After:
            return Length(line, number);
        }
    }

    // Phase picks the one spelling tried, and 0 in the other phases leaves the text to Line. Phase
    // never changes here, so the line that ends the data has to come through Line.
    std::size_t WrittenData(std::string_view text, std::int64_t& lines) override {
        static constexpr TWrittenLine Array[] = {{"  ", TWrittenEntries::CArray}};
        static constexpr TWrittenLine Strings[] = {{"  \"", TWrittenEntries::HexEscapes}};
        if (Phase == TPhase::Array)
            return ReadWrittenLines(text, Array, Bytes, lines);
        if (Phase == TPhase::Strings)
            return ReadWrittenLines(text, Strings, Bytes, lines);
        return 0;
    }

  private:
    enum class TPhase { Before, Opening, Array, Strings, After };

    // "... NAME[] =" and what follows it; other lines come before the data.
    void Declaration(std::string_view line) {
        const std::size_t Open = line.find('[');
        const std::size_t Close = line.find(']');
        if (Open == std::string_view::npos || Close == std::string_view::npos || Close < Open)
            return;
        const std::size_t Equals = SkipBlanks(line, Close + 1);
        if (Equals == line.size() || line[Equals] != '=')
            return;
        // Walks back from '[' over the name: in "unsigned char data[] = {" Open is 18 and
        // NameStart stops at 14, giving "data". A size between the brackets makes no difference.
        std::size_t NameStart = Open;
        while (NameStart > 0 && IsNameChar(line[NameStart - 1]))
            --NameStart;
        Named(line.substr(NameStart, Open - NameStart));
        // Set before the call, because Opening returns at once when nothing follows the '=', and
        // the next line must then resume there.
        Phase = TPhase::Opening;
        Opening(line, SkipBlanks(line, Equals + 1));
    }
    // '{' begins an array, '"' the strings; either may be on the next line.
    void Opening(std::string_view line, std::size_t at) {
        if (at == line.size())
            return;
        if (line[at] == '{') {
            Phase = TPhase::Array;
            Array(line, at + 1);
        } else if (line[at] == '"') {
            Phase = TPhase::Strings;
            Strings(line, at);
        } else
            Fault(at, "'{' or '\"' beginning the data");
    }
    void Array(std::string_view line, std::size_t at) {
        const std::size_t End = ParseCArrayLine(line, at, Bytes);
        if (End == line.size())
            return;
        // The ';' must stand on the same line as the '}', with blanks at most between them; a line
        // ending at '}' is a fault.
        const std::size_t Semicolon = SkipBlanks(line, End + 1);
        if (Semicolon == line.size() || line[Semicolon] != ';' ||
            !RestIsBlank(line, Semicolon + 1, false))
            Fault(Semicolon, "';' after the array's '}'");
        Phase = TPhase::After;
    }
    void Strings(std::string_view line, std::size_t at) {
        for (at = SkipBlanks(line, at); at < line.size(); at = SkipBlanks(line, at)) {
            if (line[at] == ';') {
                if (!RestIsBlank(line, at + 1, false))
                    Fault(at + 1, "the end of the line after ';'");
                Phase = TPhase::After;
                return;
            }
            if (line[at] != '"')
                Fault(at, "a string literal or ';'");
            // Literals side by side simply continue the data, and each ends the escape before it:
            // "\x41" "42" gives the three bytes 41h, 34h and 32h.
            at = ParseQuoted(line, at, true, Bytes);
        }
    }
    // "... NAME_len = N;"; other lines (a declaration, a pragma) carry none.
    void Length(std::string_view line, std::int64_t number) {
        const std::string LengthName = Name + "_len";
        // The name may begin anywhere in the line, after its type for instance. In "data_length =
        // 5" the text after "data_len" is "gth", not '=', so the line is passed over.
        const std::size_t Found = line.find(LengthName);
        if (Found == std::string_view::npos)
            return;
        std::size_t At = SkipBlanks(line, Found + LengthName.size());
        if (At == line.size() || line[At] != '=')
            return;
        At = SkipBlanks(line, At + 1);
        std::int64_t Value = 0;
        if (!ParseDecimal(line, At, Value))
            Fault(At, "the length in decimal");
        At = SkipBlanks(line, At);
        if (At == line.size() || line[At] != ';')
            Fault(At, "';' after the length");
        // Found is an index from 0 and the column counts from 1. A later length line replaces an
        // earlier one, as Stated keeps only the last.
        Stated(LengthName, Value, number, Found + 1);
    }
    void CheckEnded(std::int64_t) override {
        // The cases need no break because Fault raises and does not return; End then sets the
        // fault's line to the one after the last.
        switch (Phase) {
        case TPhase::Before:
            Fault(0, "an array 'unsigned char NAME[] = {' (the text ends without it)");
        case TPhase::Opening:
            Fault(0, "'{' or '\"' beginning the data (the text ends without it)");
        case TPhase::Array:
            Fault(0, "'};' ending the array (the text ends without it)");
        case TPhase::Strings:
            Fault(0, "';' ending the string literals (the text ends without it)");
        case TPhase::After:
            break;
        }
    }

    TPhase Phase = TPhase::Before;
};

} // namespace

// FormatReaders.cpp declares this function itself, so a change of signature must be made there
// too. The reader keeps a reference to bytes, which must outlive it.
std::unique_ptr<TFormatReader> CFormatReader(TDecodedBytes& bytes) {
    return std::make_unique<TCReader>(bytes);
}

} // namespace dblist
