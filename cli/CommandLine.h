// What dblist-cli is asked to do, read from its arguments and environment.
#pragma once

#include "ListingHeader.h"
#include "OutputFormat.h"
#include "UserSpelling.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace dblist {

// The arguments do not make a command; the text says what is wrong.
class EUsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct TCommandLine {
    // Revert reads the bytes back from the listing Source and writes them to
    // Listing; Check compares the listing Listing with what a conversion of
    // Source would write; Table writes the table of Sources to Output.
    enum class TAction { Convert, Info, Help, Version, Revert, Check, Table };
    TAction Action = TAction::Convert;
    std::string Source;
    // Empty for standard output.
    std::string Listing;
    // -f was given: a listing read back is taken in that format rather than
    // the one its text shows.
    bool FormatGiven = false;
    // The instant the header shows instead of the current time, in seconds
    // since 1970 (UTC), for reproducible builds.
    std::optional<std::int64_t> SourceDateEpoch;
    // -f, -c, --align and --const: what is written, and how.
    TFormatChoice Format;
    // --line-start, --byte ...: the spelling of -f lines.
    TUserSpelling Spelling;
    // --target: the machine of an object; empty for the host's.
    std::string Target;
    // -n: the symbol that names the data; empty for none, or for the one a
    // format that must name its data makes from the source's file name.
    std::string Name;
    // --no-date and --no-header: the header without its date, or none.
    THeaderForm Header = THeaderForm::Dated;
    // -s and -l: the part of the source to list.
    std::int64_t Offset = 0;
    std::optional<std::int64_t> Length;
    // -MD, -MF (--depfile) and -MT (--depfile-target): the dependency file
    // to write once the output is complete, empty for none, and the target
    // its rule names, the output's path unless -MT gives another.
    std::string Depfile;
    std::string DepfileTarget;
    // --table: the table's name, its files and folders, and -o, --root and
    // --header (empty for the defaults).
    std::string TableName;
    std::vector<std::string> Sources;
    std::string Output;
    std::string Root;
    std::string TableHeader;
    // The source is standard input ('-').
    bool SourceIsStandardInput() const { return Source == "-"; }
};

// Reads the arguments (without the program's name) and the value of
// SOURCE_DATE_EPOCH (none when it is not set). Raises EUsageError.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                              const std::optional<std::string>& sourceDateEpoch);

// What --help prints, each format as its row says.
std::string UsageText();
// What follows a usage error's one line, as in coreutils.
inline constexpr char UsageHint[] = "Try 'dblist-cli --help' for more information.\n";

} // namespace dblist
