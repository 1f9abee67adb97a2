// Many files as one table that a C or C++ program looks names up in: a C
// source, a GNU as module or an object holding each file, with a header
// that declares the table and its lookup.
#pragma once

#include "FileSystem.h"
#include "OutputFormat.h"

#include <optional>
#include <string>
#include <vector>

namespace dblist {

struct TTableOptions {
    // The table's C name, which begins every name it defines.
    std::string Name;
    // c, gas or object, with the bytes to a line of the text formats and
    // the alignment of each file.
    TFormatChoice Format;
    // The object's machine; empty for the host's.
    std::string Target;
    // The folder the files' paths start from; empty for the one folder
    // given as the only source, or the current folder.
    std::string Root;
    std::string Output;
    // Empty for TableHeaderBeside(Output).
    std::string Header;
};

// Why format writes no table; nothing for c, gas and object.
std::optional<std::string> WhyNoTable(TOutputFormat format);

// The header beside output: its name with ".h" in place of its extension.
std::string TableHeaderBeside(const std::string& output);

// Writes the table of the files of sources (TableSources.h) to
// options.Output and its header to options.Header, each replaced whole or
// not at all. Returns every file and folder read, in the order read.
// Raises EInOutError naming the file.
std::vector<std::string> WriteTable(TFileSystem& files, const std::vector<std::string>& sources,
                                    const TTableOptions& options);

} // namespace dblist
