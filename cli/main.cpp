// dblist-cli: the DB listing converter for scripts and builds.
#include "CommandLine.h"
#include "DataLayout.h"
#include "DataNames.h"
#include "DateTime.h"
#include "Depfile.h"
#include "EInOutError.h"
#include "FileSystem.h"
#include "Interruption.h"
#include "Listing.h"
#include "ListingActions.h"
#include "ListingText.h"
#include "StandardText.h"
#include "System.h"
#include "TerminalProgress.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

using namespace dblist;

namespace {

// Messages for the user, as characters on a console.
void Print(std::FILE* stream, std::string_view text) {
    WriteStandardText(stream, text);
}

// An answer on standard output goes the way a listing there does, so that
// one lost (standard output closed, full, or a pipe nobody reads) fails the
// program with the system's reason, as coreutils' close_stdout does; a
// console is given characters.
void Answer(std::string_view text) {
    if (WriteConsoleText(stdout, text))
        return;
    const std::string Bytes = StandardTextBytes(text);
    const auto Output = HostFileSystem().StandardOutput();
    Output->Write({Bytes.data(), Bytes.size()});
    Output->Close();
}

// The options of a conversion the command asks for. A listing file is
// replaced whole or not at all, so that no build step takes in a part of one,
// nor loses the one it had, and it lists the source as it was when reading
// began, never a file caught mid-write.
TListingOptions ListingOptions(const TCommandLine& command) {
    TListingOptions Options;
    Options.Format = command.Format;
    Options.Spelling = command.Spelling;
    Options.Target = command.Target;
    Options.Name = command.Name;
    Options.Header = command.Header;
    Options.Offset = command.Offset;
    Options.Length = command.Length;
    Options.FromStandardInput = command.SourceIsStandardInput();
    Options.ReplaceWhole = true;
    Options.Snapshot = true;
    return Options;
}

// The clock of the header: SOURCE_DATE_EPOCH's instant, or by default now.
TListingEnvironment ListingEnvironment(const TCommandLine& command) {
    TListingEnvironment Environment;
    if (command.SourceDateEpoch)
        Environment.DateTimeText = [Seconds = *command.SourceDateEpoch] {
            return DateTimeToStr(UtcFromUnixTime(Seconds), CLocaleFormatSettings());
        };
    return Environment;
}

// The listing's size is that of a conversion now, as the header holds the
// time (or SOURCE_DATE_EPOCH's). The data's symbol, where the listing names
// it, is what a build that must not depend on its folder passes as -n.
void PrintInfo(const TCommandLine& command) {
    const std::string Name =
        command.SourceIsStandardInput() ? StandardInputHeaderName : command.Source;
    const std::int64_t Size = ListedSize(command.Source, ListingOptions(command));
    Answer("name: " + ShownFileName(Name) + "\nsize: " + std::to_string(Size) +
           "\nestimate: " + std::to_string(EstimateListingSize(Size)) + '\n');
    // Bytes of varying width make a listing of at most the size given.
    const TUserSpelling& Spelling = command.Spelling;
    const bool Varies = command.Format.Format == TOutputFormat::Lines &&
                        !DigitsOfOneWidth(ReadByteForm(Spelling.Byte).Digits);
    Answer("listing: " + std::string(Varies ? "at most " : "") +
           std::to_string(WrittenListingSize(command.Source, Size, ListingEnvironment(command),
                                             ListingOptions(command))) +
           '\n');
    const std::string Symbol = DataNameFor(command.Format.Format, command.Name, command.Source,
                                           command.SourceIsStandardInput());
    // -f lines names its data only where its text says {name}.
    if (!Symbol.empty() && (command.Format.Format != TOutputFormat::Lines || NamesData(Spelling)))
        Answer("symbol: " + Symbol + '\n');
}

// A file that is no whole number of --word's words is the command's fault,
// refused before anything is written; standard input's last block is.
void RefuseSplitWords(const TCommandLine& command) {
    if (command.Format.WordBytes == 1 || command.Format.Pad || command.SourceIsStandardInput())
        return;
    const std::int64_t Size = ListedSize(command.Source, ListingOptions(command));
    if (const std::optional<std::string> Why = WhySplitWords(command.Format, Size))
        throw EUsageError(command.Source + ": " + *Why);
}

// Converts as the command says. An interruption ends the program on the
// spot, with the listing's name as it was, or with success once the listing
// is in place.
void Convert(const TCommandLine& command) {
    RefuseSplitWords(command);
    EndOnInterruption();
    TListingEnvironment Environment = ListingEnvironment(command);
    TTerminalProgress Progress([](const std::string& Text) { Print(stderr, Text); });
    if (StandardErrorIsTerminal())
        Environment.Progress = [&Progress](std::int64_t Done, std::int64_t Total) {
            Progress.Update(Done, Total);
            return true;
        };
    if (command.Listing.empty())
        WriteListing(command.Source, *HostFileSystem().StandardOutput(), Environment,
                     ListingOptions(command));
    else
        WriteListing(command.Source, command.Listing, Environment, ListingOptions(command));
}

// Runs write, then writes the dependency file the command asks for, naming
// the source (standard input has no name to name) and whatever else write
// answers it read, once the output is complete: a failure leaves the
// dependency file as it was. Names the rule cannot hold that are known
// beforehand are refused before anything is written; WriteDepfile refuses
// the rest.
template <typename TWrite>
void WriteWithDepfile(const TCommandLine& command, TWrite write) {
    std::vector<std::string> Inputs;
    if (!command.SourceIsStandardInput() && !command.Source.empty())
        Inputs.push_back(command.Source);
    if (!command.Depfile.empty())
        CheckDepfileNames(command.DepfileTarget, Inputs);
    const std::vector<std::string> Read = write();
    if (command.Depfile.empty())
        return;
    Inputs.insert(Inputs.end(), Read.begin(), Read.end());
    WriteDepfile(HostFileSystem(), command.Depfile, command.DepfileTarget, Inputs);
}

// Text for a terminal: control characters, which could move the cursor or
// forge a line, are written as \n, \r, \t or \xHH.
std::string EscapedForTerminal(const std::string& text) {
    std::string Escaped;
    for (const char Char : text) {
        const auto Byte = static_cast<unsigned char>(Char);
        if (Byte >= 0x20 && Byte != 0x7F) {
            Escaped += Char;
            continue;
        }
        switch (Char) {
        case '\n':
            Escaped += "\\n";
            break;
        case '\r':
            Escaped += "\\r";
            break;
        case '\t':
            Escaped += "\\t";
            break;
        default:
            char Hex[8];
            std::snprintf(Hex, sizeof Hex, "\\x%02x", Byte);
            Escaped += Hex;
        }
    }
    return Escaped;
}

// "dblist-cli: FILE: TEXT." The table's text, with the system's own reason
// after it where the table has only a number for the code.
void ReportFailure(const EInOutError& error) {
    const std::string& Reason = error.SystemReason();
    const std::string Text = Reason.empty() ? WithFullStop(error.what())
                                            : std::string(error.what()) + " (" + Reason + ").";
    Print(stderr, "dblist-cli: " + EscapedForTerminal(error.FileName()) + ": " +
                      EscapedForTerminal(Text) + '\n');
}

} // namespace

int main(int argc, char** argv) {
    GuardStandardStreams();
    try {
        const TCommandLine Command = ParseCommandLine(CommandLineArguments(argc, argv),
                                                      EnvironmentVariable("SOURCE_DATE_EPOCH"));
        switch (Command.Action) {
        case TCommandLine::TAction::Help:
            Answer(UsageText());
            break;
        case TCommandLine::TAction::Version:
            Answer("dblist-cli " DBLIST_VERSION "\n" DBLIST_LICENCE_NOTE);
            break;
        case TCommandLine::TAction::Info:
            PrintInfo(Command);
            break;
        case TCommandLine::TAction::Convert:
            WriteWithDepfile(Command, [&Command] {
                Convert(Command);
                return std::vector<std::string>();
            });
            break;
        case TCommandLine::TAction::Table:
            EndOnInterruption();
            WriteWithDepfile(Command, [&Command] { return WriteTableFiles(Command); });
            break;
        case TCommandLine::TAction::Revert:
            EndOnInterruption();
            WriteWithDepfile(Command, [&Command] {
                RevertListing(Command);
                return std::vector<std::string>();
            });
            break;
        case TCommandLine::TAction::Check:
            RefuseSplitWords(Command);
            if (const auto Failure = ListingCheckFailure(Command, ListingEnvironment(Command),
                                                         ListingOptions(Command))) {
                Print(stderr, "dblist-cli: " + EscapedForTerminal(*Failure) + '\n');
                return EXIT_FAILURE;
            }
            break;
        }
        return EXIT_SUCCESS;
    } catch (const EUsageError& Error) {
        Print(stderr, "dblist-cli: " + EscapedForTerminal(Error.what()) + "\n" + UsageHint);
        return 2;
    } catch (const EInOutError& Error) {
        ReportFailure(Error);
        return EXIT_FAILURE;
    }
}
