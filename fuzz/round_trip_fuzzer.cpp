// Listings read back: any bytes, written in any text format with any options
// the command line allows, read back to the same bytes, in the format given
// and in the one the text shows; and any text at all is read back or
// refused with EInOutError, never more.
//
// Input: the format (below 5: db, nasm, masm, gas, c; with bit 7 the rest
// is a listing's text to read rather than bytes to write, in the format the
// byte gives modulo 6, where 5 is the one the text shows), the columns (0 for the
// format's own), the options (bit 0: a name; bit 1: --const; bit 2:
// --strings; bit 3: --align), the alignment's power of two, then the bytes.
#include "EInOutError.h"
#include "FormatTable.h"
#include "FuzzInput.h"
#include "Listing.h"
#include "ListingDecoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace dblist::fuzz {
namespace {

// A file held in memory, read as a source or a listing.
class TMemoryInput final : public TInputFile {
  public:
    explicit TMemoryInput(std::span<const std::uint8_t> bytes) : Bytes(bytes) {}
    std::size_t Read(std::span<std::uint8_t> buffer) override {
        const std::size_t Count = ReadAt(static_cast<std::int64_t>(At), buffer);
        At += Count;
        return Count;
    }
    std::int64_t Size() override { return static_cast<std::int64_t>(Bytes.size()); }
    TFileVersion Version() override { return {Size(), 0, 0}; }
    std::size_t ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) override {
        const std::size_t From = std::min(Bytes.size(), static_cast<std::size_t>(offset));
        const std::size_t Count = std::min(buffer.size(), Bytes.size() - From);
        if (Count != 0)
            std::memcpy(buffer.data(), Bytes.data() + From, Count);
        return Count;
    }
    TFileIdentity Identity() override { return {}; }
    void Close() override {}

  private:
    std::span<const std::uint8_t> Bytes;
    std::size_t At = 0;
};

class TMemoryOutput final : public TOutputFile {
  public:
    void Write(std::span<const char> data) override { Text.append(data.data(), data.size()); }
    void Truncate() override { Text.clear(); }
    TFileIdentity Identity() override { return {}; }
    bool IsPlainFile() override { return false; }
    void Close() override {}
    std::string Text;
};

// One source, the only file there is.
class TOneSource final : public TFileSystem {
  public:
    explicit TOneSource(std::span<const std::uint8_t> bytes) : Bytes(bytes) {}
    bool FileExists(const std::string&) override { return true; }
    bool DirectoryExists(const std::string&) override { return false; }
    std::unique_ptr<TInputFile> OpenSource(const std::string&) override {
        return std::make_unique<TMemoryInput>(Bytes);
    }
    std::unique_ptr<TOutputFile> OpenListing(const std::string&) override {
        return std::make_unique<TMemoryOutput>();
    }
    void Remove(const std::string&) override {}
    std::vector<TFolderEntry> ListFolder(const std::string&) override { return {}; }
    std::unique_ptr<TOutputFile> StandardOutput() override {
        return std::make_unique<TMemoryOutput>();
    }

  private:
    std::span<const std::uint8_t> Bytes;
};

std::vector<std::uint8_t> Decoded(const std::string& text, std::optional<TOutputFormat> format,
                                  const TUserSpelling& spelling = {}) {
    TMemoryInput Listing({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    std::vector<std::uint8_t> Bytes;
    DecodeListing(
        Listing, "listing", format,
        [&Bytes](std::span<const std::uint8_t> piece) {
            Bytes.insert(Bytes.end(), piece.begin(), piece.end());
        },
        spelling);
    return Bytes;
}

// Spellings of -f lines that read back: every kind of digits, with and
// without affixes and separators, and text before and after the lines.
const TUserSpelling ReadableSpellings[] = {
    {},
    {"\t.byt ", "%d", ",", "\n", "{name}\n", "{name}_len = {len}\n"},
    {"", "$%X", "", "\r\n", "", "\n; {len}"},
    {"db ", "%03o", "", "\n", "a\n\nb\n", ""},
    {" ", "%04Xh", ", ", ";\n", "", "end"},
    {"", "%o", "|", "\n", "", ""},
    {"DATA ", "%03u", " ", "\n", "{name}:\n", "\n"},
};

// Any text is read or refused.
void ReadAnyText(std::span<const std::uint8_t> text, std::uint8_t format) {
    const std::string Text(reinterpret_cast<const char*>(text.data()), text.size());
    try {
        const auto Formats = static_cast<int>(FormatRows().size());
        const int Which = format % (Formats + 1);
        Decoded(Text,
                Which == Formats ? std::nullopt : std::optional(static_cast<TOutputFormat>(Which)),
                ReadableSpellings[format % std::size(ReadableSpellings)]);
    } catch (const EInOutError&) {
    }
}

void RoundTrip(TFuzzInput& input, std::uint8_t formatByte) {
    const std::uint8_t Columns = input.Byte(), Flags = input.Byte(), Power = input.Byte();
    TListingOptions Options;
    TFormatChoice& Choice = Options.Format;
    // The formats whose text is read back.
    std::vector<const TFormatRow*> Texts;
    for (const TFormatRow& Row : FormatRows())
        if (Row.ReadBack)
            Texts.push_back(&Row);
    const TFormatRow& Row = *Texts[formatByte % Texts.size()];
    Choice.Format = Row.Format;
    Choice.Columns = Columns;
    const bool C = Choice.Format == TOutputFormat::C;
    Choice.Const = C && (Flags & 2) != 0;
    Choice.Strings = C && (Flags & 4) != 0;
    if (Choice.Format != TOutputFormat::Db && (Flags & 8) != 0)
        Choice.Alignment = std::size_t{1} << (Power % 14);
    if ((Flags & 1) != 0)
        Options.Name = "data";
    if (Choice.Format == TOutputFormat::Lines)
        Options.Spelling = ReadableSpellings[Power % std::size(ReadableSpellings)];
    // The header dated, without its date, or left out.
    Options.Header = static_cast<THeaderForm>((Flags >> 4) % 3);
    if (Row.WhyLinesTooLong != nullptr &&
        Row.WhyLinesTooLong(Choice, Options.Name.empty() ? "source_bin" : Options.Name))
        return;
    const std::span<const std::uint8_t> Bytes = input.Rest();
    TOneSource Files(Bytes);
    TListingEnvironment Environment;
    Environment.Files = &Files;
    Environment.DateTimeText = [] { return std::string("01/02/27 03:04:05"); };
    TMemoryOutput Listing;
    WriteListing("source.bin", Listing, Environment, Options);
    const std::vector<std::uint8_t> Expected(Bytes.begin(), Bytes.end());
    const std::string What = std::string(FormatName(Choice.Format)) + " -c " +
                             std::to_string(Columns) + " options " + std::to_string(Flags) +
                             " of " + std::to_string(Bytes.size()) + " bytes";
    try {
        if (Decoded(Listing.Text, Choice.Format, Options.Spelling) != Expected)
            Fail(What + ": read back in its format to other bytes");
        // Only -f lines' own spelling is told from its text.
        if ((Choice.Format != TOutputFormat::Lines || Options.Spelling == TUserSpelling()) &&
            Decoded(Listing.Text, std::nullopt) != Expected)
            Fail(What + ": read back in the format its text shows to other bytes");
    } catch (const EInOutError& Error) {
        Fail(What + ": refused, " + Error.FileName() + ": " + Error.what());
    }
}

} // namespace
} // namespace dblist::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dblist::fuzz;
    TFuzzInput Input(data, size);
    const std::uint8_t Format = Input.Byte();
    if ((Format & 0x80) != 0)
        ReadAnyText(Input.Rest(), Format);
    else
        RoundTrip(Input, Format);
    return 0;
}
