/*
 * Compares paths purely as lists of names: both are split, the root's names must be the first
 * names of the path, and the names that remain are joined into the result.
 */
#include "TablePaths.h"

#include "FileSystem.h"

#include <vector>

namespace dblist {
namespace {

std::vector<std::string> Names(const std::string& path) {
    std::vector<std::string> Names;
    std::string Name;
    const auto EndName = [&] {
        // A ".." with no name before it, or only another "..", is kept: a/../../b becomes the
        // names ".." and "b".
        if (Name == ".." && !Names.empty() && Names.back() != "..")
            Names.pop_back();
        else if (!Name.empty() && Name != ".")
            Names.push_back(Name);
        Name.clear();
    };
    for (const char Char : path)
        if (IsPathSeparator(Char))
            EndName();
        else
            Name += Char;
    EndName();
    return Names;
}

std::string Absolute(const std::string& path) {
    return IsAbsolutePath(path) ? path : CurrentFolder() + "/" + path;
}

} // namespace

std::optional<std::string> PathBelowRoot(const std::string& path, const std::string& root) {
    const bool Mixed = IsAbsolutePath(path) != IsAbsolutePath(root);
    const std::vector<std::string> Path = Names(Mixed ? Absolute(path) : path);
    const std::vector<std::string> Root = Names(Mixed ? Absolute(root) : root);
    if (Path.size() < Root.size())
        return std::nullopt;
    std::string Below;
    for (std::size_t At = 0; At < Path.size(); ++At)
        if (At < Root.size()) {
            if (Path[At] != Root[At])
                return std::nullopt;
        } else {
            // A ".." that is left after the root's names leads out of the root. With root "." the
            // root has no names, so ../x gets this far and is refused here.
            if (Path[At] == "..")
                return std::nullopt;
            Below = JoinedTablePath(Below, Path[At]);
        }
    return Below;
}

std::string JoinedTablePath(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

} // namespace dblist
