// The table as a module for GNU as on ELF targets, laid out as the object
// lays it out: entries, count, then the data, each global with its type and
// size. Its numbers are .long and .quad, which every ELF target's assembler
// writes in its own byte order; its bytes are octal escapes, as in -f gas.
#include "TableWriters.h"

namespace dblist {
namespace {

// The bytes as .ascii strings of octal escapes, columns to a line.
class TGasLines {
  public:
    TGasLines(TTableOutput& output, std::size_t columns) : Output(output), Columns(columns) {}

    void Bytes(std::span<const std::uint8_t> bytes) {
        for (const std::uint8_t Byte : bytes) {
            if (Column == 0)
                Line += "\t.ascii \"";
            Line += '\\';
            Line += static_cast<char>('0' + (Byte >> 6));
            Line += static_cast<char>('0' + ((Byte >> 3) & 7));
            Line += static_cast<char>('0' + (Byte & 7));
            if (++Column == Columns)
                EndLine();
        }
        if (Line.size() >= 1 << 16) {
            Output.Write(Line);
            Line.clear();
        }
    }
    // Text of its own between the strings, such as a label.
    void Text(const std::string& text) {
        EndLine();
        Line += text;
    }
    void EndLine() {
        if (Column != 0)
            Line += "\"\n";
        Column = 0;
    }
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

std::string Global(const std::string& name, std::uint64_t size) {
    return "\t.globl " + name + "\n\t.type " + name + ", %object\n\t.size " + name + ", " +
           std::to_string(size) + "\n" + name + ":\n";
}

} // namespace

void WriteTableGas(TFileSystem& files, const TTableText& table, std::size_t columns,
                   TTableOutput& output) {
    const std::string& Name = table.Name;
    const TTableLayout& Layout = table.Layout;
    const std::size_t Alignment = Layout.Alignment < 8 ? 8 : Layout.Alignment;
    std::string Head = "/* The table " + Name + " of " + std::to_string(Layout.Entries.size()) +
                       (Layout.Entries.size() == 1 ? " file" : " files") +
                       ", written by dblist-cli: GNU as, ELF. */\n"
                       // Without this note the program's stack would be executable.
                       "\t.section .note.GNU-stack,\"\",%progbits\n"
                       "\t.section .rodata\n\t.balign " +
                       std::to_string(Alignment) + "\n" +
                       Global(Name + "_entries", Layout.Entries.size() * TableEntrySize);
    for (const TTableEntry& Entry : Layout.Entries)
        Head += "\t.long " + std::to_string(Entry.PathAt) + ", " +
                std::to_string(Entry.PathLength) + "\n\t.quad " + std::to_string(Entry.Offset) +
                ", " + std::to_string(Entry.Size) + "\n";
    Head += Global(Name + "_count", 4) + "\t.long " + std::to_string(Layout.Entries.size()) +
            "\n\t.balign " + std::to_string(Alignment) + "\n" +
            Global(Name + "_data", Layout.DataSize);
    output.Write(Head);
    TGasLines Lines(output, columns);
    Lines.Bytes({reinterpret_cast<const std::uint8_t*>(Layout.Paths.data()), Layout.Paths.size()});
    std::uint64_t At = Layout.Paths.size();
    for (std::size_t Entry = 0; Entry < table.Files.size(); ++Entry) {
        const TTableEntry& Placed = Layout.Entries[Entry];
        Lines.Text(Placed.Offset > At ? "\t.skip " + std::to_string(Placed.Offset - At) + "\n"
                                      : std::string());
        Lines.Text(Global(table.FileSymbols[Entry], Placed.Size));
        ReadTableFile(files, table.Files[Entry],
                      [&Lines](std::span<const std::uint8_t> bytes) { Lines.Bytes(bytes); });
        At = Placed.Offset + Placed.Size;
    }
    Lines.Flush();
    output.Flush();
}

} // namespace dblist
