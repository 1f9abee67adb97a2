// The text of every output format: golden texts for a few bytes, the
// lines run on across the parts a large source is read in, the exact size
// --info reports, the header that no name or date can end, and the length
// that must fit 32 bits. The toolchains themselves are tried by
// format_toolchain_check.sh.
#include "DataNames.h"
#include "FormatTable.h"
#include "ListingTestSupport.h"
#include "ListingText.h"

namespace dblist::test {
namespace {

// CR LF in place of every LF, for the formats whose lines end so.
std::string CrLf(std::string text) {
    for (std::size_t At = 0; (At = text.find('\n', At)) != std::string::npos; At += 2)
        text.insert(At, "\r");
    return text;
}

TListingOptions Choose(TOutputFormat format, std::size_t columns = 0, std::string name = "") {
    TListingOptions Options;
    Options.Format.Format = format;
    Options.Format.Columns = columns;
    Options.Name = std::move(name);
    return Options;
}

// The listing of bytes from a source named a.bin, in memory, whose size
// queries get sizeUntilRead until the first read.
std::string Listed(const TBytes& bytes, const TListingOptions& options,
                   TListingEnvironment environment = {},
                   std::optional<std::int64_t> sizeUntilRead = {}) {
    TFakeFileSystem Files;
    Files.SourceReads = {bytes};
    Files.SizeUntilRead = sizeUntilRead;
    environment.Files = &Files;
    if (!environment.DateTimeText)
        environment.DateTimeText = [] { return std::string(FixedDate); };
    WriteListing("a.bin", "out.asm", environment, options);
    return Files.Listing;
}

const std::string NasmStart = CrLf(R"(;;Source File: a.bin Generate Date: 12/15/2026 8:29:41 AM
; C: extern const unsigned char logo[]; extern const unsigned int logo_len;
%ifidn __OUTPUT_FORMAT__, elf64
section .note.GNU-stack noalloc noexec nowrite progbits
%define logo_elf
section .rodata align=16
%elifidn __OUTPUT_FORMAT__, elf32
section .note.GNU-stack noalloc noexec nowrite progbits
%define logo_elf
section .rodata align=16
%elifidn __OUTPUT_FORMAT__, elfx32
section .note.GNU-stack noalloc noexec nowrite progbits
%define logo_elf
section .rodata align=16
%elifidn __OUTPUT_FORMAT__, win64
section .rdata rdata align=16
%elifidn __OUTPUT_FORMAT__, win32
%define logo _logo
%define logo_end _logo_end
%define logo_len _logo_len
section .rdata rdata align=16
%elifidn __OUTPUT_FORMAT__, macho64
%define logo _logo
%define logo_end _logo_end
%define logo_len _logo_len
section __TEXT,__const align=16
%elifidn __OUTPUT_FORMAT__, macho32
%define logo _logo
%define logo_end _logo_end
%define logo_len _logo_len
section __TEXT,__const align=16
%else
%error "logo: assemble as elf64, elf32, elfx32, win64, win32, macho64, macho32"
%endif
global logo, logo_end, logo_len
logo:
)");

// On ELF, the symbols' type and size.
std::string NasmEnd(int length, int size) {
    return CrLf(std::string("logo_end:\n") + (length == 0 ? "db 0\n" : "") +
                "align 4, db 0\nlogo_len: dd " + std::to_string(length) +
                "\n%ifdef logo_elf\nglobal logo:data " + std::to_string(size) +
                ", logo_len:data 4\n%endif\n");
}

const std::string MasmStart = CrLf(R"(;;Source File: a.bin Generate Date: 12/15/2026 8:29:41 AM
; C: extern const unsigned char logo[]; extern const unsigned int logo_len;
IFNDEF RAX
.386
.model flat
logo TEXTEQU <_logo>
logo_end TEXTEQU <_logo_end>
logo_len TEXTEQU <_logo_len>
ENDIF
PUBLIC logo, logo_end, logo_len
CONST SEGMENT ALIGN(16)
)");

const std::string GasStart = R"(/* Source File: a.bin Generate Date: 12/15/2026 8:29:41 AM */
/* C: extern const unsigned char logo[]; extern const unsigned int logo_len; */
	.section .note.GNU-stack,"",%progbits
	.section .rodata
	.balign 16
	.globl logo
	.type logo, %object
logo:
)";

const std::string GasEnd = R"(	.balign 4
	.globl logo_len
	.type logo_len, %object
	.size logo_len, 4
logo_len:
)";

const std::string CHeader = "/* Source File: a.bin Generate Date: 12/15/2026 8:29:41 AM */\n";

TEST(OutputFormats, GoldenTexts) {
    // Each language's own alignment, and before C11 and C++11 the compilers'.
    const std::string Aligned64 =
        "#if defined(__cplusplus) && __cplusplus >= 201103L\nalignas(64)\n"
        "#elif !defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ >= "
        "201112L\n_Alignas(64)\n"
        "#elif defined(__GNUC__)\n__attribute__((aligned(64)))\n"
        "#elif defined(_MSC_VER)\n__declspec(align(64))\n"
        "#else\n#error \"the data is to be aligned to 64 bytes: this compiler takes an alignment "
        "from C11 or C++11 on\"\n#endif\n";
    const TBytes Three = {0x00, 0x1F, 0xFF};
    TListingOptions ConstAligned = Choose(TOutputFormat::C, 2, "logo");
    ConstAligned.Format.Const = true;
    ConstAligned.Format.Alignment = 64;
    TListingOptions Aligned8 = Choose(TOutputFormat::Nasm, 2, "logo");
    Aligned8.Format.Alignment = 8;
    TListingOptions Aligned1 = Choose(TOutputFormat::Gas, 2, "logo");
    Aligned1.Format.Alignment = 1;
    TListingOptions Strings = Choose(TOutputFormat::C, 2, "logo");
    Strings.Format.Strings = true;
    TListingOptions ConstAlignedStrings = ConstAligned;
    ConstAlignedStrings.Format.Strings = true;
    const TBytes Eleven = {0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01, 0x00, 0x1F, 0xFF};
    const struct {
        const char* What;
        TListingOptions Options;
        TBytes Bytes;
        std::string Text;
    } Cases[] = {
        {"db, two columns", Choose(TOutputFormat::Db, 2), Three,
         Header("a.bin") + "\r\nDB 000h,01Fh\r\nDB 0FFh"},
        {"db, two columns, named", Choose(TOutputFormat::Db, 2, "logo"), Three,
         Header("a.bin") + "\r\nlogo DB 000h,01Fh\r\nDB 0FFh\r\nlogo_len EQU 3\r\n"},
        {"db, two columns, named, empty",
         Choose(TOutputFormat::Db, 2, "logo"),
         {},
         Header("a.bin") + "\r\nlogo:\r\nlogo_len EQU 0\r\n"},
        {"nasm, columns not of whole numbers: bytes", Choose(TOutputFormat::Nasm, 2, "logo"), Three,
         NasmStart + CrLf("db 0x00,0x1F\ndb 0xFF\n") + NasmEnd(3, 3)},
        {"nasm: numbers, little-endian, and the short end as bytes",
         Choose(TOutputFormat::Nasm, 16, "logo"), Eleven,
         NasmStart + CrLf("dq 0x0123456789ABCDEF\ndb 0x00,0x1F,0xFF\n") + NasmEnd(11, 11)},
        {"nasm, empty: one byte, as a symbol of size 0 is not copied",
         Choose(TOutputFormat::Nasm, 2, "logo"),
         {},
         NasmStart + NasmEnd(0, 1)},
        {"masm: the name begins the first line", Choose(TOutputFormat::Masm, 2, "logo"), Three,
         MasmStart + CrLf("logo DB 000h,01Fh\nDB 0FFh\nlogo_end:\nALIGN 4\nlogo_len DD 3\nCONST "
                          "ENDS\nEND\n")},
        {"masm: numbers, little-endian, and the short end as bytes",
         Choose(TOutputFormat::Masm, 8, "logo"), Eleven,
         MasmStart +
             CrLf("logo DQ 00123456789ABCDEFh\nDB 000h,01Fh,0FFh\nlogo_end:\nALIGN 4\nlogo_len DD "
                  "11\nCONST ENDS\nEND\n")},
        {"masm: the name begins a first line of bytes", Choose(TOutputFormat::Masm, 8, "logo"),
         Three,
         MasmStart +
             CrLf("logo DB 000h,01Fh,0FFh\nlogo_end:\nALIGN 4\nlogo_len DD 3\nCONST ENDS\nEND\n")},
        {"masm, empty: the label alone",
         Choose(TOutputFormat::Masm, 2, "logo"),
         {},
         MasmStart + CrLf("logo:\nlogo_end:\nALIGN 4\nlogo_len DD 0\nCONST ENDS\nEND\n")},
        {"gas", Choose(TOutputFormat::Gas, 2, "logo"), Three,
         GasStart +
             "\t.ascii \"\\000\\037\"\n\t.ascii \"\\377\"\n\t.globl logo_end\nlogo_end:\n\t.size "
             "logo, 3\n" +
             GasEnd + "\t.long 3\n"},
        {"gas, empty: one byte, as a symbol of size 0 is not copied",
         Choose(TOutputFormat::Gas, 2, "logo"),
         {},
         GasStart + "\t.globl logo_end\nlogo_end:\n\t.byte 0\n\t.size logo, 1\n" + GasEnd +
             "\t.long 0\n"},
        {"c, as xxd -i lays it out", Choose(TOutputFormat::C, 2, "logo"), Three,
         CHeader + "unsigned char logo[] = {\n  0x00, 0x1f,\n  0xff\n};\n"
                   "unsigned int logo_len = 3;\n"},
        {"c, empty: one byte, as C has no empty arrays",
         Choose(TOutputFormat::C, 2, "logo"),
         {},
         CHeader + "unsigned char logo[] = {\n  0x00\n};\nunsigned int logo_len = 0;\n"},
        {"c, const and aligned: declared extern first, as C++ wants", ConstAligned, Three,
         CHeader + "extern const unsigned char logo[];\n" + Aligned64 +
             "const unsigned char logo[] = {\n  0x00, 0x1f,\n  0xff\n};\n"
             "extern const unsigned int logo_len;\nconst unsigned int logo_len = 3;\n"},
        {"c strings: the length exact, the terminator past it", Strings, Three,
         CHeader + "#pragma GCC diagnostic push\n"
                   "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n"
                   "unsigned char logo[] =\n  \"\\x00\\x1f\"\n  \"\\xff\"\n;\n"
                   "#pragma GCC diagnostic pop\nunsigned int logo_len = 3;\n"},
        {"c strings, empty",
         Strings,
         {},
         CHeader + "#pragma GCC diagnostic push\n"
                   "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n"
                   "unsigned char logo[] =\n  \"\"\n;\n"
                   "#pragma GCC diagnostic pop\nunsigned int logo_len = 0;\n"},
        {"c strings, const and aligned", ConstAlignedStrings, Three,
         CHeader +
             "extern const unsigned char logo[];\n"
             "#pragma GCC diagnostic push\n"
             "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n" +
             Aligned64 +
             "const unsigned char logo[] =\n  \"\\x00\\x1f\"\n  \"\\xff\"\n;\n"
             "#pragma GCC diagnostic pop\n"
             "extern const unsigned int logo_len;\nconst unsigned int logo_len = 3;\n"},
    };
    for (const auto& Case : Cases) {
        const std::string Text = Listed(Case.Bytes, Case.Options);
        EXPECT_SAME_TEXT(Text, Case.Text) << Case.What;
    }

    // The section's alignment: the data's, and at least 4 for the length.
    EXPECT_NE(Listed(Three, Aligned8).find("section .rodata align=8\r\n"), std::string::npos);
    EXPECT_NE(Listed(Three, Aligned1).find("\t.balign 4\n\t.globl logo\n"), std::string::npos);
}

// -f ca65's and -f z80asm's modules, and -f lines in spellings of the user's own, with the
// data's name and length put where the text before and after the lines says.
TEST(OutputFormats, Ca65Z80asmAndTheUsersOwnSpellings) {
    const TBytes Five = {0x00, 0x07, 0x0A, 0x64, 0xFF};
    const std::string Ca65Start = "; Source File: a.bin Generate Date: 12/15/2026 8:29:41 AM\n"
                                  ".export logo, logo_end, logo_len\n.segment \"RODATA\"\nlogo:\n";
    const std::string Z80asmStart =
        "; Source File: a.bin Generate Date: 12/15/2026 8:29:41 AM\nlogo:\n";
    const auto Lines = [](std::size_t columns, TUserSpelling spelling, std::string name = "logo") {
        TListingOptions Options = Choose(TOutputFormat::Lines, columns, std::move(name));
        Options.Spelling = std::move(spelling);
        return Options;
    };
    const struct {
        const char* What;
        TListingOptions Options;
        TBytes Bytes;
        std::string Text;
    } Cases[] = {
        {"ca65", Choose(TOutputFormat::Ca65, 3, "logo"), Five,
         Ca65Start + "\t.byte $00,$07,$0A\n\t.byte $64,$FF\nlogo_end:\nlogo_len = 5\n"},
        {"ca65, empty: the labels alone",
         Choose(TOutputFormat::Ca65, 3, "logo"),
         {},
         Ca65Start + "logo_end:\nlogo_len = 0\n"},
        {"z80asm", Choose(TOutputFormat::Z80asm, 3, "logo"), Five,
         Z80asmStart + "\tdefb 0x00,0x07,0x0A\n\tdefb 0x64,0xFF\nlogo_end:\nlogo_len: equ 5\n"},
        {"z80asm, empty: the labels alone",
         Choose(TOutputFormat::Z80asm, 3, "logo"),
         {},
         Z80asmStart + "logo_end:\nlogo_len: equ 0\n"},
        {"lines, the defaults", Lines(4, {}), Five, ".byte 0x00,0x07,0x0a,0x64\n.byte 0xff\n"},
        {"lines, the defaults, empty: nothing", Lines(4, {}), {}, ""},
        {"lines, decimal, the name and length",
         Lines(3, {"\t.byt ", "%u", ", ", "\n", "{name}:\n", "{name}_len = {len} ; {name}\n"}),
         Five, "logo:\n\t.byt 0, 7, 10\n\t.byt 100, 255\nlogo_len = 5 ; logo\n"},
        {"lines, empty: the text around them",
         Lines(3, {"db ", "%u", ",", "\n", "{name}:\n", "{name}_len equ {len}\n"}),
         {},
         "logo:\nlogo_len equ 0\n"},
        {"lines, a name made from the file name",
         Lines(8, {"", "$%02X", ",", "\n", "{name}:\n", ""}, ""), Five,
         "a_bin:\n$00,$07,$0A,$64,$FF\n"},
        {"lines, padded widths and the other braces as text",
         Lines(5, {"  ", "%05Xh", " ", "\r\n", "{ {X} {name\n", "}"}), Five,
         "{ {X} {name\n  00000h 00007h 0000Ah 00064h 000FFh\r\n}"},
        {"lines, the length before them",
         Lines(3, {"", "%d", ",", "\n", "{name}: .word {len}\n", "; {len}"}), Five,
         "logo: .word 5\n0,7,10\n100,255\n; 5"},
        {"lines, the length before them, empty",
         Lines(3, {"", "%d", ",", "\n", "{len}\n", ""}),
         {},
         "0\n"},
        {"lines, octal and a percent", Lines(5, {"", "%o%%", "", "\n", "", ""}), Five,
         "0%7%12%144%377%\n"},
        {"lines, padded octal and decimal", Lines(5, {"", "\\%03o", "", "\n", "", ""}), Five,
         "\\000\\007\\012\\144\\377\n"},
        {"lines, padded decimal", Lines(5, {".db ", "%04d", ",", "\n", "", ""}), Five,
         ".db 0000,0007,0010,0100,0255\n"},
    };
    for (const auto& Case : Cases) {
        const std::string Text = Listed(Case.Bytes, Case.Options);
        EXPECT_SAME_TEXT(Text, Case.Text) << Case.What;
    }
}

// A length before the lines is the size the source had before it was read:
// a source that turns out longer or shorter fails, as for an object.
TEST(OutputFormats, ALengthBeforeTheLinesIsHeldToTheBytesRead) {
    TListingOptions Options = Choose(TOutputFormat::Lines, 4, "logo");
    Options.Spelling = {".byte ", "%d", ",", "\n", "{name}: .word {len}\n", ""};
    for (const std::int64_t Told : {3, 9}) {
        const EInOutError Error = RaisedBy([&] { Listed(CountingBytes(5), Options, {}, Told); });
        EXPECT_EQ(Error.ErrorCode(), ErrorReadBeyondEnd) << Told;
        // A shorter source fails as the conversion finds it shrunk.
        if (Told < 5) {
            EXPECT_NE(std::string(Error.what()).find(SourceChangedText), std::string::npos)
                << Error.what();
        }
    }
    EXPECT_EQ(Listed(CountingBytes(5), Options, {}, 5), "logo: .word 5\n.byte 0,1,2,3\n.byte 4\n");
}

// The size --info gives: the most, where bytes vary in width, which bytes
// at their widest meet.
TEST(OutputFormats, WrittenListingSizeOfBytesOfVaryingWidthIsTheMost) {
    TListingOptions Options = Choose(TOutputFormat::Lines, 16, "logo");
    Options.Spelling = {".byte ", "%d", ",", "\n", "{name}:\n", "{name}_len = {len}\n"};
    for (const std::size_t Size : {0u, 1u, 17u, 300'001u}) {
        const std::int64_t Most =
            WrittenListingSize("a.bin", static_cast<std::int64_t>(Size), FixedClock(), Options);
        EXPECT_EQ(static_cast<std::int64_t>(Listed(TBytes(Size, 200), Options).size()), Most)
            << Size << " bytes";
        EXPECT_LE(static_cast<std::int64_t>(Listed(RandomBytes(Size, 5), Options).size()), Most)
            << Size << " bytes";
    }
}

TEST(OutputFormats, EachFormatsDefaultColumns) {
    const TBytes Bytes = CountingBytes(80);
    const struct {
        TOutputFormat Format;
        const char* FirstLine;
    } Cases[] = {
        {TOutputFormat::Db, "\r\nDB 000h,001h,002h,003h,004h,005h,006h,007h,008h,009h\r\n"},
        {TOutputFormat::Nasm, "\r\ndq 0x0706050403020100,0x0F0E0D0C0B0A0908,0x1716151413121110,"
                              "0x1F1E1D1C1B1A1918,0x2726252423222120,0x2F2E2D2C2B2A2928,"
                              "0x3736353433323130,0x3F3E3D3C3B3A3938\r\n"},
        {TOutputFormat::Masm,
         "\r\na_bin DQ 00706050403020100h,00F0E0D0C0B0A0908h,01716151413121110h,"
         "01F1E1D1C1B1A1918h,02726252423222120h,02F2E2D2C2B2A2928h,"
         "03736353433323130h,03F3E3D3C3B3A3938h\r\n"},
        {TOutputFormat::Gas,
         "\n\t.ascii \"\\000\\001\\002\\003\\004\\005\\006\\007\\010\\011\\012"
         "\\013\\014\\015\\016\\017\\020\\021\\022\\023\\024\\025\\026\\027\\030\\031"
         "\\032\\033\\034\\035\\036\\037\\040\\041\\042\\043\\044\\045\\046\\047\\050"
         "\\051\\052\\053\\054\\055\\056\\057\\060\\061\\062\\063\\064\\065\\066\\067"
         "\\070\\071\\072\\073\\074\\075\\076\\077\"\n"},
        {TOutputFormat::C, "\n  0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, "
                           "0x0a, 0x0b,\n"},
    };
    for (const auto& Case : Cases)
        EXPECT_NE(Listed(Bytes, Choose(Case.Format)).find(Case.FirstLine), std::string::npos)
            << FormatName(Case.Format);
}

// The lines of bytes named logo, at 7 to a line in the DB listing, GNU as
// and C, and at 16, two numbers, in the NASM and MASM modules, against the
// plain reference.
void ExpectReferenceLines(const TBytes& bytes, std::optional<std::int64_t> sizeUntilRead = {}) {
    TLineSpelling MasmBytes = ModuleLines, MasmNumbers = MasmQuadLines;
    MasmBytes.FirstLineStart = "logo DB ";
    MasmNumbers.FirstLineStart = "logo DQ ";
    MasmNumbers.Tail = &MasmBytes;
    const struct {
        TOutputFormat Format;
        bool Strings;
        std::size_t Columns;
        TLineSpelling Spelling;
        std::string Before, After;
    } Cases[] = {
        {TOutputFormat::Db, false, 7, DbLines, "\r\n", ""},
        {TOutputFormat::Gas, false, 7, GasLines, "logo:\n", "\t.globl logo_end"},
        {TOutputFormat::C, false, 7, CLines, "= {\n", "};\n"},
        {TOutputFormat::C, true, 7, CStringLines, "=\n", ";\n#pragma"},
        {TOutputFormat::Nasm, false, 16, NasmQuadLines, "logo:\r\n", "logo_end:"},
        {TOutputFormat::Masm, false, 16, MasmNumbers, "CONST SEGMENT ALIGN(16)\r\n", "logo_end:"},
    };
    for (const auto& Case : Cases) {
        TListingOptions Options = Choose(Case.Format, Case.Columns, "logo");
        Options.Format.Strings = Case.Strings;
        const std::string Text = Listed(bytes, Options, {}, sizeUntilRead);
        const std::size_t From = Text.find(Case.Before) + Case.Before.size();
        const std::size_t To = Case.After.empty() ? Text.size() : Text.find(Case.After);
        std::string Expected =
            ReferenceLines(Case.Spelling, Case.Columns, bytes, TBlockPlace::First);
        if (Case.Format == TOutputFormat::Db)
            Expected = "\r\nlogo " + Expected.substr(2) + "\r\nlogo_len EQU " +
                       std::to_string(bytes.size()) + "\r\n";
        if (Case.Format == TOutputFormat::C && !Case.Strings)
            Expected += "\n";
        const std::string Lines = Text.substr(From, To - From);
        ASSERT_SAME_TEXT(Lines, Expected)
            << FormatName(Case.Format) << (Case.Strings ? " strings" : "") << ", " << bytes.size()
            << " bytes";
    }
}

TEST(OutputFormats, LinesRunOnAcrossTheParts) {
    // 600,001 bytes are read in three parts: at 7 or 16 bytes to a line, as
    // at any count that does not divide the DB listing's blocks, the lines
    // must run on as if the source were one block.
    ExpectReferenceLines(RandomBytes(600'001, 31));
}

TEST(OutputFormats, ASmallSourceThatGrowsRunsItsLinesOnAcrossItsParts) {
    // Said to hold 10 bytes until it is read, the source then holds 9,000:
    // its small parts must still hold whole lines.
    ExpectReferenceLines(RandomBytes(9'000, 12), 10);
}

TEST(OutputFormats, SmallSourcesGiveTheSameLines) {
    // A small source is read in a part of its own size and formatted by the
    // portable formatter; a larger one by the vector kernels, if any.
    const auto Small = static_cast<std::size_t>(SmallSourceSize);
    for (const std::size_t Size : {std::size_t{1}, std::size_t{6}, SmallestReadSize - 1,
                                   SmallestReadSize + 1, Small - 1, Small, Small + 1})
        ExpectReferenceLines(RandomBytes(Size, static_cast<std::uint32_t>(Size)));
}

TEST(OutputFormats, WrittenListingSizeIsTheSizeWritten) {
    TListingOptions ConstAligned = Choose(TOutputFormat::C, 0, "");
    ConstAligned.Format.Const = true;
    ConstAligned.Format.Alignment = 32;
    TListingOptions ConstAlignedStrings = ConstAligned;
    ConstAlignedStrings.Format.Strings = true;
    std::vector<TListingOptions> Choices = {
        Choose(TOutputFormat::Db, 0, "logo"),
        Choose(TOutputFormat::Db, 7, "x"),
        Choose(TOutputFormat::Masm, 1),
        Choose(TOutputFormat::Masm, 0, "logo"),
        Choose(TOutputFormat::Masm, 8, "logo"),
        Choose(TOutputFormat::Nasm, 24),
        Choose(TOutputFormat::Gas, 256),
        ConstAligned,
        ConstAlignedStrings,
    };
    // Every format that writes lines as it comes; an object's sizes are its
    // test's.
    for (const TFormatRow& Row : FormatRows())
        if (Row.DefaultColumns != 0)
            Choices.push_back(Choose(Row.Format));
    for (const std::size_t Size : {0u, 1u, 7u, 4001u, 255'999u, 256'000u, 256'001u, 600'001u}) {
        const TBytes Bytes = RandomBytes(Size, static_cast<std::uint32_t>(Size) + 40);
        for (const TListingOptions& Options : Choices) {
            const auto Written = static_cast<std::int64_t>(Listed(Bytes, Options).size());
            EXPECT_EQ(
                WrittenListingSize("a.bin", static_cast<std::int64_t>(Size), FixedClock(), Options),
                Written)
                << FormatName(Options.Format.Format) << " at " << Options.Format.Columns
                << " columns, " << Size << " bytes";
        }
    }
}

TEST(OutputFormats, NothingInTheHeaderEndsItsComment) {
    // A date (or, where '/' is no separator, a file name) holding the marks
    // of a block comment: each '/' that touches a '*' is written as '?'.
    TListingEnvironment Environment;
    Environment.DateTimeText = [] { return std::string("*/ int injected; /* 1/2 */"); };
    for (const TOutputFormat Format : {TOutputFormat::C, TOutputFormat::Gas}) {
        const std::string Text = Listed({1}, Choose(Format), Environment);
        EXPECT_EQ(Text.substr(0, Text.find('\n')),
                  "/* Source File: a.bin Generate Date: *? int injected; ?* 1/2 *? */")
            << FormatName(Format);
    }
}

// Past 4 GiB, or when asked, NAME_len is 64 bits in the formats that hold
// such data, and the C declaration the modules' headers give says so; just
// below, xxd's unsigned int. The text of the end for a total never read.
TEST(OutputFormats, LengthsPast32BitsAre64Bits) {
    using enum TOutputFormat;
    constexpr std::int64_t Past = std::int64_t{5} << 30, Below = LargestSymbolLength;
    const struct {
        TOutputFormat Format;
        bool Asked;
        std::int64_t Total;
        std::string Line;
    } Cases[] = {
        {Nasm, false, Past, "align 8, db 0\r\nlogo_len: dq 5368709120\r\n"},
        {Nasm, false, Past, "global logo:data 5368709120, logo_len:data 8\r\n"},
        {Nasm, false, Below, "align 4, db 0\r\nlogo_len: dd 4294967295\r\n"},
        {Nasm, true, 3, "align 8, db 0\r\nlogo_len: dq 3\r\n"},
        {Masm, true, 3, "ALIGN 8\r\nlogo_len DQ 3\r\n"},
        {Masm, false, 3, "ALIGN 4\r\nlogo_len DD 3\r\n"},
        {Gas, false, Past,
         "\t.balign 8\n\t.globl logo_len\n\t.type logo_len, %object\n\t.size logo_len, 8\n"
         "logo_len:\n\t.quad 5368709120\n"},
        {Gas, false, Below, "\t.size logo_len, 4\nlogo_len:\n\t.long 4294967295\n"},
        {C, false, Past, "\nunsigned long long logo_len = 5368709120;\n"},
        {C, false, Below, "\nunsigned int logo_len = 4294967295;\n"},
        {C, true, 3, "\nunsigned long long logo_len = 3;\n"},
    };
    for (const auto& Case : Cases) {
        TFormatInputs Inputs;
        Inputs.SourceName = "a.bin";
        Inputs.DataName = "logo";
        Inputs.Choice.Format = Case.Format;
        Inputs.Choice.WideLength = Case.Asked;
        Inputs.Total = Case.Total;
        const TListingFormat Format = ListingFormatFor(Inputs);
        const std::string What = std::string(FormatName(Case.Format)) + ", " +
                                 std::to_string(Case.Total) +
                                 (Case.Asked ? " bytes, asked" : " bytes");
        EXPECT_NE(Format.End(Case.Total).find(Case.Line), std::string::npos)
            << What << ":\n"
            << Format.End(Case.Total);
        if (Case.Format != C) {
            const bool Wide = Case.Asked || Case.Total > LargestSymbolLength;
            EXPECT_NE(Format.Start.find(std::string("extern const ") +
                                        (Wide ? "unsigned long long" : "unsigned int") +
                                        " logo_len;"),
                      std::string::npos)
                << What;
        }
    }
}

TEST(OutputFormats, SourcesPast32BitsAreRefusedBeforeTheListingIsTouched) {
    for (const TFormatRow& Row : FormatRows()) {
        if (Row.LargestSize == INT64_MAX)
            continue;
        const TOutputFormat Format = Row.Format;
        TFakeFileSystem Files;
        Files.SourceReads = {CountingBytes(10)};
        Files.SizeAnswers = {std::int64_t{1} << 32};
        const EInOutError Error =
            RaisedBy([&] { WriteListing("a.bin", "out.asm", FixedClock(Files), Choose(Format)); });
        EXPECT_EQ(Error.ErrorCode(), ErrorFileTooLarge);
        EXPECT_EQ(Error.what(), "Too large for the " + std::string(FormatName(Format)) +
                                    " format: " + std::string(Row.WhyLargestSize) +
                                    ", at most 4294967295 bytes");
        EXPECT_EQ(Error.FileName(), "a.bin");
        EXPECT_EQ(Files.ReadCalls, 0);
        EXPECT_EQ(Files.Listing, "") << "nothing written";
        EXPECT_FALSE(Files.ListingReleased) << "the listing never opened";
        // The largest that fits is sized, where lines are written: an
        // object's own offsets may be narrower (object_format_test).
        if (Row.DefaultColumns != 0) {
            EXPECT_GT(
                WrittenListingSize("a.bin", LargestSymbolLength, FixedClock(), Choose(Format)),
                LargestSymbolLength);
        }
    }
    // The DB listing takes any size, and asks none before its first read.
    TFakeFileSystem Files;
    Files.SourceReads = {CountingBytes(10)};
    Files.SizeAnswers = {10};
    WriteListing("a.bin", "out.asm", FixedClock(Files), Choose(TOutputFormat::Db));
    EXPECT_EQ(Files.Listing, Header("a.bin") + ReferenceDbLines(CountingBytes(10)));
}

} // namespace
} // namespace dblist::test
