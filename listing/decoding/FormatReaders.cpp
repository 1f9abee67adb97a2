#include "FormatReaders.h"

#include "ByteParsers.h"
#include "ReaderWords.h"
#include "SpelledReaders.h"
#include "WrittenLines.h"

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

    std::size_t WrittenData(std::string_view text, std::int64_t& lines) override {
        static constexpr TWrittenLine Written[] = {{"DB ", TWrittenEntries::SuffixHBytes}};
        return Phase == TPhase::Data ? ReadWrittenLines(text, Written, Bytes, lines) : 0;
    }

  private:
    void CheckEnded(std::int64_t) override {}
    TPhase Phase = TPhase::Data;
};

// What tells NASM's module and MASM's apart to their reader.
struct TModuleDialect {
    TNumberSpelling Spelling;
    // Labels end with ':' ("NAME:", "NAME_len: dd N"), and any label ends
    // the data (NASM); or are the line's first word ("NAME DQ ...",
    // "NAME_len DD N"), and the length's ends it (MASM).
    bool ColonLabels;
    // "NAME DB ..." begins the data, as well as "NAME:" alone.
    bool DataOnNamedLine;
    // The data's lines as the module writes them, the most first.
    TWrittenLine Written[2];
    // The refusal of a line amid the data that holds none.
    std::string_view DataLine;
    // The refusal of a text that ends before its data.
    std::string_view NoData;
};

constexpr TModuleDialect NasmDialect{
    .Spelling = TNumberSpelling::Prefix0x,
    .ColonLabels = true,
    .DataOnNamedLine = false,
    .Written = {{"dq ", TWrittenEntries::PrefixQuads}, {"db ", TWrittenEntries::PrefixBytes}},
    .DataLine = "a line 'db 0xFF,...' or 'dq 0x0706050403020100,...'",
    .NoData = "the data's label 'NAME:' (the text ends without it)",
};

constexpr TModuleDialect MasmDialect{
    .Spelling = TNumberSpelling::SuffixH,
    .ColonLabels = false,
    .DataOnNamedLine = true,
    .Written = {{"DQ ", TWrittenEntries::SuffixHQuads}, {"DB ", TWrittenEntries::SuffixHBytes}},
    .DataLine = "a line 'DB 0FFh,...' or 'DQ 00706050403020100h,...'",
    .NoData = "the data's line 'NAME DQ ...' (the text ends without it)",
};

// NASM's and MASM's modules: a preamble up to the data's label, "db"/"dq"
// lines (in either case), and from "align", "NAME_end:" or the length's
// label on the end, where "dd N" after the length's label states the
// length. Other labels alone amid the data, more names of its start, are
// passed over.
class TModuleReader final : public TFormatReader {
  public:
    TModuleReader(TDecodedBytes& bytes, const TModuleDialect& dialect)
        : TFormatReader(bytes), Dialect(dialect) {}
    void Line(std::string_view line, std::int64_t number) override {
        std::size_t At = SkipBlanks(line, 0);
        if (RestIsBlank(line, At))
            return;
        const std::size_t Start = At;
        const std::string_view First = Word(line, At);
        if (Phase == TPhase::Before)
            return Preamble(line, First, At);
        if (Phase == TPhase::Data) {
            if (const std::size_t Size = EntryBytes(First)) {
                ParseNumberList(line, At, Dialect.Spelling, Size, true, Bytes);
                return;
            }
            // Other names of the data's start come before its end's.
            if (const std::string_view Label = LabelAlone(line);
                !Label.empty() && Label != Name + "_end")
                return;
            const bool LabelEnds = Dialect.ColonLabels
                                       ? At < line.size() && line[At] == ':'
                                       : First == Name + "_len" || First == Name + "_end";
            if (!SameWord(First, "align") && !LabelEnds)
                Fault(Start, std::string(Dialect.DataLine));
            Phase = TPhase::After;
        }
        std::size_t Next = At;
        if (Dialect.ColonLabels) {
            if (At == line.size() || line[At] != ':')
                return;
            ++Next;
        }
        Next = SkipBlanks(line, Next);
        if (SameWord(Word(line, Next), "dd")) {
            std::int64_t Length = 0;
            StatedNumber(line, Next, Length);
            Stated(First, Length, number, Start + 1);
        }
    }
    std::size_t WrittenData(std::string_view text, std::int64_t& lines) override {
        return Phase == TPhase::Data ? ReadWrittenLines(text, Dialect.Written, Bytes, lines) : 0;
    }

  private:
    // Bytes an entry of a data line beginning with word holds; 0 for
    // another word.
    static std::size_t EntryBytes(std::string_view word) {
        return SameWord(word, "db") ? 1 : SameWord(word, "dq") ? 8 : 0;
    }
    // Up to "NAME:" alone, or where the dialect has it "NAME DB ...".
    void Preamble(std::string_view line, std::string_view first, std::size_t at) {
        if (const std::string_view Label = LabelAlone(line); !Label.empty()) {
            Named(Label);
            Phase = TPhase::Data;
            return;
        }
        if (!Dialect.DataOnNamedLine)
            return;
        std::size_t Next = SkipBlanks(line, at);
        if (const std::size_t Size = EntryBytes(Word(line, Next))) {
            Named(first);
            Phase = TPhase::Data;
            ParseNumberList(line, Next, Dialect.Spelling, Size, true, Bytes);
        }
    }
    void CheckEnded(std::int64_t) override {
        if (Phase == TPhase::Before)
            Fault(0, std::string(Dialect.NoData));
    }
    const TModuleDialect& Dialect;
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

    std::size_t WrittenData(std::string_view text, std::int64_t& lines) override {
        static constexpr TWrittenLine Written[] = {{"\t.ascii \"", TWrittenEntries::OctalEscapes}};
        return Phase == TPhase::Data ? ReadWrittenLines(text, Written, Bytes, lines) : 0;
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

std::unique_ptr<TFormatReader> FormatReader(TOutputFormat format, const TUserSpelling& spelling,
                                            TDecodedBytes& bytes) {
    switch (format) {
    case TOutputFormat::Db:
        return std::make_unique<TDbReader>(bytes);
    case TOutputFormat::Nasm:
        return std::make_unique<TModuleReader>(bytes, NasmDialect);
    case TOutputFormat::Masm:
        return std::make_unique<TModuleReader>(bytes, MasmDialect);
    case TOutputFormat::Gas:
        return std::make_unique<TGasReader>(bytes);
    case TOutputFormat::C:
        return CFormatReader(bytes);
    case TOutputFormat::Lines:
        return UserLinesReader(spelling, bytes);
    case TOutputFormat::Ca65:
        return Ca65Reader(bytes);
    case TOutputFormat::Z80asm:
        return Z80asmReader(bytes);
    case TOutputFormat::Object:
        break;
    }
    return nullptr;
}

} // namespace dblist
