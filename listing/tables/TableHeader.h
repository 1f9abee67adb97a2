// The C and C++ header of a table: its entry type, its three symbols, a
// lookup by path, and each file's bytes and size under the file's name.
// The same header serves the table's C source and its object.
#pragma once

#include "TableLayout.h"

#include <string>
#include <vector>

namespace dblist {

std::string TableHeaderText(const std::string& name, const TTableLayout& layout,
                            const std::vector<std::string>& fileSymbols);

// The declarations of the entry type and the three symbols, with C linkage,
// which the header and the C source share.
std::string TableDeclarations(const std::string& name);

// "12u", or "12ull" past 32 bits: a constant of C and C++ alike.
std::string TableNumber(std::uint64_t value);

} // namespace dblist
