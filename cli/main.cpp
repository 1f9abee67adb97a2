// dblist-cli: the DB listing converter for scripts and builds.
#include "CommandLine.h"
#include "DateTime.h"
#include "EInOutError.h"
#include "Listing.h"
#include "System.h"
#include "TerminalProgress.h"

#include <cstdlib>
#include <iostream>

using namespace dblist;

namespace {

void PrintInfo(const std::string& sourcePath) {
    TSourceFile SourceFile;
    SourceFile.Open(sourcePath);
    const std::int64_t Size = SourceFile.Size();
    SourceFile.Close();
    std::cout << "name: " << ShownFileName(sourcePath) << "\nsize: " << Size
              << "\nestimate: " << EstimateListingSize(Size) << '\n'
              << std::flush;
}

void Convert(const TCommandLine& command) {
    TListingEnvironment Environment;
    TTerminalProgress Progress(std::cerr);
    if (StandardErrorIsTerminal())
        Environment.Progress = [&Progress](std::int64_t Done, std::int64_t Total) {
            Progress.Update(Done, Total);
            return true;
        };
    if (command.SourceDateEpoch)
        Environment.DateTimeText = [Seconds = *command.SourceDateEpoch] {
            return DateTimeToStr(UtcFromUnixTime(Seconds), UserFormatSettings());
        };
    if (command.Listing.empty())
        WriteListing(command.Source, *HostFileSystem().StandardOutput(), Environment);
    else
        WriteListing(command.Source, command.Listing, Environment);
}

} // namespace

int main(int argc, char** argv) {
    try {
        const TCommandLine Command = ParseCommandLine(CommandLineArguments(argc, argv),
                                                      EnvironmentVariable("SOURCE_DATE_EPOCH"));
        switch (Command.Action) {
        case TCommandLine::TAction::Help:
            std::cout << UsageText;
            break;
        case TCommandLine::TAction::Version:
            std::cout << "dblist-cli " DBLIST_VERSION "\n";
            break;
        case TCommandLine::TAction::Info:
            PrintInfo(Command.Source);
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
        std::cerr << "dblist-cli: " << Error.FileName() << ": " << WithFullStop(Error.what())
                  << '\n';
        return EXIT_FAILURE;
    }
}
