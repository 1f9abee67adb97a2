#include "FormatReaders.h"

#include "ByteParsers.h"
#include "ReaderWords.h"

namespace dblist {
using namespace reading;
namespace {

enum class TPhase { Before, Data, After };

// The DB listing: comment lines (the header), empty lines, "[NAME] DB"
// lines, and after them "NAME_len EQU N".
class TDbReader final : public TFormatReader {
  public:
    using TFormatReader::TFormatReader;
    void Line(std::string_view line, std::int64_t number) override {
        std::size_t At = SkipBlanks(line, 0);
        if (RestIsBlank(line, At))
            return;
        if (Phase == TPhase::After)
            Fault(At, "nothing after the length's EQU line");
        const std::size_t Start = At;
        const std::string_view First = Word(line, At);
        if (SameWord(First, "DB")) {
            ParseNumberList(line, At, TNumberSpelling::SuffixH, 1, true, Bytes);
            return;
        }
        if (First.empty())
            Fault(Start, "a line 'DB 0FFh,...'");
        if (At < line.size() && line[At] == ':' && RestIsBlank(line, At + 1)) {
            Named(First);
            return;
        }
        At = SkipBlanks(line, At);
        const std::string_view Second = Word(line, At);
        if (SameWord(Second, "DB")) {
            Named(First);
            ParseNumberList(line, At, TNumberSpelling::SuffixH, 1, true, Bytes);
        } else if (SameWord(Second, "EQU")) {
            std::int64_t Length = 0;
            StatedNumber(line, At, Length);
            Stated(First, Length, number, Start + 1);
            Phase = TPhase::After;
        } else
            Fault(Start, "a line 'DB 0FFh,...'");
    }

  private:
    void CheckEnded(std::int64_t) override {}
    TPhase Phase = TPhase::Data;
};

// NASM's module: its preamble up to "NAME:", "db"/"dq" lines, and from
// "NAME_end:" or "align" on its end, where "NAME_len: dd N" states the length.
class TNasmReader final : public TFormatReader {
  public:
    using TFormatReader::TFormatReader;
    void Line(std::string_view line, std::int64_t number) override {
        if (Phase == TPhase::Before) {
            const std::string_view Label = LabelAlone(line);
            if (!Label.empty()) {
                Named(Label);
                Phase = TPhase::Data;
            }
            return;
        }
        std::size_t At = SkipBlanks(line, 0);
        if (RestIsBlank(line, At))
            return;
        const std::size_t Start = At;
        const std::string_view First = Word(line, At);
        if (Phase == TPhase::Data) {
            if (SameWord(First, "db") || SameWord(First, "dq")) {
                ParseNumberList(line, At, TNumberSpelling::Prefix0x, SameWord(First, "db") ? 1 : 8,
                                true, Bytes);
                return;
            }
            // Other names of the data's start come before its end's.
            if (const std::string_view Label = LabelAlone(line);
                !Label.empty() && Label != Name + "_end")
                return;
            if (!SameWord(First, "align") && !(At < line.size() && line[At] == ':'))
                Fault(Start, "a line 'db 0xFF,...' or 'dq 0x0706050403020100,...'");
            Phase = TPhase::After;
        }
        if (At < line.size() && line[At] == ':') {
            std::size_t Next = SkipBlanks(line, At + 1);
            if (SameWord(Word(line, Next), "dd")) {
                std::int64_t Length = 0;
                StatedNumber(line, Next, Length);
                Stated(First, Length, number, Start + 1);
            }
        }
    }

  private:
    void CheckEnded(std::int64_t) override {
        if (Phase == TPhase::Before)
            Fault(0, "the data's label 'NAME:' (the text ends without it)");
    }
    TPhase Phase = TPhase::Before;
};

// MASM's module: its preamble up to "NAME DQ", "NAME DB" or "NAME:", "DQ"
// and "DB" lines, and from "NAME_end:" or "ALIGN" on its end, where "NAME_len DD N" states
// the length.
class TMasmReader final : public TFormatReader {
  public:
    using TFormatReader::TFormatReader;
    void Line(std::string_view line, std::int64_t number) override {
        std::size_t At = SkipBlanks(line, 0);
        if (RestIsBlank(line, At))
            return;
        const std::size_t Start = At;
        const std::string_view First = Word(line, At);
        if (Phase == TPhase::Before) {
            if (!LabelAlone(line).empty()) {
                Named(LabelAlone(line));
                Phase = TPhase::Data;
                return;
            }
            std::size_t Next = SkipBlanks(line, At);
            const std::string_view Second = Word(line, Next);
            if (SameWord(Second, "DB") || SameWord(Second, "DQ")) {
                Named(First);
                Phase = TPhase::Data;
                ParseNumberList(line, Next, TNumberSpelling::SuffixH,
                                SameWord(Second, "DB") ? 1 : 8, true, Bytes);
            }
            return;
        }
        if (Phase == TPhase::Data) {
            if (SameWord(First, "DB") || SameWord(First, "DQ")) {
                ParseNumberList(line, At, TNumberSpelling::SuffixH, SameWord(First, "DB") ? 1 : 8,
                                true, Bytes);
                return;
            }
            // Other names of the data's start come before its end's.
            if (const std::string_view Label = LabelAlone(line);
                !Label.empty() && Label != Name + "_end")
                return;
            if (!SameWord(First, "ALIGN") && First != Name + "_len" && First != Name + "_end")
                Fault(Start, "a line 'DB 0FFh,...' or 'DQ 00706050403020100h,...'");
            Phase = TPhase::After;
        }
        std::size_t Next = SkipBlanks(line, At);
        if (SameWord(Word(line, Next), "DD")) {
            std::int64_t Length = 0;
            StatedNumber(line, Next, Length);
            Stated(First, Length, number, Start + 1);
        }
    }

  private:
    void CheckEnded(std::int64_t) override {
        if (Phase == TPhase::Before)
            Fault(0, "the data's line 'NAME DQ ...' (the text ends without it)");
    }
    TPhase Phase = TPhase::Before;
};

// GNU as's module: its directives up to "NAME:", ".ascii" strings (or the
// ".byte 0" of an empty source), and from the next directive on its end,
// where ".long N" after "NAME_len:" states the length.
class TGasReader final : public TFormatReader {
  public:
    using TFormatReader::TFormatReader;
    void Line(std::string_view line, std::int64_t number) override {
        const std::string_view Label = LabelAlone(line);
        if (Phase == TPhase::Before) {
            if (!Label.empty()) {
                Named(Label);
                Phase = TPhase::Data;
            }
            return;
        }
        std::size_t At = SkipBlanks(line, 0);
        if (RestIsBlank(line, At, false))
            return;
        const std::size_t Start = At;
        const std::string_view First = Word(line, At);
        if (Phase == TPhase::Data) {
            if (First == ".ascii") {
                for (At = ParseQuoted(line, SkipBlanks(line, At), false, Bytes);;) {
                    At = SkipBlanks(line, At);
                    if (At == line.size())
                        return;
                    if (line[At] != ',')
                        Fault(At, "',' or the end of the line");
                    At = ParseQuoted(line, SkipBlanks(line, At + 1), false, Bytes);
                }
            }
            if (First == ".byte") {
                ReadBytes(line, At);
                return;
            }
            if (First.empty() || First[0] != '.')
                Fault(Start, "a line '.ascii \"\\000...\"'");
            Phase = TPhase::After;
        }
        if (!Label.empty())
            LengthLabel = Label;
        else if (First == ".long" && !LengthLabel.empty()) {
            std::int64_t Length = 0;
            StatedNumber(line, At, Length);
            Stated(LengthLabel, Length, number, Start + 1);
            LengthLabel.clear();
        }
    }

  private:
    // ".byte N, ..." in decimal.
    void ReadBytes(std::string_view line, std::size_t at) {
        for (;;) {
            at = SkipBlanks(line, at);
            std::int64_t Value = 0;
            const std::size_t Start = at;
            if (!ParseDecimal(line, at, Value) || Value > 0xFF)
                Fault(Start, "a byte from 0 to 255");
            Bytes.Put(static_cast<std::uint8_t>(Value));
            at = SkipBlanks(line, at);
            if (at == line.size())
                return;
            if (line[at] != ',')
                Fault(at, "',' or the end of the line");
            ++at;
        }
    }
    void CheckEnded(std::int64_t) override {
        if (Phase == TPhase::Before)
            Fault(0, "the data's label 'NAME:' (the text ends without it)");
    }
    TPhase Phase = TPhase::Before;
    std::string LengthLabel;
};

} // namespace

void TFormatReader::Stated(std::string_view lengthName, std::int64_t length, std::int64_t number,
                           std::size_t column) {
    if (lengthName != Name + "_len")
        throw TDataFault{column, "'" + Name + "_len', the length of '" + Name + "'", number};
    StatedLength = length;
    StatedLine = number;
    StatedColumn = column;
}

void TFormatReader::End(std::int64_t lastLine) {
    try {
        CheckEnded(lastLine);
    } catch (TDataFault& Fault) {
        Fault.Line = lastLine + 1;
        throw;
    }
    if (!StatedLength || *StatedLength == Bytes.Count())
        return;
    if (*StatedLength + 1 == Bytes.Count() && Bytes.DropLastZero())
        return;
    throw TDataFault{StatedColumn,
                     "the length the data holds, " + std::to_string(Bytes.Count()) + ", not " +
                         std::to_string(*StatedLength),
                     StatedLine};
}

std::unique_ptr<TFormatReader> CFormatReader(TDecodedBytes& bytes);

std::unique_ptr<TFormatReader> FormatReader(TOutputFormat format, TDecodedBytes& bytes) {
    switch (format) {
    case TOutputFormat::Db:
        return std::make_unique<TDbReader>(bytes);
    case TOutputFormat::Nasm:
        return std::make_unique<TNasmReader>(bytes);
    case TOutputFormat::Masm:
        return std::make_unique<TMasmReader>(bytes);
    case TOutputFormat::Gas:
        return std::make_unique<TGasReader>(bytes);
    case TOutputFormat::C:
        return CFormatReader(bytes);
    case TOutputFormat::Object:
        break;
    }
    return nullptr;
}

} // namespace dblist
