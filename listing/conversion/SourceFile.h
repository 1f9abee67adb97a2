// The source of a listing, opened as raw bytes, whole or a part of it.
#pragma once

#include "FileSystem.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace dblist {

// The source of a listing, opened for reading as raw bytes.
class TSourceFile {
  public:
    explicit TSourceFile(TFileSystem& files = HostFileSystem()) : Files(files) {}

    void Open(const std::string& path);
    // Standard input in place of a file: a stream of unknown size.
    void OpenStandardInput();
    // From now on reads start offset bytes further on and hand out at most
    // length bytes, and the size is that of this part alone.
    void Slice(std::int64_t offset, std::optional<std::int64_t> length);
    std::int64_t Size();
    // Reads on from where the last read stopped; short only at the end.
    std::size_t ReadBlock(std::span<std::uint8_t> buffer);
    // Reads again from offset, which is counted as Size counts; the next
    // ReadBlock goes on where the last one stopped.
    std::size_t ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer);
    // The version of the whole file, also when only a slice is read.
    TFileVersion Version();
    TFileIdentity Identity();
    void Close();

  private:
    TInputFile& File();

    TFileSystem& Files;
    std::unique_ptr<TInputFile> Input;
};

} // namespace dblist
