// What every file system shares, whatever the host.
#include "FileSystem.h"

#include <algorithm>
#include <vector>

namespace dblist {

void TInputFile::Skip(std::int64_t count) {
    if (count <= 0)
        return;
    std::vector<std::uint8_t> Discarded(
        static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 16)));
    while (count > 0) {
        const std::size_t Want = static_cast<std::size_t>(
            std::min<std::int64_t>(count, static_cast<std::int64_t>(Discarded.size())));
        const std::size_t Got = Read({Discarded.data(), Want});
        if (Got == 0)
            return;
        count -= static_cast<std::int64_t>(Got);
    }
}

std::unique_ptr<TInputFile> TFileSystem::StandardInput() {
    return HostFileSystem().StandardInput();
}

} // namespace dblist
