// The DB listing: any file written as assembler source, every byte a DB
// entry of three uppercase hexadecimal digits, ten to a line.
#pragma once

#include "DbLine.h"
#include "FileSystem.h"
#include "OutputFormat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace dblist {

// Bytes read and formatted as one block. Positions within a line restart
// with every block, so a block that ends short ends its line there too.
inline constexpr std::size_t ListingBlockSize = 4000;
static_assert(ListingBlockSize % ListingBytesPerLine == 0, "a full block ends a line");

// The estimated size of a listing: 54 bytes for every whole ten bytes of
// source. It leaves out the header, the empty line and a last partial line.
constexpr std::int64_t EstimateListingSize(std::int64_t sourceSize) {
    return sourceSize / ListingBytesPerLine * ListingEstimateLineLength;
}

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

// What a build may ask of a conversion besides the plain listing. Left as
// they are, the listing is the plain one.
struct TListingOptions {
    // What is written: the DB listing, or a module or C file, and how
    // (ListingFormats.h).
    TFormatChoice Format;
    // An object's target (ObjectTargets.h); empty for the host's.
    std::string Target;
    // A symbol for the data. In the DB listing the first DB line begins
    // with it, and a line "Name_len EQU n" after the last DB line gives the
    // number of bytes listed; the listing then ends with a line break. An
    // empty source gets the label "Name:" alone, which NASM, YASM and MASM
    // all take. The other formats, which always name their data, make a
    // name from the source's file name when this is empty (DataNames.h).
    std::string Name;
    // The part of the source to list: from Offset on, at most Length bytes.
    // Its listing is that of a file holding just those bytes.
    std::int64_t Offset = 0;
    std::optional<std::int64_t> Length;
    // Read standard input instead of the source path, which then only names
    // the source; the header calls it "stdin".
    bool FromStandardInput = false;
    // The listing file is replaced whole or not at all: written beside its
    // name and put in its place once complete (see
    // TFileSystem::OpenListingReplacement), so that at every moment, also
    // after a failure, a cancellation or a crash, the name holds the previous
    // file or the complete listing. Devices and pipes are written as they are.
    bool ReplaceWhole = false;
    // The listing is that of the source as it was when reading began: a
    // source whose version (FileSystem.h) moves before its last byte is read,
    // also by growing, fails with SourceChangedText and the replacement is
    // abandoned, as a build must not take in a file caught mid-write.
    // Standard input, a stream, is read to its end. Without this, bytes
    // appended meanwhile are listed too, and only a shrink fails.
    bool Snapshot = false;
};

// The failure of a snapshot whose source changed while it was read.
inline constexpr char SourceChangedText[] = "File changed while it was read";

// What a conversion takes from its surroundings.
struct TListingEnvironment {
    TFileSystem* Files = &HostFileSystem();
    // The header's date-time text, asked for when the header is written. By
    // default the current local time under the user's locale settings.
    std::function<std::string()> DateTimeText;
    // Told after every read how many bytes are done and how large the source
    // is now. Answering false cancels the conversion, unless it is complete.
    // total is UnknownSize for standard input.
    std::function<bool(std::int64_t done, std::int64_t total)> Progress;
};

enum class TListingOutcome { Written, Cancelled };

// Writes the DB listing of the file at sourcePath to the file at
// listingPath, which is created or replaced. The source is opened first: a
// source that cannot be read leaves the listing path untouched, and a
// listing path naming the source itself is refused before anything is
// written. Raises EInOutError at the first step that fails, also when the
// source shrinks meanwhile or, for a snapshot, changes at all (see
// WriteListingText); the files are closed either way. Unless the options ask for a whole
// replacement, the listing is written in place: what reached it before a
// failure stays, and a cancelled conversion removes the partial listing
// when it is a plain file.
TListingOutcome WriteListing(const std::string& sourcePath, const std::string& listingPath,
                             const TListingEnvironment& environment = {},
                             const TListingOptions& options = {});

// The same, into an output that is already open, such as standard output.
// The output is written as it is and left open, also when cancelled.
TListingOutcome WriteListing(const std::string& sourcePath, TOutputFile& listing,
                             const TListingEnvironment& environment = {},
                             const TListingOptions& options = {});

// The number of bytes a conversion with these options would list now: the
// size of the part asked for, and for standard input what it holds, read
// to its end to count it. Raises EInOutError.
std::int64_t ListedSize(const std::string& sourcePath, const TListingOptions& options = {},
                        TFileSystem& files = HostFileSystem());

// The name the header gives standard input.
inline constexpr char StandardInputHeaderName[] = "stdin";

// The file name of a source path as the header and the front ends show it:
// every control character (below 0x20, and DEL) becomes '?', so that no name
// can end the header's comment line, forge a line of text, or steer a
// terminal.
std::string ShownFileName(const std::string& sourcePath);

// The header line that names the source and the time of conversion, in the
// system's 8-bit text encoding.
std::string ListingHeader(const std::string& sourcePath, const std::string& dateTimeText);

// The text a conversion without a clock of its own puts in the header.
std::string CurrentDateTimeText();

} // namespace dblist
