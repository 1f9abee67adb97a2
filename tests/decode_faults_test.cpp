// Listings that are not what a format writes: each is refused at the file,
// line and column of the first thing that is not a byte, saying what was
// expected there; and the check of a listing against its source tells the
// three ways it may stand.
#include "EInOutError.h"
#include "ListingCheck.h"
#include "ListingDecoder.h"
#include "TestSupport.h"

#include <optional>

namespace dblist::test {
namespace {

// Feeds small handmade listings to DecodeListing, and larger generated ones to CheckListing. In
// the two table tests a case is written to a scratch file, opened as a source and decoded, with
// the bytes collected by a callback; a refusal arrives as an EInOutError whose FileName carries
// the line and column and whose text says what was expected. The check tests instead write a true
// listing first, change the source, the options or the listing, and look at the outcome returned.
class DecodeFaultsTest : public TScratchTest {};

struct TDamage {
    const char* What;
    // Empty lets the decoder tell the format from the text; a value makes it read the text as that
    // format.
    std::optional<TOutputFormat> Format;
    std::string Text;
    // "LINE:COLUMN" and a part of what the message says was expected.
    const char* Place;
    // Looked for anywhere in the message, so a telling part is enough.
    const char* Expected;
};

TEST_F(DecodeFaultsTest, ADamagedListingIsRefusedWhereItStopsHoldingBytes) {
    const std::string Header = ";;Source File: a.bin Generate Date: 06/15/26 08:29:41\r\n\r\n";
    const std::string Nasm = "%ifidn __OUTPUT_FORMAT__, elf64\nsection .rodata\n%endif\n"
                             "global d, d_len\nd:\n";
    const std::string Masm = "IFNDEF RAX\nENDIF\nCONST SEGMENT ALIGN(16)\n";
    const std::string Gas = "\t.section .rodata\nd:\n";
    const std::string C = "unsigned char d[] = {\n";
    const std::string Ca65 = "; a.bin\n.export d, d_len\n.segment \"RODATA\"\nd:\n";
    // Where a fault is placed depends on the format. For "0G1h" in db it is the bad digit itself,
    // column 10; for "$0G" in ca65 and "0x0g" in lines it is the first of the two digits, columns
    // 13 and 14. A number or escape past a byte is placed at its start. For a missing comma, db
    // and C point at the next number, past the space, while z80asm and lines point at the space. A
    // wrong length is placed at its name, which in C is column 14, after "unsigned int ".
    const TDamage Damages[] = {
        {"a bad hex digit", {}, Header + "DB 000h,0G1h,002h", "3:10", "hexadecimal digit"},
        {"a missing comma", {}, Header + "DB 000h 001h", "3:9", "','"},
        {"a truncated line", {}, Header + "DB 000h,001h,0", "3:15", "hexadecimal digit"},
        {"a number past a byte", {}, Header + "DB 000h,100h", "3:9", "a byte"},
        {"text in the middle", {}, Header + "DB 000h\r\nhello there\r\nDB 001h", "4:1", "DB 0FFh"},
        {"a wrong length",
         {},
         Header + "d DB 000h,001h\r\nd_len EQU 3\r\n",
         "4:1",
         "holds, 2, not 3"},
        {"a length of another name", {}, Header + "d DB 000h\r\ne_len EQU 1\r\n", "4:1", "d_len"},
        {"NASM: a bad digit in a number",
         {},
         Nasm + "dq 0x07060504030201G0\n",
         "6:20",
         "hexadecimal digit"},
        {"NASM: a line of something else", {}, Nasm + "db 0x01\nmov eax, 1\n", "7:1", "'db 0xFF"},
        {"NASM: a wrong length",
         {},
         Nasm + "db 0x01\nalign 4, db 0\nd_len: dd 2\n",
         "8:1",
         "holds, 1, not 2"},
        {"NASM: no data label", TOutputFormat::Nasm, "section .rodata\n", "2:1", "label"},
        {"MASM: a missing h", {}, Masm + "d DB 000h,001\nALIGN 4\n", "4:14", "'h'"},
        {"GNU as: an unended string", {}, Gas + "\t.ascii \"\\000\\001\n", "3:18", "'\"'"},
        {"GNU as: an escape past a byte", {}, Gas + "\t.ascii \"\\477\"\n", "3:10", "\\377"},
        {"ca65: a bad digit", {}, Ca65 + "\t.byte $00,$0G\n", "5:13", "2 digits"},
        {"ca65: a wrong length", {}, Ca65 + "\t.byte $00\nd_len = 2\n", "6:1", "holds, 1, not 2"},
        {"ca65: text after the length", {}, Ca65 + "d_len = 0\nrts\n", "6:1", "nothing after"},
        {"z80asm: a wrong length", {}, "d:\n\tdefb 0x00\nd_len: equ 3\n", "3:1", "holds, 1, not 3"},
        {"z80asm: a length of another name", {}, "d:\n\tdefb 0x00\ne_len: equ 1\n", "3:1", "d_len"},
        {"z80asm: a missing comma", {}, "d:\n\tdefb 0x00 0x01\n", "2:11", "','"},
        {"z80asm: data after its end",
         {},
         "d:\n\tdefb 0x00\nd_end:\n\tdefb 0x01\n",
         "4:2",
         "the length 'NAME_len = N' after 'NAME_end:'"},
        {"lines: a bad digit", {}, ".byte 0x00,0x0g\n", "1:14", "a byte of 2 digits"},
        {"lines: a missing separator", {}, ".byte 0x00 0x01\n", "1:11", "','"},
        {"lines: a line of something else", {}, ".byte 0x00\nhello\n", "2:1", "a line '.byte "},
        {"C: a missing brace", {}, C + "  0x00, 0x01\nunsigned int d_len = 2;\n", "3:1", "0xFF"},
        {"C: the text ends in the array", {}, C + "  0x00, 0x01\n", "3:1", "'};'"},
        {"C: two numbers without a comma", {}, C + "  0x00 0x01\n};\n", "2:8", "','"},
        {"C: a wrong length",
         {},
         C + "  0x00\n};\nunsigned int d_len = 5;\n",
         "4:14",
         "holds, 1, not 5"},
        {"C: a string's escape past a byte",
         {},
         "unsigned char d[] =\n  \"\\x100\"\n;\n",
         "2:4",
         "\\xff"},
        {"no format shows", {}, "hello\n", "1:1", "-f"},
    };
    for (const TDamage& Damage : Damages) {
        WriteBytes(Path("damaged.txt"), TBytes(Damage.Text.begin(), Damage.Text.end()));
        const auto Listing = HostFileSystem().OpenSource(File("damaged.txt"));
        // Declared outside the try so that the count outlives the exception and can be checked
        // after it.
        std::size_t Handed = 0;
        try {
            DecodeListing(
                *Listing, "damaged.txt", Damage.Format,
                [&Handed](std::span<const std::uint8_t> bytes) { Handed += bytes.size(); });
            // Reached only when DecodeListing returns. It does not end the test, so the remaining
            // cases still run.
            ADD_FAILURE() << Damage.What << ": read without a fault";
        } catch (const EInOutError& Error) {
            // The whole string must match: the name in it is the one passed to DecodeListing, not
            // the path that was opened.
            EXPECT_EQ(Error.FileName(), std::string("damaged.txt:") + Damage.Place)
                << Damage.What << ": " << Error.what();
            EXPECT_NE(std::string(Error.what()).find(Damage.Expected), std::string::npos)
                << Damage.What << ": " << Error.what();
        }
        // A listing this small is refused before any of its bytes go out.
        EXPECT_EQ(Handed, 0U) << Damage.What;
    }
}

// NASM's and MASM's readers differ in their labels alone: MASM's are a
// line's first word and begin the data on its line, NASM's end in ':'.
struct TDialectCase {
    const char* What;
    // Not optional, unlike in TDamage: these texts are read as the named dialect, even where they
    // are written in the other one's style.
    TOutputFormat Format;
    std::string Text;
    // The bytes read, or where the text is refused ("LINE:COLUMN") and part
    // of what was expected there.
    TBytes Bytes;
    // Null means that the text must be read and give Bytes. A refused case sets Expected too,
    // since the handler uses both after testing Place alone.
    const char* Place = nullptr;
    const char* Expected = nullptr;
};

TEST_F(DecodeFaultsTest, EachModuleReaderTakesItsOwnAssemblersLabels) {
    // A NASM text gives nothing until its label: "x db 0x05" before "d:" is skipped and only 0x01
    // is read. In MASM "d DB 005h" is already data, so 0x05 and 0x01 are read and "d_len DD 2"
    // agrees. The last two cases swap or spoil the label; no data is ever found, and the refusal
    // is at 2:1, just past the only line.
    const TDialectCase Cases[] = {
        {"NASM: a named line before the label is the preamble's",
         TOutputFormat::Nasm,
         "x db 0x05\nd:\ndb 0x01\n",
         {0x01}},
        {"MASM: a named line begins the data",
         TOutputFormat::Masm,
         "d DB 005h\nDB 001h\nd_len DD 2\n",
         {0x05, 0x01}},
        {"NASM: the end's label ends the data",
         TOutputFormat::Nasm,
         "d:\ndb 0x01\nd_end:\ndb 0x02\n",
         {0x01}},
        {"NASM: another label alone, one more name of the data, is passed over",
         TOutputFormat::Nasm,
         "d:\ndb 0x01\nother:\ndb 0x02\n",
         {0x01, 0x02}},
        {"MASM: another name amid the data is refused",
         TOutputFormat::Masm,
         "d DB 001h\nother DB 002h\n",
         {},
         "2:1",
         "'DB 0FFh"},
        {"NASM: the length's label ends in ':'",
         TOutputFormat::Nasm,
         "d:\ndb 0x01\nd_len: dd 2\n",
         {},
         "3:1",
         "holds, 1, not 2"},
        {"MASM: the length's label is the first word",
         TOutputFormat::Masm,
         "d DB 001h\nd_len DD 2\n",
         {},
         "2:1",
         "holds, 1, not 2"},
        {"NASM: a text without its label",
         TOutputFormat::Nasm,
         "d DB 001h\n",
         {},
         "2:1",
         "label 'NAME:'"},
        {"MASM: a text without its data line",
         TOutputFormat::Masm,
         "d:: DB 001h\n",
         {},
         "2:1",
         "'NAME DQ ...'"},
    };
    for (const TDialectCase& Case : Cases) {
        WriteBytes(Path("module.asm"), TBytes(Case.Text.begin(), Case.Text.end()));
        const auto Listing = HostFileSystem().OpenSource(File("module.asm"));
        TBytes Read;
        try {
            DecodeListing(*Listing, "module.asm", Case.Format,
                          [&Read](std::span<const std::uint8_t> bytes) {
                              // Appends, so that the order is kept however many pieces the bytes
                              // come in.
                              Read.insert(Read.end(), bytes.begin(), bytes.end());
                          });
            EXPECT_EQ(Case.Place, nullptr) << Case.What << ": read without a fault";
            EXPECT_EQ(Read, Case.Bytes) << Case.What;
        } catch (const EInOutError& Error) {
            // ASSERT rather than EXPECT: going on with a null Place would add a null pointer to a
            // std::string.
            ASSERT_NE(Case.Place, nullptr) << Case.What << ": " << Error.what();
            EXPECT_EQ(Error.FileName(), std::string("module.asm:") + Case.Place)
                << Case.What << ": " << Error.what();
            EXPECT_NE(std::string(Error.what()).find(Case.Expected), std::string::npos)
                << Case.What << ": " << Error.what();
        }
    }
}

// Holds a NASM listing, a.asm, that is true to a.bin when a test begins. A test then alters one
// side, or asks with other options, and calls Check.
class ListingCheckTest : public TScratchTest {
  protected:
    void SetUp() override {
        TScratchTest::SetUp();
        // The tests count on this size: offsets 40'001 and 45'000 lie inside it, and it is the
        // ListedBytes expected later.
        WriteBytes(Path("a.bin"), RandomBytes(50'000, 3));
        Options.Format.Format = TOutputFormat::Nasm;
        // Needs a.bin on disk and the format set, so it comes last.
        WriteListing(File("a.bin"), File("a.asm"), Dated("06/15/26 08:29:41"), Options);
    }
    static TListingEnvironment Dated(const std::string& text) {
        TListingEnvironment Environment;
        // Captures text by copy, as the function is called after the parameter is gone.
        Environment.DateTimeText = [text] { return text; };
        return Environment;
    }
    // Checks under another date than the one SetUp wrote. If the date counted as form, the results
    // below would be FormDiffers at a header line instead.
    TListingCheck Check(const TListingOptions& options) {
        return CheckListing(File("a.asm"), File("a.bin"), Dated("01/01/30 00:00:00"), options);
    }
    // The options a.asm was written with. A test that wants others changes a copy.
    TListingOptions Options;
};

TEST_F(ListingCheckTest, AListingOfTheSameBytesInTheSameFormIsTrueWhateverItsDate) {
    EXPECT_EQ(Check(Options).Outcome, TListingCheck::TOutcome::Same);
}

TEST_F(ListingCheckTest, TellsTheFirstByteThatDiffers) {
    TBytes Changed = ReadBytes(Path("a.bin"));
    Changed[40'001] ^= 0x10;
    // A second difference further on, to show that the first one is reported.
    Changed[45'000] ^= 0x10;
    WriteBytes(Path("a.bin"), Changed);
    const TListingCheck Result = Check(Options);
    EXPECT_EQ(Result.Outcome, TListingCheck::TOutcome::BytesDiffer);
    EXPECT_EQ(Result.Offset, 40'001);
}

TEST_F(ListingCheckTest, TellsTheSizesWhenOneHoldsMoreThanTheOther) {
    TBytes Longer = ReadBytes(Path("a.bin"));
    // The first 50'000 bytes still agree, so the extra one must come out as a difference of size,
    // not of bytes.
    Longer.push_back(0);
    WriteBytes(Path("a.bin"), Longer);
    const TListingCheck Result = Check(Options);
    EXPECT_EQ(Result.Outcome, TListingCheck::TOutcome::SizesDiffer);
    EXPECT_EQ(Result.ListedBytes, 50'000);
    EXPECT_EQ(Result.SourceBytes, 50'001);
}

TEST_F(ListingCheckTest, TellsTheFirstLineWhoseFormDiffersWhenTheBytesAreTheSame) {
    // The data begins on line 37 in NASM's module; other columns change it.
    TListingOptions Others = Options;
    // The bytes are unchanged, so the check goes on to the form. The 36 lines before the data do
    // not depend on the columns.
    Others.Format.Columns = 32;
    const TListingCheck Result = Check(Others);
    EXPECT_EQ(Result.Outcome, TListingCheck::TOutcome::FormDiffers);
    EXPECT_EQ(Result.Line, 37);
    // A comment added at the end is a change of form too.
    std::string Text = ReadText(Path("a.asm")) + "; edited\r\n";
    WriteBytes(Path("a.asm"), TBytes(Text.begin(), Text.end()));
    const TListingCheck Edited = Check(Options);
    EXPECT_EQ(Edited.Outcome, TListingCheck::TOutcome::FormDiffers);
    // The added text ends in a line feed, so counting line feeds gives the number of the last
    // line, the one with the comment.
    EXPECT_EQ(Edited.Line, static_cast<std::int64_t>(std::count(Text.begin(), Text.end(), '\n')));
}

} // namespace
} // namespace dblist::test
