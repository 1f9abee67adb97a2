/*
 * Writes a table as a relocatable object whose one section holds the entries, a 32-bit count,
 * padding, the paths and the files. Sizes and symbols are worked out from the layout first,
 * because the text around the section is made from them; only then are the bytes streamed, and
 * they have to add up to the size stated. The check for a too large object comes before the first
 * write, so that failure leaves the output untouched.
 */
#include "EInOutError.h"
#include "ObjectBytes.h"
#include "ObjectText.h"
#include "TableWriters.h"

namespace dblist {
namespace {

// ELF32, COFF and Mach-O give offsets into the file in 32 bits.
bool HasOffsetsOf32Bits(const TObjectTarget& target) {
    return target.Kind != TObjectKind::Elf || !target.Is64Bit;
}

} // namespace

void WriteTableObject(TFileSystem& files, const TTableText& table, const TObjectTarget& target,
                      TTableOutput& output) {
    const TTableLayout& Layout = table.Layout;
    const std::uint64_t Count = Layout.Entries.size();
    // The entries' 64-bit fields want 8 bytes.
    const std::size_t Alignment = Layout.Alignment < 8 ? 8 : Layout.Alignment;
    // Two entries take 48 bytes and the count 4, so with alignment 16 the data starts at 64. The
    // layout's offsets count from here and not from the section's start, which is why each file's
    // symbol adds DataAt.
    const std::uint64_t DataAt = TObjectBytes::AlignedUp(Count * TableEntrySize + 4, Alignment);
    TObjectSection Section{.Name = std::string(),
                           .Size = DataAt + Layout.DataSize,
                           .Alignment = Alignment,
                           .Symbols = {}};
    const auto Symbol = [](std::string name, std::uint64_t value, std::uint64_t size) {
        return TObjectSymbol{.Name = std::move(name), .Value = value, .Size = size};
    };
    Section.Symbols = {Symbol(table.Name + "_entries", 0, Count * TableEntrySize),
                       Symbol(table.Name + "_count", Count * TableEntrySize, 4),
                       Symbol(table.Name + "_data", DataAt, Layout.DataSize)};
    for (std::size_t At = 0; At < Count; ++At)
        Section.Symbols.push_back(Symbol(table.FileSymbols[At], DataAt + Layout.Entries[At].Offset,
                                         Layout.Entries[At].Size));
    const TObjectText Text = ObjectSectionText(target, Section);
    const std::uint64_t FileSize = Text.Start.size() + Section.Size + Text.End.size();
    if (HasOffsetsOf32Bits(target) && FileSize > 0xFFFF'FFFF)
        throw EInOutError(ErrorFileTooLarge,
                          "Too large for a " + std::string(target.Name) +
                              " object: its offsets are 32-bit, and the object would be " +
                              std::to_string(FileSize) + " bytes",
                          table.OutputPath);

    output.Write(Text.Start);
    TObjectBytes Head(target.BigEndian, target.Is64Bit);
    for (const TTableEntry& Entry : Layout.Entries) {
        Head.U32(Entry.PathAt);
        Head.U32(Entry.PathLength);
        Head.U64(Entry.Offset);
        Head.U64(Entry.Size);
    }
    Head.U32(Count);
    // Has to pad to the same boundary that DataAt was computed with, or the data symbol and the
    // file symbols would point beside their bytes.
    Head.PadTo(Alignment);
    Head.Bytes(Layout.Paths);
    output.Write(Head.Take());
    std::uint64_t At = Layout.Paths.size();
    for (std::size_t Entry = 0; Entry < Count; ++Entry) {
        // Zeros fill the gap up to the file's offset: three of them from 13 to 16. The difference
        // cannot go below zero, as the layout placed the files in this same order.
        output.Write(std::string(Layout.Entries[Entry].Offset - At, '\0'));
        // Hands over exactly the recorded size or throws, so the files after this one stay at
        // their offsets.
        ReadTableFile(files, table.Files[Entry], [&output](std::span<const std::uint8_t> bytes) {
            output.Write({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        });
        At = Layout.Entries[Entry].Offset + Layout.Entries[Entry].Size;
    }
    output.Write(Text.End);
    output.Flush();
}

} // namespace dblist
