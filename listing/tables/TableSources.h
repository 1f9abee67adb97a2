// The files a table holds: each source named, or each file beneath a
// folder named, under its path below the root, sorted by the path's bytes.
#pragma once

#include "FileSystem.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace dblist {

struct TTableFile {
    // Below the root, names joined by '/'.
    std::string Path;
    // The path it is opened by.
    std::string Source;
    TFileVersion Version;
    TFileIdentity Identity;
};

struct TTableSources {
    // In the order of their paths' bytes, as memcmp orders them.
    std::vector<TTableFile> Files;
    // Every file read and every folder walked, for a build's dependencies.
    std::vector<std::string> Read;
};

// The files of sources, each a file or a folder walked to its depths: its
// files, hidden ones too, and links to files; a link to a folder, or
// anything that is neither file nor folder, is refused, as is a source
// outside root, two sources naming the same file, and two files of the
// same path. Raises EInOutError naming the file.
TTableSources CollectTableSources(TFileSystem& files, const std::vector<std::string>& sources,
                                  const std::string& root);

// Hands the bytes of file to take, piece by piece, as they were when
// collected; a file changed since is refused. Raises EInOutError.
void ReadTableFile(TFileSystem& files, const TTableFile& file,
                   const std::function<void(std::span<const std::uint8_t>)>& take);

} // namespace dblist
