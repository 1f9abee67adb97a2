#include "CommandLine.h"

#include "AssemblerNames.h"

#include <charconv>

namespace dblist {

const char UsageText[] =
    "Usage: dblist-cli [OPTIONS] [--] SOURCE [LISTING]\n"
    "       dblist-cli --info [-s OFFSET] [-l LENGTH] SOURCE\n"
    "       dblist-cli --help | --version\n"
    "\n"
    "Writes SOURCE as an assembler DB listing, ten bytes to a line, to\n"
    "LISTING (created or replaced), or to standard output when LISTING\n"
    "is missing or '-'. SOURCE '-' reads standard input. A conversion into\n"
    "LISTING that fails or is interrupted removes it. --info prints the\n"
    "source's name, size and the estimated size of its listing.\n"
    "\n"
    "  -n, --name NAME      name the data: 'NAME DB ...' on the first line and\n"
    "                       'NAME_len EQU <bytes>' after the last\n"
    "  -s, --offset OFFSET  list from byte OFFSET on (decimal or 0x hexadecimal)\n"
    "  -l, --length LENGTH  list at most LENGTH bytes\n"
    "\n"
    "SOURCE_DATE_EPOCH, when set, gives the header's date and time in seconds\n"
    "since 1970, written in UTC the same way everywhere, for reproducible builds.\n"
    "\n"
    "NASM or YASM:  dblist-cli -n logo logo.bin logo.inc\n"
    "    %include \"logo.inc\"   ; then: mov ecx, logo_len / lea rsi, [rel logo]\n"
    "MASM:          .data / INCLUDE logo.inc   (then: mov ecx, logo_len)\n"
    "make:          logo.inc: logo.bin ; dblist-cli -n logo $< $@\n"
    "CMake:         find_package(dblist) and\n"
    "               dblist_add_listing(logo.inc SOURCE logo.bin NAME logo)\n";

namespace {

// The first instant whose year has five digits, 10000-01-01T00:00:00Z: the
// header's date has room for four.
constexpr std::int64_t FirstEpochPastYear9999 = 253'402'300'800;

std::int64_t ParseEpoch(const std::string& text) {
    std::int64_t Seconds = 0;
    const auto [End, Error] = std::from_chars(text.data(), text.data() + text.size(), Seconds);
    if (text.empty() || text[0] == '-' || Error != std::errc() ||
        End != text.data() + text.size() || Seconds >= FirstEpochPastYear9999)
        throw EUsageError("SOURCE_DATE_EPOCH must be a whole number of seconds since 1970, "
                          "before the year 10000, not '" +
                          text + "'");
    return Seconds;
}

// A count of bytes: decimal, or hexadecimal after 0x.
std::int64_t ParseByteCount(const std::string& option, const std::string& text) {
    const bool Hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* const Begin = text.data() + (Hex ? 2 : 0);
    const char* const Finish = text.data() + text.size();
    std::int64_t Value = 0;
    const auto [End, Error] = std::from_chars(Begin, Finish, Value, Hex ? 16 : 10);
    if (Begin == Finish || *Begin == '-' || *Begin == '+' || Error != std::errc() || End != Finish)
        throw EUsageError(option +
                          " takes a whole number of bytes (decimal or 0x hexadecimal), not '" +
                          text + "'");
    return Value;
}

// A command that takes nothing else, such as --help.
TCommandLine ActionAlone(TCommandLine::TAction action) {
    TCommandLine Command;
    Command.Action = action;
    return Command;
}

// The options that take a value, under both their names.
enum class TValueOption { None, Name, Offset, Length };

TValueOption ValueOption(const std::string& name) {
    if (name == "-n" || name == "--name")
        return TValueOption::Name;
    if (name == "-s" || name == "--offset")
        return TValueOption::Offset;
    if (name == "-l" || name == "--length")
        return TValueOption::Length;
    return TValueOption::None;
}

void SetValueOption(TCommandLine& command, TValueOption option, const std::string& name,
                    const std::string& value) {
    switch (option) {
    case TValueOption::Name:
        if (const std::optional<std::string> Why = WhyNotPlainLabel(value))
            throw EUsageError(name + ": " + *Why + "; a name such as 'logo' would do");
        command.Name = value;
        break;
    case TValueOption::Offset:
        command.Offset = ParseByteCount(name, value);
        break;
    case TValueOption::Length:
        command.Length = ParseByteCount(name, value);
        break;
    case TValueOption::None:
        break;
    }
}

} // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                              const std::optional<std::string>& sourceDateEpoch) {
    TCommandLine Command;
    std::vector<std::string> Files;
    bool OptionsEnded = false;
    for (std::size_t At = 0; At < arguments.size(); ++At) {
        const std::string& Argument = arguments[At];
        const std::size_t Equals = Argument.find('=');
        const std::string OptionName =
            Argument.rfind("--", 0) == 0 ? Argument.substr(0, Equals) : Argument;
        const TValueOption Option = OptionsEnded ? TValueOption::None : ValueOption(OptionName);
        if (Option != TValueOption::None) {
            if (OptionName == Argument && At + 1 == arguments.size())
                throw EUsageError(Argument + " needs a value");
            SetValueOption(Command, Option, OptionName,
                           OptionName == Argument ? arguments[++At] : Argument.substr(Equals + 1));
        } else if (OptionsEnded || Argument == "-" || Argument.empty() || Argument[0] != '-')
            Files.push_back(Argument);
        else if (Argument == "--")
            OptionsEnded = true;
        else if (Argument == "--info")
            Command.Action = TCommandLine::TAction::Info;
        else if (Argument == "--help" || Argument == "-h")
            return ActionAlone(TCommandLine::TAction::Help);
        else if (Argument == "--version")
            return ActionAlone(TCommandLine::TAction::Version);
        else
            throw EUsageError("unknown option '" + Argument + "'");
    }

    const std::size_t Most = Command.Action == TCommandLine::TAction::Info ? 1 : 2;
    if (Files.empty())
        throw EUsageError("no source file given");
    if (Files.size() > Most)
        throw EUsageError("too many files given");
    // An empty name is most likely a variable that was never set: refused
    // rather than taken for standard output or a file that is not there.
    for (const std::string& File : Files)
        if (File.empty())
            throw EUsageError(&File == &Files[0] ? "the source file name is empty"
                                                 : "the listing file name is empty");
    if (Command.Action == TCommandLine::TAction::Info && !Command.Name.empty())
        throw EUsageError("--name names the data of a listing; --info writes none");
    Command.Source = Files[0];
    if (Files.size() == 2 && Files[1] != "-")
        Command.Listing = Files[1];
    if (sourceDateEpoch && !sourceDateEpoch->empty())
        Command.SourceDateEpoch = ParseEpoch(*sourceDateEpoch);
    return Command;
}

} // namespace dblist
