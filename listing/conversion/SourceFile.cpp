/*
 * Hands out a source's bytes through one owned TInputFile, taken from the file system as a file or
 * as standard input. Slicing replaces that input with a wrapper that owns it, so the same calls
 * then see the part alone. Everything but opening needs an open input and raises EInOutError
 * without one.
 */
#include "SourceFile.h"

#include "EInOutError.h"

#include <algorithm>

namespace dblist {
namespace {

// A part of an input: reads start offset bytes in and stop after length.
class TSlicedInput final : public TInputFile {
  public:
    TSlicedInput(std::unique_ptr<TInputFile> input, std::int64_t offset,
                 std::optional<std::int64_t> length)
        : Input(std::move(input)), Offset(offset), Length(length) {
        // A part that begins at or past the end of a file is empty, and
        // nothing is skipped: file systems refuse to seek far enough (ext4
        // past 16 TiB).
        const std::int64_t Whole = Input->Size();
        if (Whole != UnknownSize && Offset >= Whole)
            Length = 0;
        else
            Input->Skip(Offset);
    }

    std::size_t Read(std::span<std::uint8_t> buffer) override {
        // Done does not pass Length, so the difference is never negative; once the part is used up
        // the buffer is empty and Input is not asked at all.
        if (Length)
            buffer = buffer.first(static_cast<std::size_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(buffer.size()), *Length - Done)));
        const std::size_t Count = buffer.empty() ? 0 : Input->Read(buffer);
        Done += static_cast<std::int64_t>(Count);
        return Count;
    }

    std::int64_t Size() override {
        // Asked anew at each call: a file of 100 bytes with Offset 30 and Length 50 gives 50, and
        // 30 once it has shrunk to 60.
        const std::int64_t Whole = Input->Size();
        if (Whole == UnknownSize)
            return UnknownSize;
        const std::int64_t Rest = std::max<std::int64_t>(Whole - Offset, 0);
        return Length ? std::min(Rest, *Length) : Rest;
    }

    TFileVersion Version() override { return Input->Version(); }

    std::size_t ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) override {
        // With Length 50, a read of 16 bytes at 45 is cut to 5, and one at 50 or later to none.
        // Done stays as it is.
        if (Length)
            buffer = buffer.first(static_cast<std::size_t>(std::clamp<std::int64_t>(
                *Length - offset, 0, static_cast<std::int64_t>(buffer.size()))));
        return buffer.empty() ? 0 : Input->ReadAt(Offset + offset, buffer);
    }

    TFileIdentity Identity() override { return Input->Identity(); }
    void Close() override { Input->Close(); }

  private:
    std::unique_ptr<TInputFile> Input;
    std::int64_t Offset;
    std::optional<std::int64_t> Length;
    std::int64_t Done = 0;
};

} // namespace

void TSourceFile::Open(const std::string& path) {
    Input = Files.OpenSource(path);
}

void TSourceFile::OpenStandardInput() {
    Input = Files.StandardInput();
}

void TSourceFile::Slice(std::int64_t offset, std::optional<std::int64_t> length) {
    if (!Input)
        throw EInOutError(ErrorFileNotOpen, std::string());
    // Slices nest: a second one counts its offset within the first. Should Skip raise in the
    // constructor, the input is lost with it and the source is no longer open.
    Input = std::make_unique<TSlicedInput>(std::move(Input), offset, length);
}

std::int64_t TSourceFile::Size() {
    return File().Size();
}

std::size_t TSourceFile::ReadBlock(std::span<std::uint8_t> buffer) {
    return File().Read(buffer);
}

std::size_t TSourceFile::ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) {
    return File().ReadAt(offset, buffer);
}

TFileVersion TSourceFile::Version() {
    return File().Version();
}

TFileIdentity TSourceFile::Identity() {
    return File().Identity();
}

void TSourceFile::Close() {
    // A Close that raises leaves Input in place.
    File().Close();
    Input.reset();
}

TInputFile& TSourceFile::File() {
    if (!Input)
        throw EInOutError(ErrorFileNotOpen, std::string());
    return *Input;
}

} // namespace dblist
