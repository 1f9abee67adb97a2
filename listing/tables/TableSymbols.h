// The C names of a table: what it defines, and a name for each file, made
// from its path, which tells apart paths that make the same name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dblist {

// What the table NAME defines or declares besides its files: NAME_entry,
// NAME_entries, NAME_count, NAME_data, NAME_find, NAME_path and NAME_bytes.
std::vector<std::string> TableApiNames(const std::string& tableName);

// The name part a path gives its file: each run of bytes other than ASCII
// letters and digits becomes one '_', none first or last; "file" for a
// path with no letter or digit. The one place the table's sanitising lives.
std::string TableSymbolPart(std::string_view path);

// For each path, in their order: tableName + "_" + its part, unless that
// name or the same with "_len" after it is taken (by an earlier path, or
// by TableApiNames); then "_N" follows, N the path's index in the table,
// as often as it takes.
std::vector<std::string> TableFileSymbols(const std::string& tableName,
                                          const std::vector<std::string>& paths);

} // namespace dblist
