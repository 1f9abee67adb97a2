// dblist-cli's arguments: any argument vector and SOURCE_DATE_EPOCH give a
// command or a usage error, and a command holds what the arguments said;
// after "--" every argument is a file, whatever it looks like;
// every argument, as a source's name, makes a header of one line; every
// name -n takes is a symbol MASM can hold with its length suffix.
//
// Input: NUL-separated arguments. When it starts with '=', the first field
// after the '=' is SOURCE_DATE_EPOCH's value; otherwise the variable is unset.
#include "AssemblerNames.h"
#include "CommandLine.h"
#include "DataNames.h"
#include "FormatTable.h"
#include "FuzzInput.h"
#include "Listing.h"

#include <exception>

namespace dblist::fuzz {
namespace {

// The header's date is written by the date code; any text stands in here.
constexpr char DateText[] = "11/14/23 22:13:20";
constexpr char HeaderStart[] = ";;Source File: ";
constexpr char HeaderMiddle[] = " Generate Date: ";

// The first instant of the year 10000.
constexpr std::int64_t EpochPastYear9999 = 253'402'300'800;

using TCommandOrError = std::optional<TCommandLine>;

// The command, or nothing for a usage error; any other exception fails.
TCommandOrError Parse(const std::vector<std::string>& arguments,
                      const std::optional<std::string>& epoch) {
    try {
        return ParseCommandLine(arguments, epoch);
    } catch (const EUsageError& Error) {
        if (std::string_view(Error.what()).empty())
            Fail("a usage error without a text");
        return std::nullopt;
    } catch (const std::exception& Error) {
        Fail(std::string("ParseCommandLine raised another exception: ") + Error.what());
    } catch (...) {
        Fail("ParseCommandLine raised something that is no exception");
    }
}

bool Same(const TCommandLine& a, const TCommandLine& b) {
    return a.Action == b.Action && a.Source == b.Source && a.Listing == b.Listing &&
           a.SourceDateEpoch == b.SourceDateEpoch && a.Name == b.Name && a.Header == b.Header &&
           a.Offset == b.Offset && a.Length == b.Length && a.Format.Format == b.Format.Format &&
           a.Format.Columns == b.Format.Columns && a.Format.Alignment == b.Format.Alignment &&
           a.Format.Const == b.Format.Const && a.Format.Strings == b.Format.Strings &&
           a.Format.Section == b.Format.Section && a.Format.Zero == b.Format.Zero &&
           a.Format.BinaryNames == b.Format.BinaryNames &&
           a.Format.WordBytes == b.Format.WordBytes && a.Format.BigEndian == b.Format.BigEndian &&
           a.Format.Pad == b.Format.Pad && a.Format.WideLength == b.Format.WideLength &&
           a.FormatGiven == b.FormatGiven && a.Target == b.Target && a.Depfile == b.Depfile &&
           a.DepfileTarget == b.DepfileTarget && a.TableName == b.TableName &&
           a.Sources == b.Sources && a.Output == b.Output && a.Root == b.Root &&
           a.TableHeader == b.TableHeader;
}

std::string Described(const TCommandLine& command) {
    return "action " + std::to_string(static_cast<int>(command.Action)) + ", source " +
           Shown(command.Source) + ", listing " + Shown(command.Listing) + ", name " +
           Shown(command.Name) + ", offset " + std::to_string(command.Offset) + ", length " +
           (command.Length ? std::to_string(*command.Length) : "none") + ", epoch " +
           (command.SourceDateEpoch ? std::to_string(*command.SourceDateEpoch) : "none") +
           ", depfile " + Shown(command.Depfile) + " for " + Shown(command.DepfileTarget) +
           ", table " + Shown(command.TableName) + " of " + std::to_string(command.Sources.size()) +
           " sources to " + Shown(command.Output);
}

bool Contains(const std::vector<std::string>& arguments, std::string_view text) {
    for (const std::string& Argument : arguments)
        if (Argument == text)
            return true;
    return false;
}

bool IsSymbolWithinLimit(const std::string& name) {
    if (name.empty() || name.size() > LongestLabelName || (name[0] >= '0' && name[0] <= '9'))
        return false;
    for (const char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    return true;
}

// SOURCE_DATE_EPOCH's value as a whole number of seconds before the year
// 10000, read digit by digit; nothing when it is not one.
std::optional<std::int64_t> EpochValue(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    std::int64_t Value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        Value = Value * 10 + (c - '0');
        if (Value >= EpochPastYear9999)
            return std::nullopt;
    }
    return Value;
}

std::string Hexadecimal(std::int64_t value) {
    char Text[24];
    std::snprintf(Text, sizeof Text, "0X%llx", static_cast<unsigned long long>(value));
    return Text;
}

// The arguments that say the command again in a form of its own: options
// apart from their values and in decimal, or joined to them and in
// hexadecimal; the files after "--" either way.
std::vector<std::string> ArgumentsOf(const TCommandLine& command, bool joined) {
    std::vector<std::string> Arguments;
    const auto Option = [&](const char* shortName, const char* longName, const std::string& value) {
        if (joined) {
            Arguments.push_back(std::string(longName) + "=" + value);
        } else {
            Arguments.push_back(shortName);
            Arguments.push_back(value);
        }
    };
    if (command.Action == TCommandLine::TAction::Info)
        Arguments.push_back("--info");
    if (command.Action == TCommandLine::TAction::Revert)
        Arguments.push_back(joined ? "--revert" : "-r");
    if (command.Action == TCommandLine::TAction::Check)
        Arguments.push_back("--check");
    if (command.Action == TCommandLine::TAction::Table) {
        Option("--table", "--table", command.TableName);
        Option("-o", "--output", command.Output);
        if (!command.Root.empty())
            Option("--root", "--root", command.Root);
        if (!command.TableHeader.empty())
            Option("--header", "--header", command.TableHeader);
    }
    if (command.FormatGiven)
        Option("-f", "--format", std::string(FormatName(command.Format.Format)));
    if (command.Format.Columns != 0)
        Option("-c", "--columns", std::to_string(command.Format.Columns));
    if (command.Format.Alignment != 0)
        Option("--align", "--align", std::to_string(command.Format.Alignment));
    if (command.Format.Const)
        Arguments.push_back("--const");
    if (command.Format.Strings)
        Arguments.push_back("--strings");
    if (command.Header == THeaderForm::Undated)
        Arguments.push_back("--no-date");
    if (command.Header == THeaderForm::None)
        Arguments.push_back("--no-header");
    if (!command.Format.Section.empty())
        Option("--section", "--section", command.Format.Section);
    if (command.Format.Zero)
        Arguments.push_back("--zero");
    if (command.Format.BinaryNames)
        Arguments.push_back("--binary-names");
    if (command.Format.WordBytes > 1)
        Option("--word", "--word", std::to_string(8 * command.Format.WordBytes));
    if (command.Format.BigEndian)
        Option("--endian", "--endian", "big");
    if (command.Format.Pad)
        Arguments.push_back("--pad");
    if (command.Format.WideLength)
        Arguments.push_back("--wide-length");
    if (!command.Target.empty())
        Option("--target", "--target", command.Target);
    if (!command.Name.empty())
        Option("-n", "--name", command.Name);
    if (command.Offset != 0)
        Option("-s", "--offset",
               joined ? Hexadecimal(command.Offset) : std::to_string(command.Offset));
    if (command.Length)
        Option("-l", "--length",
               joined ? Hexadecimal(*command.Length) : std::to_string(*command.Length));
    // -MD is said again as the file it named.
    if (!command.Depfile.empty()) {
        Option("-MF", "--depfile", command.Depfile);
        Option("-MT", "--depfile-target", command.DepfileTarget);
    }
    Arguments.push_back("--");
    if (command.Action == TCommandLine::TAction::Table) {
        Arguments.insert(Arguments.end(), command.Sources.begin(), command.Sources.end());
        return Arguments;
    }
    // --check names the listing first; every other action the source.
    if (command.Action == TCommandLine::TAction::Check)
        Arguments.push_back(command.Listing);
    Arguments.push_back(command.Source);
    if (command.Action != TCommandLine::TAction::Check && !command.Listing.empty())
        Arguments.push_back(command.Listing);
    return Arguments;
}

void CheckCommand(const TCommandLine& command, const std::vector<std::string>& arguments,
                  const std::optional<std::string>& epoch) {
    using TAction = TCommandLine::TAction;
    if (command.Action == TAction::Help || command.Action == TAction::Version) {
        TCommandLine Alone;
        Alone.Action = command.Action;
        const bool Asked = command.Action == TAction::Help
                               ? Contains(arguments, "--help") || Contains(arguments, "-h")
                               : Contains(arguments, "--version");
        if (!Same(command, Alone) || !Asked)
            Fail("help or version unasked, or with more: " + Described(command));
        return;
    }
    if (command.Action == TAction::Table) {
        if (command.Sources.empty() || command.Output.empty() || command.Output == "-")
            Fail("a table without sources or without an output file: " + Described(command));
        for (const std::string& Source : command.Sources)
            if (Source.empty() || Source == "-" || !Contains(arguments, Source))
                Fail("a table's source is not a file among the arguments: " + Described(command));
    } else if (command.Source.empty() || !Contains(arguments, command.Source))
        Fail("the source is not one of the arguments: " + Described(command));
    if (!command.Listing.empty() &&
        (command.Listing == "-" || !Contains(arguments, command.Listing)))
        Fail("the listing is not a file among the arguments: " + Described(command));
    if (command.Action == TAction::Info && !command.Listing.empty())
        Fail("--info with a listing: " + Described(command));
    if (!command.Depfile.empty() &&
        (command.DepfileTarget.empty() || command.Depfile == "-" ||
         (command.Action != TAction::Convert && command.Action != TAction::Revert &&
          command.Action != TAction::Table)))
        Fail("a dependency file without a target, or for a command that writes nothing: " +
             Described(command));
    if (command.Depfile.empty() && !command.DepfileTarget.empty())
        Fail("a dependency file's target without one: " + Described(command));
    // C's identifiers are of any length; the assemblers' labels are held to
    // MASM's.
    const bool AnyLength = FormatRow(command.Format.Format).Names == TNameRule::CIdentifier;
    if (!command.Name.empty() && ((!AnyLength && !IsSymbolWithinLimit(command.Name)) ||
                                  WhyNotDataName(command.Format.Format, command.Name)))
        Fail("a name -n should have refused: " + Described(command));
    if (command.Offset < 0 || (command.Length && *command.Length < 0))
        Fail("a negative offset or length: " + Described(command));

    const bool EpochGiven = epoch && !epoch->empty();
    if (EpochGiven ? command.SourceDateEpoch != EpochValue(*epoch) : bool(command.SourceDateEpoch))
        Fail("SOURCE_DATE_EPOCH " + (epoch ? Shown(*epoch) : "unset") + " read as " +
             Described(command));

    for (const bool Joined : {false, true}) {
        const std::vector<std::string> Again = ArgumentsOf(command, Joined);
        const TCommandOrError Reparsed = Parse(Again, epoch);
        if (!Reparsed || !Same(*Reparsed, command))
            Fail("said again, the command changes: " + Described(command) + " became " +
                 (Reparsed ? Described(*Reparsed) : "a usage error"));
    }
}

// SOURCE_DATE_EPOCH decides nothing but the epoch: without it, the same
// arguments give the same command, and with it, they fail only for a value
// that is no whole number of seconds before the year 10000.
void CheckEpochAlone(const TCommandOrError& command, const std::vector<std::string>& arguments,
                     const std::optional<std::string>& epoch) {
    if (!epoch)
        return;
    TCommandOrError Unset = Parse(arguments, std::nullopt);
    if (!Unset) {
        if (command)
            Fail("arguments refused without SOURCE_DATE_EPOCH are taken with it");
        return;
    }
    if (Unset->Action == TCommandLine::TAction::Help ||
        Unset->Action == TCommandLine::TAction::Version)
        return;
    const bool Valid = epoch->empty() || EpochValue(*epoch);
    if (bool(command) != Valid)
        Fail("SOURCE_DATE_EPOCH " + Shown(*epoch) + (Valid ? " refused" : " taken"));
    if (command) {
        Unset->SourceDateEpoch = command->SourceDateEpoch;
        if (!Same(*Unset, *command))
            Fail("SOURCE_DATE_EPOCH changes more than the epoch: " + Described(*command) +
                 " without it " + Described(*Unset));
    }
}

// Options put before the arguments are overridden by the arguments' own
// and hold where the arguments have none; they make no wrong arguments right.
void CheckOptionsBefore(const TCommandOrError& command, const std::vector<std::string>& arguments,
                        const std::optional<std::string>& epoch) {
    using TAction = TCommandLine::TAction;
    // -r takes -f alone: the listing's text says the rest; a table holds its
    // files whole, and refuses -s and -l.
    if (command && (command->Action == TAction::Revert || command->Action == TAction::Table))
        return;
    std::vector<std::string> Before = {"-l", "7", "--offset=0x5"};
    if (command && command->Action == TAction::Convert)
        Before.insert(Before.end(), {"--name", "before"});
    const std::size_t Given = Before.size();
    Before.insert(Before.end(), arguments.begin(), arguments.end());
    const TCommandOrError After = Parse(Before, epoch);
    if (!command || !After) {
        if (bool(command) != bool(After))
            Fail(std::string("options before the arguments ") +
                 (command ? "make them wrong" : "make them right"));
        return;
    }
    TCommandLine Expected = *command;
    if (Expected.Action == TAction::Convert || Expected.Action == TAction::Info ||
        Expected.Action == TAction::Check) {
        Expected.Length = command->Length.value_or(7);
        if (command->Offset == 0)
            Expected.Offset = After->Offset == 0 ? 0 : 5;
        if (Given == 5 && command->Name.empty())
            Expected.Name = "before";
    }
    if (!Same(*After, Expected))
        Fail("with options before them, the arguments give " + Described(*After) + ", not " +
             Described(Expected));
}

// After "--" any text is a file, even one spelled as an option: the first
// is the source, the second the listing ("-" for standard output). An empty
// one is refused.
void CheckFilesAfterDashes(const std::vector<std::string>& arguments) {
    std::vector<std::string> Files;
    for (const std::string& Argument : arguments) {
        if (Files.size() == 2)
            break;
        Files.push_back(Argument);
        std::vector<std::string> Given = {"--"};
        Given.insert(Given.end(), Files.begin(), Files.end());
        const TCommandOrError Command = Parse(Given, std::nullopt);
        const bool AnyEmpty = Files.front().empty() || Files.back().empty();
        if (AnyEmpty) {
            if (Command)
                Fail("an empty file name after \"--\" taken: " + Described(*Command));
            continue;
        }
        TCommandLine Expected;
        Expected.Source = Files[0];
        if (Files.size() == 2 && Files[1] != "-")
            Expected.Listing = Files[1];
        if (!Command || !Same(*Command, Expected))
            Fail("after \"--\", " + Shown(Files[0]) +
                 (Files.size() == 2 ? " and " + Shown(Files[1]) : std::string()) + " give " +
                 (Command ? Described(*Command) : "a usage error"));
    }
}

// Any text as a source's path gives a header of exactly one line: the file
// name after the last '/', each control character as '?'.
void CheckHeader(const std::string& path) {
    const std::string Name = ShownFileName(path);
    const std::string FileName = path.substr(path.find_last_of('/') + 1);
    if (Name.size() != FileName.size())
        Fail("the shown name of " + Shown(path) + " is " + Shown(Name));
    for (std::size_t At = 0; At < Name.size(); ++At)
        if (Name[At] != (IsControl(FileName[At]) ? '?' : FileName[At]))
            Fail("the shown name of " + Shown(path) + " is " + Shown(Name));

    const std::string Header = ListingHeader(path, DateText);
    const std::string Expected = HeaderStart + Name + HeaderMiddle + DateText + "\r\n";
    if (Header != Expected || HasControl(std::string_view(Header).substr(0, Header.size() - 2)))
        Fail("the header of " + Shown(path) + " is " + Shown(Header));
}

// A name -n would take is a symbol within MASM's length, its length symbol's
// suffix included; a refusal says why.
void CheckName(const std::string& name) {
    const std::optional<std::string> Why = WhyNotPlainLabel(name);
    if (!Why && !IsSymbolWithinLimit(name))
        Fail("taken as a name: " + Shown(name));
    if (Why && Why->empty())
        Fail("the refusal of " + Shown(name) + " says nothing");
}

} // namespace
} // namespace dblist::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dblist::fuzz;
    TFuzzInput Input(data, size);
    std::optional<std::string> Epoch;
    if (size > 0 && data[0] == '=') {
        Input.Byte();
        Epoch = Input.Text();
    }
    std::vector<std::string> Arguments;
    while (!Input.AtEnd())
        Arguments.push_back(Input.Text());

    const TCommandOrError Command = Parse(Arguments, Epoch);
    if (Command)
        CheckCommand(*Command, Arguments, Epoch);
    CheckEpochAlone(Command, Arguments, Epoch);
    CheckOptionsBefore(Command, Arguments, Epoch);
    CheckFilesAfterDashes(Arguments);
    for (const std::string& Argument : Arguments) {
        CheckHeader(Argument);
        CheckName(Argument);
    }
    return 0;
}
