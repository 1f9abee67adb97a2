// The DB formatters: every one this processor runs, and the chosen one
// through the cache and past it, writes any block as the plain reference
// does, at any alignment of the bytes and the text, and nothing before the
// text or past its slack.
//
// Input: the text's offset from a 64-byte boundary, the bytes' offset, then
// the block.
#include "DbFormatter.h"
#include "GuardedText.h"

namespace dblist::fuzz {
namespace {

// The lines written the plain way.
std::string ReferenceLines(std::span<const std::uint8_t> block) {
    constexpr char Digits[] = "0123456789ABCDEF";
    std::string Text;
    for (std::size_t At = 0; At < block.size(); ++At) {
        Text += At % ListingBytesPerLine == 0 ? DbLineStart : ",";
        Text += {'0', Digits[block[At] >> 4], Digits[block[At] & 15], 'h'};
    }
    return Text;
}

// No DB line holds this byte, so it shows any write into the guards.
constexpr char GuardFill = static_cast<char>(0xA5);

void CheckFormatter(const std::string& name, TFormatDbBlock* format,
                    std::span<const std::uint8_t> block, const TPlacedBytes& bytes,
                    std::size_t alignment, const std::string& expected) {
    TGuardedText Out(expected.size(), DbFormatterSlack, alignment, GuardFill);
    const std::size_t Length = format(bytes.Data(), block.size(), Out.Out());
    if (format == FormatDbBlockUncached)
        FinishUncachedText();
    const std::string Who = name + " on " + std::to_string(block.size()) + " bytes";
    Out.CheckGuards(Who);
    if (Length != expected.size() || Length != FormattedDbBlockSize(block.size()))
        Fail(Who + " wrote " + std::to_string(Length) + " characters, not " +
             std::to_string(expected.size()));
    if (Out.Text(Length) != expected)
        Fail(Who + ": " + FirstDifference(expected, Out.Text(Length)));
}

} // namespace
} // namespace dblist::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dblist;
    using namespace dblist::fuzz;
    TFuzzInput Input(data, size);
    const std::size_t TextAlignment = Input.Byte() % 64;
    const std::size_t BytesAlignment = Input.Byte() % 64;
    const std::span<const std::uint8_t> Block = Input.Rest();
    const TPlacedBytes Bytes(Block, BytesAlignment);
    const std::string Expected = ReferenceLines(Block);

    for (const TDbFormatter& Formatter : AvailableDbFormatters())
        CheckFormatter(Formatter.Name, Formatter.Format, Block, Bytes, TextAlignment, Expected);
    CheckFormatter("FormatDbBlock", FormatDbBlock, Block, Bytes, TextAlignment, Expected);
    CheckFormatter("FormatDbBlockUncached", FormatDbBlockUncached, Block, Bytes, TextAlignment,
                   Expected);
    return 0;
}
