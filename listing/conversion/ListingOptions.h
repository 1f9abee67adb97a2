// What a conversion is asked to write, and what it takes from its
// surroundings.
#pragma once

#include "FileSystem.h"
#include "ListingHeader.h"
#include "OutputFormat.h"
#include "UserSpelling.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace dblist {

// What a build may ask of a conversion besides the plain listing. Left as
// they are, the listing is the plain one.
struct TListingOptions {
    // What is written: the DB listing, or a module or C file, and how
    // (FormatTable.h).
    TFormatChoice Format;
    // The spelling of -f lines.
    TUserSpelling Spelling;
    // An object's target (ObjectTargets.h); empty for the host's.
    std::string Target;
    // A symbol for the data. In the DB listing the first DB line begins
    // with it, and a line "Name_len EQU n" after the last DB line gives the
    // number of bytes listed; the listing then ends with a line break. An
    // empty source gets the label "Name:" alone, which NASM, YASM and MASM
    // all take. The other formats, which always name their data, make a
    // name from the source's file name when this is empty (DataNames.h).
    std::string Name;
    // The header: dated, without the date, or left out (ListingHeader.h).
    THeaderForm Header = THeaderForm::Dated;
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
} // namespace dblist
