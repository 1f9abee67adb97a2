/*
 * Reads bytes back from lines made of a fixed start, entries of prefix, digits and suffix, and a
 * fixed end. TSpelledLines takes one such line apart, while two readers decide which lines hold
 * data: one by counting the lines before and after them, the other by moving through phases from
 * the label to the stated length. Both need the lines in order and the check at the end after the
 * last of them. Text that does not fit is thrown as a TDataFault with its column.
 */
#include "SpelledReaders.h"

#include "ModuleLines.h"
#include "ReaderWords.h"

#include <deque>

namespace dblist {
using namespace reading;
namespace {

// 99 lies above every base used here, so the caller's one test against Base refuses both a
// character that is no digit and a digit too large, such as '8' in octal. Setting bit 0x20 folds
// case: 'F' becomes 'f' and gives 15.
unsigned DigitValue(char c) {
    if (c >= '0' && c <= '9')
        return unsigned(c - '0');
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
        return unsigned((c | 0x20) - 'a' + 10);
    return 99;
}

// One data line of a spelling: its start, entries of the byte form
// separated as it says, and its end, less the line break.
class TSpelledLines {
  public:
    explicit TSpelledLines(const TUserSpelling& spelling)
        : Start(spelling.LineStart), Separator(spelling.Separator), End(spelling.LineEnd),
          Form(ReadByteForm(spelling.Byte)),
          Base(Form.Digits == TLineDigits::Hex || Form.Digits == TLineDigits::ShortHex       ? 16
               : Form.Digits == TLineDigits::Octal || Form.Digits == TLineDigits::ShortOctal ? 8
                                                                                             : 10) {
        // The line reader takes the break off: CR LF or LF.
        if (End.ends_with('\n'))
            End.pop_back();
        // Tested after the '\n' is gone, so that an end of ",\r\n" is left as ",".
        if (End.ends_with('\r'))
            End.pop_back();
        Expected = "a line '" + Start + Form.Prefix + "N" + Form.Suffix + Separator + "...'";
    }

    bool Begins(std::string_view line) const { return line.starts_with(Start); }

    // Each byte is put as soon as its digits are read, so those before a fault on the same line
    // have already gone to bytes. A line needs at least one entry: its start alone is a fault.
    void Read(std::string_view line, TDecodedBytes& bytes) const {
        if (!Begins(line))
            Fault(0, Expected);
        for (std::size_t At = Start.size();;) {
            if (!line.substr(At).starts_with(Form.Prefix))
                Fault(At, "'" + Form.Prefix + "' before a byte");
            At += Form.Prefix.size();
            const std::size_t First = At;
            unsigned Value = 0;
            const std::size_t Most = MostDigits(Form.Digits);
            while (At < line.size() && At - First < Most && DigitValue(line[At]) < Base)
                Value = Value * Base + DigitValue(line[At++]);
            // The loop above stops at Most digits without looking further, so a surplus digit is
            // left for the suffix, end or separator test to refuse. Where three decimal digits are
            // allowed, "256" is read whole and refused here for its value.
            if (At == First || Value > 0xFF ||
                (DigitsOfOneWidth(Form.Digits) && At - First != Most))
                Fault(First, "a byte of " +
                                 std::string(DigitsOfOneWidth(Form.Digits)
                                                 ? std::to_string(Most) + " digits"
                                                 : "at most " + std::to_string(Most) + " digits") +
                                 " from 0 to 255");
            bytes.Put(static_cast<std::uint8_t>(Value));
            if (!line.substr(At).starts_with(Form.Suffix))
                Fault(At, "'" + Form.Suffix + "' after a byte");
            At += Form.Suffix.size();
            // The end must match the whole rest of the line and is tried before the separator, so
            // both may be ",": in "$01,$02," the rest at the first comma is ",$02,", a separator,
            // and at the last only ",", the end.
            if (line.substr(At) == End)
                return;
            if (!line.substr(At).starts_with(Separator))
                Fault(At, "'" + Separator + "' or the line's end '" + End + "'");
            At += Separator.size();
        }
    }

  private:
    std::string Start, Separator, End, Expected;
    // Must stay declared before Base, whose initialiser reads it: members are initialised in the
    // order of their declaration.
    TByteForm Form;
    unsigned Base;
};

// An unfinished last line counts too: "a\nb" and "a\nb\n" are both 2 lines, and an empty text is
// 0.
std::size_t LinesOf(std::string_view text) {
    std::size_t Lines = 0;
    for (const char c : text)
        Lines += c == '\n' ? 1 : 0;
    return Lines + (text.empty() || text.ends_with('\n') ? 0 : 1);
}

class TUserLinesReader final : public TFormatReader {
  public:
    TUserLinesReader(const TUserSpelling& spelling, TDecodedBytes& bytes)
        : TFormatReader(bytes), Lines(spelling), BeforeLines(LinesOf(spelling.Before)),
          AfterLines(LinesOf(spelling.After)) {}

    // The last AfterLines lines are held back until the text ends.
    void Line(std::string_view line, std::int64_t number) override {
        if (Skipped < BeforeLines) {
            ++Skipped;
            return;
        }
        if (AfterLines == 0) {
            ReadAt(line, number);
            return;
        }
        Held.emplace_back(std::string(line), number);
        if (Held.size() > AfterLines) {
            ReadAt(Held.front().first, Held.front().second);
            Held.pop_front();
        }
    }

  private:
    void ReadAt(std::string_view line, std::int64_t number) {
        try {
            Lines.Read(line, Bytes);
        } catch (TDataFault& Fault) {
            // A held line is read while a later one is current, so the fault must carry its own
            // number; DecodeListing puts in the current line only where this is 0.
            Fault.Line = number;
            throw;
        }
    }
    void CheckEnded(std::int64_t) override {
        // Exactly the lines before and after, with none between them, pass as a listing of no
        // bytes.
        if (Skipped < BeforeLines || Held.size() < AfterLines)
            Fault(0, "the text before and after the lines (the text ends without it)");
    }

    TSpelledLines Lines;
    std::size_t BeforeLines, AfterLines, Skipped = 0;
    std::deque<std::pair<std::string, std::int64_t>> Held;
};

// The phases only move forward. Data may go straight to After, since the end label is optional;
// DataEnded accepts the length alone, and After nothing but blank lines and comments.
enum class TPhase { Before, Data, DataEnded, After };

// A module of spelled lines: its text up to "NAME:", the lines, "NAME_end:"
// if given, and the length after them, "NAME_len = N" (ca65) or
// "NAME_len: equ N" (z80asm).
class TModuleLinesReader final : public TFormatReader {
  public:
    TModuleLinesReader(const TUserSpelling& spelling, TDecodedBytes& bytes)
        : TFormatReader(bytes), Lines(spelling) {}

    void Line(std::string_view line, std::int64_t number) override {
        if (Phase == TPhase::Before) {
            // Everything up to the first label alone on its line is passed over unchecked; that
            // label gives the name the end label is matched with.
            if (const std::string_view Label = LabelAlone(line); !Label.empty()) {
                Named(Label);
                Phase = TPhase::Data;
            }
            return;
        }
        std::size_t At = SkipBlanks(line, 0);
        if (RestIsBlank(line, At))
            return;
        if (Phase == TPhase::Data && Lines.Begins(line)) {
            Lines.Read(line, Bytes);
            return;
        }
        if (Phase == TPhase::Data && LabelAlone(line) == Name + "_end") {
            Phase = TPhase::DataEnded;
            return;
        }
        if (Phase == TPhase::After)
            Fault(At, "nothing after the length");
        const std::size_t Start = At;
        const std::string_view First = Word(line, At);
        if (At < line.size() && line[At] == ':')
            ++At;
        At = SkipBlanks(line, At);
        // Number ends up just past '=' or "equ". In "data_len: equ 16" the name ends at 8, the
        // colon and blank lead to 10, and the Word call in the test below moves Number to 13, from
        // where the length is read.
        std::size_t Number = At;
        const bool Equals = At < line.size() && line[At] == '=';
        if (Equals)
            ++Number;
        if (First.empty() || (!Equals && !SameWord(Word(line, Number), "equ")))
            Fault(Start, Phase == TPhase::DataEnded ? "the length 'NAME_len = N' after 'NAME_end:'"
                                                    : "a data line or 'NAME_len = N'");
        std::int64_t Length = 0;
        StatedNumber(line, Number, Length);
        Stated(First, Length, number, Start + 1);
        Phase = TPhase::After;
    }

  private:
    void CheckEnded(std::int64_t) override {
        if (Phase == TPhase::Before)
            Fault(0, "the data's label 'NAME:' (the text ends without it)");
    }
    TSpelledLines Lines;
    TPhase Phase = TPhase::Before;
};

} // namespace

std::unique_ptr<TFormatReader> UserLinesReader(const TUserSpelling& spelling,
                                               TDecodedBytes& bytes) {
    return std::make_unique<TUserLinesReader>(spelling, bytes);
}

// One reader serves both modules, as it accepts the length with '=' or "equ"; only the spelling of
// the data lines differs.
std::unique_ptr<TFormatReader> Ca65Reader(TDecodedBytes& bytes) {
    return std::make_unique<TModuleLinesReader>(Ca65Lines, bytes);
}

std::unique_ptr<TFormatReader> Z80asmReader(TDecodedBytes& bytes) {
    return std::make_unique<TModuleLinesReader>(Z80asmLines, bytes);
}

} // namespace dblist
