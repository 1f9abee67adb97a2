#include "CommandLine.h"

#include <charconv>

namespace dblist {

const char UsageText[] = "Usage: dblist-cli [--] SOURCE [LISTING]\n"
                         "       dblist-cli --info SOURCE\n"
                         "       dblist-cli --help | --version\n"
                         "\n"
                         "Writes SOURCE as an assembler DB listing, ten bytes to a line, to\n"
                         "LISTING (created or replaced), or to standard output when LISTING\n"
                         "is missing or '-'. --info prints the source's name, size and the\n"
                         "estimated size of its listing.\n"
                         "\n"
                         "SOURCE_DATE_EPOCH, when set, gives the header's date and time (UTC)\n"
                         "in seconds since 1970, for reproducible builds.\n";

namespace {

std::int64_t ParseEpoch(const std::string& text) {
    std::int64_t Seconds = 0;
    const auto [End, Error] = std::from_chars(text.data(), text.data() + text.size(), Seconds);
    if (text.empty() || text[0] == '-' || Error != std::errc() || End != text.data() + text.size())
        throw EUsageError("SOURCE_DATE_EPOCH must be a whole number of seconds since 1970, not '" +
                          text + "'");
    return Seconds;
}

} // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                              const std::optional<std::string>& sourceDateEpoch) {
    TCommandLine Command;
    std::vector<std::string> Files;
    bool OptionsEnded = false;
    for (const auto& Argument : arguments) {
        if (OptionsEnded || Argument == "-" || Argument.empty() || Argument[0] != '-')
            Files.push_back(Argument);
        else if (Argument == "--")
            OptionsEnded = true;
        else if (Argument == "--info")
            Command.Action = TCommandLine::TAction::Info;
        else if (Argument == "--help" || Argument == "-h")
            return {TCommandLine::TAction::Help, {}, {}, {}};
        else if (Argument == "--version")
            return {TCommandLine::TAction::Version, {}, {}, {}};
        else
            throw EUsageError("unknown option '" + Argument + "'");
    }

    const std::size_t Most = Command.Action == TCommandLine::TAction::Info ? 1 : 2;
    if (Files.empty())
        throw EUsageError("no source file given");
    if (Files.size() > Most)
        throw EUsageError("too many files given");
    Command.Source = Files[0];
    if (Files.size() == 2 && Files[1] != "-")
        Command.Listing = Files[1];
    if (sourceDateEpoch && !sourceDateEpoch->empty())
        Command.SourceDateEpoch = ParseEpoch(*sourceDateEpoch);
    return Command;
}

} // namespace dblist
