// The data lines read many at once, as dblist writes them, against each
// reader's careful reading of the same line: every line of each shape, and
// thousands spelt a character or two otherwise, are either left to the
// careful reading or read at once into the very bytes it gives. A line read
// at once is never one the careful reading refuses, so the place a listing
// is refused at stays exact.
#include "DecodedBytes.h"
#include "FormatReaders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace dblist::test {
namespace {

using TBytes = std::vector<std::uint8_t>;

// A reader of format amid its data, after the lines of preamble.
struct TReaderAmidData {
    TReaderAmidData(TOutputFormat format, const std::vector<std::string>& preamble)
        : Bytes([this](std::span<const std::uint8_t> piece) {
              Out.insert(Out.end(), piece.begin(), piece.end());
          }),
          Reader(FormatReader(format, {}, Bytes)) {
        for (const std::string& Line : preamble)
            Reader->Line(Line, ++Lines);
        Bytes.Flush();
        Out.clear();
    }
    TBytes Out;
    TDecodedBytes Bytes;
    std::unique_ptr<TFormatReader> Reader;
    std::int64_t Lines = 0;
};

struct TShape {
    const char* What;
    TOutputFormat Format;
    std::vector<std::string> Preamble;
    // A line as dblist (or xxd -i) writes it.
    std::string Written;
};

const std::vector<TShape>& Shapes() {
    static const std::vector<TShape> Shapes = {
        {"DB listing", TOutputFormat::Db, {}, "DB 0FFh,012h,0A0h,009h"},
        {"NASM db", TOutputFormat::Nasm, {"d:"}, "db 0xFF,0x12,0xa0"},
        {"NASM dq", TOutputFormat::Nasm, {"d:"}, "dq 0x0706050403020100,0xFFEEDDCCBBAA9988"},
        {"MASM DB", TOutputFormat::Masm, {"d:"}, "DB 0FFh,012h,0A0h"},
        {"MASM DQ", TOutputFormat::Masm, {"d:"}, "DQ 00706050403020100h,0FFEEDDCCBBAA9988h"},
        {"GNU as", TOutputFormat::Gas, {"d:"}, "\t.ascii \"\\000\\377\\101\\042\""},
        {"C array", TOutputFormat::C, {"unsigned char d[] = {"}, "  0xff, 0x12, 0xa0,"},
        {"C array's last line", TOutputFormat::C, {"unsigned char d[] = {"}, "  0xff, 0x12"},
        {"C strings",
         TOutputFormat::C,
         {"unsigned char d[] =", "  \"\""},
         "  \"\\xff\\x12\\xA0\\x09\""},
    };
    return Shapes;
}

// What the careful reading makes of line: its bytes, or nothing where it
// refuses it.
std::optional<TBytes> ReadWithCare(const TShape& shape, const std::string& line) {
    TReaderAmidData Reader(shape.Format, shape.Preamble);
    try {
        Reader.Reader->Line(line, Reader.Lines + 1);
    } catch (const TDataFault&) {
        return std::nullopt;
    }
    Reader.Bytes.Flush();
    return Reader.Out;
}

// What the reading at once makes of line followed by lineBreak: its bytes
// when it takes the line whole, nothing when it leaves it.
std::optional<TBytes> ReadAtOnce(const TShape& shape, const std::string& line,
                                 const std::string& lineBreak) {
    TReaderAmidData Reader(shape.Format, shape.Preamble);
    const std::string Text = line + lineBreak;
    std::int64_t Lines = 0;
    const std::size_t Taken = Reader.Reader->WrittenData(Text, Lines);
    Reader.Bytes.Flush();
    if (Taken == 0) {
        EXPECT_EQ(Lines, 0) << shape.What;
        EXPECT_TRUE(Reader.Out.empty()) << shape.What << ": bytes of a line left";
        return std::nullopt;
    }
    EXPECT_EQ(Taken, Text.size()) << shape.What << ": a line taken in part";
    EXPECT_EQ(Lines, 1) << shape.What;
    return Reader.Out;
}

// Where a line is read at once, the careful reading gives the same bytes.
void ExpectSameReading(const TShape& shape, const std::string& line) {
    for (const char* Break : {"\n", "\r\n"}) {
        const std::optional<TBytes> AtOnce = ReadAtOnce(shape, line, Break);
        if (!AtOnce)
            continue;
        // The line as the line reader hands it on, without CR LF or LF.
        std::string Handed = line + Break;
        Handed.pop_back();
        if (!Handed.empty() && Handed.back() == '\r')
            Handed.pop_back();
        const std::optional<TBytes> WithCare = ReadWithCare(shape, Handed);
        ASSERT_TRUE(WithCare.has_value())
            << shape.What << ": read at once, refused with care: '" << Handed << "'";
        ASSERT_EQ(*AtOnce, *WithCare) << shape.What << ": '" << Handed << "'";
    }
}

// The characters a mutation puts in: the ones the shapes are made of, and
// their neighbours in the grammars.
constexpr std::string_view Alphabet = "0179aAfFgGhHxX,; \t\\\"'\r}{";

TEST(DecodeWrittenLinesTest, EveryShapeAsWrittenIsReadAtOnceIntoTheBytesReadWithCare) {
    for (const TShape& Shape : Shapes())
        for (const char* Break : {"\n", "\r\n"}) {
            const std::optional<TBytes> AtOnce = ReadAtOnce(Shape, Shape.Written, Break);
            ASSERT_TRUE(AtOnce.has_value()) << Shape.What << ": not read at once";
            EXPECT_EQ(AtOnce, ReadWithCare(Shape, Shape.Written)) << Shape.What;
        }
    // Many lines at once, up to the first that is spelt otherwise.
    const TShape& Db = Shapes()[0];
    TReaderAmidData Reader(Db.Format, Db.Preamble);
    const std::string Text = Db.Written + "\r\n" + Db.Written + "\n" + "DB 001h ; x\r\n";
    std::int64_t Lines = 0;
    EXPECT_EQ(Reader.Reader->WrittenData(Text, Lines), 2 * Db.Written.size() + 3);
    EXPECT_EQ(Lines, 2);
}

TEST(DecodeWrittenLinesTest, ALineSpeltOtherwiseIsLeftOrReadAsTheCarefulReadingReadsIt) {
    for (const TShape& Shape : Shapes()) {
        const std::string& Line = Shape.Written;
        for (std::size_t At = 0; At <= Line.size(); ++At) {
            if (At < Line.size())
                ExpectSameReading(Shape, Line.substr(0, At) + Line.substr(At + 1));
            ExpectSameReading(Shape, Line.substr(0, At));
            for (const char Char : Alphabet) {
                ExpectSameReading(Shape, Line.substr(0, At) + Char + Line.substr(At));
                if (At < Line.size()) {
                    std::string Changed = Line;
                    Changed[At] = Char;
                    ExpectSameReading(Shape, Changed);
                }
            }
            if (testing::Test::HasFatalFailure())
                return;
        }
        // Two changes at once, at random places.
        std::mt19937 Random(static_cast<std::uint32_t>(Line.size()));
        for (int Round = 0; Round < 4000; ++Round) {
            std::string Changed = Line;
            for (int Change = 0; Change < 2; ++Change) {
                const std::size_t At = Random() % (Changed.size() + 1);
                const char Char = Alphabet[Random() % Alphabet.size()];
                switch (Random() % 3) {
                case 0:
                    Changed.insert(At, 1, Char);
                    break;
                case 1:
                    if (At < Changed.size())
                        Changed[At] = Char;
                    break;
                default:
                    if (At < Changed.size())
                        Changed.erase(At, 1);
                }
            }
            ExpectSameReading(Shape, Changed);
            if (testing::Test::HasFatalFailure())
                return;
        }
    }
}

} // namespace
} // namespace dblist::test
