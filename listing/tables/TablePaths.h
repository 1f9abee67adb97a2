// The paths a table gives its files: below a root folder, read from the
// paths' text alone, their names joined by '/' on every system.
#pragma once

#include <optional>
#include <string>

namespace dblist {

// The path of path below the folder root, "" for root itself; nothing when
// path is not below root. Both are taken apart by name: "." and empty names
// drop out and ".." takes away the name before it, without asking the file
// system where links lead. A relative path is taken from the current
// folder where the other is absolute.
std::optional<std::string> PathBelowRoot(const std::string& path, const std::string& root);

// A file's path in a table: the folder's, then the name.
std::string JoinedTablePath(const std::string& folder, const std::string& name);

} // namespace dblist
