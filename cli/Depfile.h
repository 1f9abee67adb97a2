// The dependency file of a conversion: a rule in the form Make and Ninja
// read (GCC's -MD -MP), naming what a conversion wrote and every file and
// folder it read, so that a build runs it again when any of them changes.
#pragma once

#include "FileSystem.h"

#include <optional>
#include <string>
#include <vector>

namespace dblist {

// Why path cannot be named in a rule that Make and Ninja both read as that
// path, or nothing when it can.
std::optional<std::string> WhyNotInDepfile(const std::string& path);

// Raises EInOutError for the first of target and inputs that WhyNotInDepfile
// refuses, naming it.
void CheckDepfileNames(const std::string& target, const std::vector<std::string>& inputs);

// The text: "target: input..." over continued lines, then an empty rule for
// each input, so that Make does not stop when one is removed. A folder
// among the inputs makes the target out of date whenever a file is added to
// it or removed from it, as that changes the folder's time.
std::string DepfileText(const std::string& target, const std::vector<std::string>& inputs);

// Replaces the file at depfilePath whole with the rule. Refuses, before
// anything is written, a name the rule cannot hold, and a dependency file
// that is the target or one of the inputs.
void WriteDepfile(TFileSystem& files, const std::string& depfilePath, const std::string& target,
                  const std::vector<std::string>& inputs);

// Where -MD puts the dependency file of a listing: beside it, its name with
// ".d" appended (one source listed in several formats gives as many
// listings, whose stems are the same).
std::string DepfileBesideListing(const std::string& listingPath);

} // namespace dblist
