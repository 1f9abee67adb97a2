/*
 * Lays out what follows the data in the section and names its places; symbols and bytes both use
 * LengthOffset, so they agree.
 */
#include "ObjectBytes.h"
#include "ObjectText.h"

namespace dblist {

std::uint64_t LengthOffset(const TObjectContent& content) {
    // Five bytes and a zero end at 6, so a 4-byte length goes at 8.
    return TObjectBytes::AlignedUp(content.Size + (content.Zero ? 1 : 0), LengthBytes(content));
}

std::string LengthText(const TObjectContent& content, bool bigEndian) {
    TObjectBytes Text(bigEndian, content.WideLength);
    // These zeros include the terminating one: 8 - 5 gives three. The length written next still
    // counts only the data, 5.
    Text.Zeros(LengthOffset(content) - content.Size);
    Text.Word(content.Size);
    return Text.Take();
}

std::vector<TObjectSymbol> ObjectSymbols(const TObjectContent& content) {
    std::vector<TObjectSymbol> Symbols = {
        {.Name = content.Name, .Value = 0, .Size = content.Size},
        {.Name = content.Name + "_end", .Value = content.Size, .Size = 0},
        {.Name = content.Name + "_len",
         .Value = LengthOffset(content),
         .Size = LengthBytes(content)},
    };
    if (!content.BinaryPrefix.empty()) {
        const std::string& Prefix = content.BinaryPrefix;
        Symbols.push_back({.Name = Prefix + "_start", .Value = 0, .IsObject = false});
        Symbols.push_back({.Name = Prefix + "_end", .Value = content.Size, .IsObject = false});
        // Absolute, since its value is a byte count that must not move with the section.
        Symbols.push_back(
            {.Name = Prefix + "_size", .Value = content.Size, .Absolute = true, .IsObject = false});
    }
    return Symbols;
}

} // namespace dblist
