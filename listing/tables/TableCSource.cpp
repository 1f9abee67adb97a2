/*
 * Writes a table as C source: one byte array with the paths and then each file, an array of
 * entries that point into it, and their count. THexLines turns bytes into text and buffers it,
 * while WriteTableCSource feeds it in the order of the layout. Zeros fill the gaps, so that a
 * byte's index in the array is the offset its entry gives.
 */
#include "CAlignment.h"
#include "TableHeader.h"
#include "TableWriters.h"

namespace dblist {
namespace {

// The bytes as "0xHH, " each, columns to a line.
class THexLines {
  public:
    // columns must be at least 1: with 0 the line would not end after any sensible number of
    // bytes.
    THexLines(TTableOutput& output, std::size_t columns) : Output(output), Columns(columns) {}

    // Column outlives the call, so a file that arrives in several spans runs on in the same line.
    void Bytes(std::span<const std::uint8_t> bytes) {
        static constexpr char Digits[] = "0123456789abcdef";
        for (const std::uint8_t Byte : bytes) {
            Line += Column == 0 ? "  0x" : " 0x";
            Line += Digits[Byte >> 4];
            Line += Digits[Byte & 0xF];
            Line += ',';
            if (++Column == Columns)
                EndLine();
        }
        // Looked at once a call, after the whole span, so Line can grow past 64 KiB by the text of
        // one span, about six characters a byte.
        if (Line.size() >= 1 << 16) {
            Output.Write(Line);
            Line.clear();
        }
    }
    // 150 zeros go out as 64, 64 and 22.
    void Zeros(std::uint64_t count) {
        static constexpr std::uint8_t Zero[64] = {};
        for (; count > 0; count -= std::min<std::uint64_t>(count, sizeof Zero))
            Bytes({Zero, static_cast<std::size_t>(std::min<std::uint64_t>(count, sizeof Zero))});
    }
    // A comment on a line of its own, before what follows.
    void Comment(const std::string& text) {
        EndLine();
        Line += "  /* " + text + " */\n";
    }
    void EndLine() {
        if (Column != 0)
            Line += '\n';
        Column = 0;
    }
    // Text written straight to Output must wait for this, or it would land before the bytes still
    // held in Line.
    void Flush() {
        EndLine();
        Output.Write(Line);
        Line.clear();
    }

  private:
    TTableOutput& Output;
    std::size_t Columns;
    std::size_t Column = 0;
    std::string Line;
};

} // namespace

void WriteTableCSource(TFileSystem& files, const TTableText& table, std::size_t columns,
                       TTableOutput& output) {
    const std::string& Name = table.Name;
    const TTableLayout& Layout = table.Layout;
    output.Write("/* The table " + Name + " of " + std::to_string(Layout.Entries.size()) +
                 (Layout.Entries.size() == 1 ? " file" : " files") +
                 ", written by dblist-cli: C and C++. */\n#include <stdint.h>\n\n" +
                 TableDeclarations(Name) + "\n");
    // C has no empty arrays: a table with no data holds a single 0.
    output.Write(CAlignedAs(Layout.Alignment > 1 ? Layout.Alignment : 0) + "const unsigned char " +
                 Name + "_data[" + TableNumber(Layout.DataSize == 0 ? 1 : Layout.DataSize) +
                 "] = {\n");
    THexLines Lines(output, columns);
    if (!Layout.Paths.empty()) {
        Lines.Comment("the paths");
        Lines.Bytes(
            {reinterpret_cast<const std::uint8_t*>(Layout.Paths.data()), Layout.Paths.size()});
    }
    // The index of the next byte in the array. With 10 bytes of paths and a first file at offset
    // 16, six zeros come between. Offsets must not lie below At, as the unsigned difference would
    // wrap.
    std::uint64_t At = Layout.Paths.size();
    for (std::size_t Entry = 0; Entry < table.Files.size(); ++Entry) {
        Lines.Zeros(Layout.Entries[Entry].Offset - At);
        Lines.Comment(table.FileSymbols[Entry]);
        ReadTableFile(files, table.Files[Entry],
                      [&Lines](std::span<const std::uint8_t> bytes) { Lines.Bytes(bytes); });
        // Counts the size in the layout, not the bytes that arrived: the offsets hold only if
        // ReadTableFile delivers exactly that many.
        At = Layout.Entries[Entry].Offset + Layout.Entries[Entry].Size;
    }
    if (Layout.DataSize == 0)
        Lines.Bytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("\0"), 1));
    Lines.Flush();
    std::string Entries = "};\n\nconst struct " + Name + "_entry " + Name + "_entries[" +
                          TableNumber(Layout.Entries.empty() ? 1 : Layout.Entries.size()) +
                          "] = {\n";
    // The values are matched by position, so their order must be that of the members of the
    // declared entry struct.
    for (const TTableEntry& Entry : Layout.Entries)
        Entries += "  {" + TableNumber(Entry.PathAt) + ", " + TableNumber(Entry.PathLength) + ", " +
                   TableNumber(Entry.Offset) + ", " + TableNumber(Entry.Size) + "},\n";
    if (Layout.Entries.empty())
        Entries += "  {0u, 0u, 0u, 0u},\n";
    // The count stays 0 for an empty table, although the array then holds one filler entry.
    output.Write(Entries + "};\nconst uint32_t " + Name +
                 "_count = " + TableNumber(Layout.Entries.size()) + ";\n");
    output.Flush();
}

} // namespace dblist
