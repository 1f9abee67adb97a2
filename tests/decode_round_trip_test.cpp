// Listings read back: every format dblist writes, at every column count it
// allows and with every option, gives back the bytes it was written from;
// so do the window's old DB listings and xxd -i's own C.
#include "EInOutError.h"
#include "FormatTable.h"
#include "Listing.h"
#include "ListingDecoder.h"
#include "Process.h"
#include "TestSupport.h"

#include <optional>

namespace dblist::test {
namespace {

class DecodeRoundTripTest : public TScratchTest {
  protected:
    // The bytes the listing at name holds, in format or the one its text shows.
    TBytes Decoded(const std::string& name, std::optional<TOutputFormat> format,
                   TOutputFormat* read = nullptr, const TUserSpelling& spelling = {}) {
        const auto Listing = HostFileSystem().OpenSource(File(name));
        TBytes Bytes;
        const TOutputFormat Read = DecodeListing(
            *Listing, name, format,
            [&Bytes](std::span<const std::uint8_t> piece) {
                Bytes.insert(Bytes.end(), piece.begin(), piece.end());
            },
            spelling);
        if (read != nullptr)
            *read = Read;
        return Bytes;
    }
};

struct TWrittenForm {
    TFormatChoice Choice;
    std::string Name;
};

// The forms to write: each format at the column counts that matter (one
// byte, fewer than a 64-bit number, exactly one, not a multiple, the
// defaults, the most), with its own options.
std::vector<TWrittenForm> WrittenForms() {
    std::vector<TWrittenForm> Forms;
    // Every format whose text is read back.
    for (const TFormatRow& Row : FormatRows())
        for (const std::size_t Columns : {1, 7, 8, 10, 16, 64, 256}) {
            if (!Row.ReadBack)
                break;
            const TOutputFormat Format = Row.Format;
            TFormatChoice Choice{.Format = Format, .Columns = static_cast<std::size_t>(Columns)};
            if (Row.WhyLinesTooLong != nullptr && Row.WhyLinesTooLong(Choice, "data"))
                continue;
            Forms.push_back({Choice, ""});
            if (Format == TOutputFormat::Db)
                Forms.push_back({Choice, "data"});
            else {
                Choice.Alignment = 64;
                Forms.push_back({Choice, "data"});
            }
            if (Format == TOutputFormat::C) {
                Forms.push_back({{.Format = Format, .Columns = Columns, .Const = true}, ""});
                Forms.push_back({{.Format = Format, .Columns = Columns, .Strings = true}, ""});
                Forms.push_back({{.Format = Format,
                                  .Columns = Columns,
                                  .Alignment = 32,
                                  .Const = true,
                                  .Strings = true},
                                 "data"});
            }
            // The layout's lines around the data: its section, the zero
            // after it, its end, objcopy's names and a 64-bit length.
            if (Row.DefinesSymbols && Row.WhyNoLayout.empty()) {
                TFormatChoice Laid{.Format = Format, .Columns = Columns};
                Laid.Section = "data_section";
                Laid.Zero = true;
                Laid.BinaryNames = true;
                Forms.push_back({Laid, "data"});
                Laid.WideLength = true;
                Forms.push_back({Laid, "data"});
                Laid.WideLength = false;
                Laid.Strings = Row.TakesStrings;
                Forms.push_back({Laid, ""});
            }
        }
    return Forms;
}

std::string Described(const TWrittenForm& form, std::size_t size) {
    return std::string(FormatName(form.Choice.Format)) + " -c " +
           std::to_string(form.Choice.Columns) + " --align " +
           std::to_string(form.Choice.Alignment) + (form.Choice.Const ? " --const" : "") +
           (form.Choice.Strings ? " --strings" : "") + (form.Name.empty() ? "" : " -n data") +
           ", " + std::to_string(size) + " bytes";
}

TEST_F(DecodeRoundTripTest, EveryFormatAndOptionGivesBackTheBytesItWasWrittenFrom) {
    // Random bytes hold 0x00, 0xFF and every character a string must escape.
    TBytes Large = RandomBytes(70'000, 32);
    Large[0] = 0x00;
    Large[1] = 0xFF;
    // With the header, without its date (--no-date) and without it
    // (--no-header).
    const struct {
        THeaderForm Form;
        const char* Option;
    } Headers[] = {{THeaderForm::Dated, ""},
                   {THeaderForm::Undated, " --no-date"},
                   {THeaderForm::None, " --no-header"}};
    for (const TWrittenForm& Form : WrittenForms())
        for (const auto& Header : Headers)
            for (const std::size_t Size : {0, 1, 7, 8, 9, 70'000}) {
                const TBytes Bytes(Large.begin(),
                                   Large.begin() + static_cast<std::ptrdiff_t>(Size));
                WriteBytes(Path("source.bin"), Bytes);
                TListingOptions Options;
                Options.Format = Form.Choice;
                Options.Name = Form.Name;
                Options.Header = Header.Form;
                WriteListing(File("source.bin"), File("listing.txt"), {}, Options);
                const std::string What = Described(Form, Size) + Header.Option;
                TOutputFormat Read{};
                EXPECT_EQ(Decoded("listing.txt", std::nullopt, &Read), Bytes) << What;
                // No text is the listing of an empty source in db without its
                // header and in -f lines without text around the lines alike.
                if (!ReadText(Path("listing.txt")).empty()) {
                    EXPECT_EQ(Read, Form.Choice.Format) << What;
                }
                EXPECT_EQ(Decoded("listing.txt", Form.Choice.Format), Bytes) << What;
            }
}

// -f lines in spellings of the user's own, read back in the same spelling:
// every kind of digits, affixes and none, the text before and after the
// lines over several lines, CR LF, and the placeholders in them.
TEST_F(DecodeRoundTripTest, SpellingsOfTheUsersOwnGiveBackTheirBytes) {
    const TUserSpelling Spellings[] = {
        {},
        {"\t.byt ", "%d", ",", "\n", "\t*=0\n{name}\n", "{name}_len = {len}\n"},
        {"  .db ", "$%X", ", ", "\r\n", "; {name}\r\n\r\n", "\r\n; {len} bytes\r\n; end"},
        {"", "%03o", "", "\n", "", ""},
        {"db ", "%05Xh", ",", "\n", "{name}:\n", ""},
        {"DATA ", "%03u", " ", ";\n", "", "{name}_len EQU {len}\n"},
        {"", "%o", "|", "\n", "a\nb\nc\n", "x\ny"},
        {"", "%Xh", "", "\n", "", ""},
        {"\t.db ", "%02X", ",", "\n", "{name}: .dw {len}\n.db {len}\n", ""},
    };
    TBytes Large = RandomBytes(70'000, 33);
    Large[0] = 0x00;
    Large[1] = 0xFF;
    for (const TUserSpelling& Spelling : Spellings)
        for (const std::size_t Columns : {1, 7, 16})
            for (const std::size_t Size : {0, 1, 7, 70'000}) {
                const TBytes Bytes(Large.begin(),
                                   Large.begin() + static_cast<std::ptrdiff_t>(Size));
                WriteBytes(Path("source.bin"), Bytes);
                TListingOptions Options;
                Options.Format.Format = TOutputFormat::Lines;
                Options.Format.Columns = Columns;
                Options.Spelling = Spelling;
                WriteListing(File("source.bin"), File("listing.txt"), {}, Options);
                EXPECT_EQ(Decoded("listing.txt", TOutputFormat::Lines, nullptr, Spelling), Bytes)
                    << "'" << Spelling.Byte << "' after '" << Spelling.LineStart << "', " << Columns
                    << " columns, " << Size << " bytes";
            }
}

// The window wrote CR LF, the ";;" header and no line break after the last
// line; a listing that went through a Unix checkout has LF alone.
TEST_F(DecodeRoundTripTest, TheWindowsOldListingsGiveBackTheirBytes) {
    const TBytes Bytes = RandomBytes(4'321, 7);
    const std::string Window =
        ";;Source File: lost.bin Generate Date: 03/04/99 10:11:12\r\n" + ReferenceDbLines(Bytes);
    ASSERT_NE(Window.back(), '\n');
    std::string Unix = Window;
    for (std::size_t At; (At = Unix.find('\r')) != std::string::npos;)
        Unix.erase(At, 1);
    for (const std::string& Text : {Window, Unix, Window + "\r\n"}) {
        WriteBytes(Path("lost.db"), TBytes(Text.begin(), Text.end()));
        EXPECT_EQ(Decoded("lost.db", std::nullopt), Bytes);
    }
}

#ifdef DBLIST_XXD
TEST_F(DecodeRoundTripTest, XxdsOwnCArrayGivesBackItsBytes) {
    for (const std::size_t Size : {0, 1, 13, 5'000}) {
        const TBytes Bytes = RandomBytes(Size, 11);
        WriteBytes(Path("logo.bin"), Bytes);
        const TProcessResult Xxd = RunProgram(DBLIST_XXD, {"-i", File("logo.bin")}, Folder);
        ASSERT_EQ(Xxd.ExitCode, 0) << Xxd.Err;
        WriteBytes(Path("logo.c"), TBytes(Xxd.Out.begin(), Xxd.Out.end()));
        EXPECT_EQ(Decoded("logo.c", std::nullopt), Bytes) << Size << " bytes";
    }
}
#endif

} // namespace
} // namespace dblist::test
