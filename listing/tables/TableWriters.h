// The table in each format that takes one, written to an open output.
#pragma once

#include "FileSystem.h"
#include "ObjectTargets.h"
#include "TableLayout.h"
#include "TableSources.h"

#include <string>
#include <vector>

namespace dblist {

struct TTableText {
    const std::string& Name;
    const std::vector<TTableFile>& Files;
    const TTableLayout& Layout;
    const std::vector<std::string>& FileSymbols;
    // Where it is written, for messages.
    const std::string& OutputPath;
};

// Buffers what a writer writes into large pieces for the output.
class TTableOutput {
  public:
    explicit TTableOutput(TOutputFile& output) : Output(output) {}
    void Write(std::string_view text) {
        Buffer += text;
        if (Buffer.size() >= 1 << 20)
            Flush();
    }
    void Flush() {
        Output.Write({Buffer.data(), Buffer.size()});
        Buffer.clear();
    }

  private:
    TOutputFile& Output;
    std::string Buffer;
};

// A C and C++ source that defines the table, columns bytes to a line.
void WriteTableCSource(TFileSystem& files, const TTableText& table, std::size_t columns,
                       TTableOutput& output);

// A module for GNU as on ELF targets that defines the table as the object
// does, columns bytes to a line.
void WriteTableGas(TFileSystem& files, const TTableText& table, std::size_t columns,
                   TTableOutput& output);

// A relocatable object for target that defines the table in one read-only
// section, without relocations: entries, count, then the data, with each
// file's name as a symbol in it. Raises EInOutError where the target's
// 32-bit offsets cannot reach its end.
void WriteTableObject(TFileSystem& files, const TTableText& table, const TObjectTarget& target,
                      TTableOutput& output);

} // namespace dblist
