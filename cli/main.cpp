// dblist-cli: the DB listing converter for scripts and builds.
#include "CommandLine.h"
#include "DateTime.h"
#include "EInOutError.h"
#include "Interruption.h"
#include "Listing.h"
#include "System.h"
#include "TerminalProgress.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

using namespace dblist;

namespace {

// The options of a conversion the command asks for. A listing file is
// replaced whole or not at all, so that no build step takes in a part of one,
// nor loses the one it had.
TListingOptions ListingOptions(const TCommandLine& command) {
    TListingOptions Options;
    Options.Name = command.Name;
    Options.Offset = command.Offset;
    Options.Length = command.Length;
    Options.FromStandardInput = command.SourceIsStandardInput();
    Options.ReplaceWhole = true;
    return Options;
}

void PrintInfo(const TCommandLine& command) {
    const std::string Name =
        command.SourceIsStandardInput() ? StandardInputHeaderName : command.Source;
    const std::int64_t Size = ListedSize(command.Source, ListingOptions(command));
    std::cout << "name: " << ShownFileName(Name) << "\nsize: " << Size
              << "\nestimate: " << EstimateListingSize(Size) << '\n'
              << std::flush;
}

// Converts as the command says. An interruption ends the program on the
// spot, with the listing's name as it was, or with success once the listing
// is in place.
void Convert(const TCommandLine& command) {
    EndOnInterruption();
    TListingEnvironment Environment;
    TTerminalProgress Progress(std::cerr);
    if (StandardErrorIsTerminal())
        Environment.Progress = [&Progress](std::int64_t Done, std::int64_t Total) {
            Progress.Update(Done, Total);
            return true;
        };
    if (command.SourceDateEpoch)
        Environment.DateTimeText = [Seconds = *command.SourceDateEpoch] {
            return DateTimeToStr(UtcFromUnixTime(Seconds), CLocaleFormatSettings());
        };
    if (command.Listing.empty())
        WriteListing(command.Source, *HostFileSystem().StandardOutput(), Environment,
                     ListingOptions(command));
    else
        WriteListing(command.Source, command.Listing, Environment, ListingOptions(command));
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
    std::cerr << "dblist-cli: " << EscapedForTerminal(error.FileName()) << ": "
              << EscapedForTerminal(Text) << '\n';
}

} // namespace

int main(int argc, char** argv) {
    GuardStandardStreams();
    try {
        const TCommandLine Command = ParseCommandLine(CommandLineArguments(argc, argv),
                                                      EnvironmentVariable("SOURCE_DATE_EPOCH"));
        switch (Command.Action) {
        case TCommandLine::TAction::Help:
            std::cout << UsageText;
            break;
        case TCommandLine::TAction::Version:
            std::cout << "dblist-cli " DBLIST_VERSION "\n" DBLIST_LICENCE_NOTE;
            break;
        case TCommandLine::TAction::Info:
            PrintInfo(Command);
            break;
        case TCommandLine::TAction::Convert:
            Convert(Command);
            break;
        }
        return EXIT_SUCCESS;
    } catch (const EUsageError& Error) {
        std::cerr << "dblist-cli: " << Error.what() << "\n\n" << UsageText;
        return 2;
    } catch (const EInOutError& Error) {
        ReportFailure(Error);
        return EXIT_FAILURE;
    }
}
