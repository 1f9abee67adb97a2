// The order of the steps that make a replaced listing outlive a power cut,
// as the system sees them under strace: the part is synced, then renamed over
// the listing, then the folder, which now names the new file, is synced.
// Nothing else can tell a sync that comes too late or never.
#include "FileSystem.h"
#include "Process.h"
#include "TestSupport.h"

#include <optional>
#include <regex>
#include <sstream>

namespace dblist::test {
namespace {

using CliSyncOrderTest = TScratchTest;

// One system call as strace -f writes it: "PID NAME(ARGUMENTS) = RESULT".
struct TCall {
    std::string Name, Arguments;
    long Result = -1;
};

std::vector<TCall> CallsIn(const std::string& trace) {
    static const std::regex Line(R"(^\d+ +(\w+)\((.*)\) += (-?\d+))");
    std::vector<TCall> Calls;
    std::istringstream Lines(trace);
    for (std::string Text; std::getline(Lines, Text);) {
        std::smatch Match;
        if (std::regex_search(Text, Match, Line))
            Calls.push_back({Match[1], Match[2], std::stol(Match[3])});
    }
    return Calls;
}

std::string Quoted(const std::string& path) {
    return '"' + path + '"';
}

// Where in calls the first one after from is that pred holds for.
template <typename TPred>
std::optional<std::size_t> Find(const std::vector<TCall>& calls, std::size_t from, TPred pred) {
    for (std::size_t At = from; At < calls.size(); ++At)
        if (pred(calls[At]))
            return At;
    return std::nullopt;
}

bool SyncOf(const TCall& call, long fd) {
    return (call.Name == "fsync" || call.Name == "fdatasync") &&
           call.Arguments == std::to_string(fd) && call.Result == 0;
}

TEST_F(CliSyncOrderTest, PartSyncedThenRenamedThenItsFolderSynced) {
    if (ProgramEmulator[0] != '\0')
        GTEST_SKIP() << "strace here would trace the emulator; the host build runs this";
    WriteBytes(Path("a.bin"), RandomBytes(200'000, 41));
    WriteBytes(Path("out.asm"), {'o', 'l', 'd'});
    const std::string Listing = File("out.asm"), Part = ListingReplacementPath(Listing);
    const TProcessResult Result = RunProgram(
        "/usr/bin/strace",
        {"-f", "-o", File("trace"), "-e", "trace=fsync,fdatasync,rename,renameat,renameat2,openat",
         PathText(ProgramBeside("dblist-cli")), File("a.bin"), Listing},
        // LeakSanitizer cannot run under ptrace.
        Folder, {"LC_ALL=C", "SOURCE_DATE_EPOCH", "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Err;
    const std::vector<TCall> Calls = CallsIn(ReadText(Path("trace")));

    const auto Created = Find(Calls, 0, [&](const TCall& Call) {
        return Call.Name == "openat" && Call.Arguments.find(Quoted(Part)) != std::string::npos &&
               Call.Arguments.find("O_CREAT") != std::string::npos && Call.Result >= 0;
    });
    ASSERT_TRUE(Created) << "the part " << Part << " was never made";
    const long PartFd = Calls[*Created].Result;
    const auto PartSynced =
        Find(Calls, *Created, [&](const TCall& Call) { return SyncOf(Call, PartFd); });
    const auto Renamed = Find(Calls, *Created, [&](const TCall& Call) {
        return Call.Name.starts_with("rename") &&
               Call.Arguments.find(Quoted(Part)) != std::string::npos &&
               Call.Arguments.find(Quoted(Listing)) != std::string::npos && Call.Result == 0;
    });
    ASSERT_TRUE(PartSynced) << "the part is never synced";
    ASSERT_TRUE(Renamed) << "the part never takes the listing's name";
    EXPECT_LT(*PartSynced, *Renamed) << "the part is synced only after it takes the name";

    const auto FolderOpened = Find(Calls, *Renamed, [&](const TCall& Call) {
        return Call.Name == "openat" &&
               (Call.Arguments.find(Quoted(File(""))) != std::string::npos ||
                Call.Arguments.find(Quoted(PathText(Folder))) != std::string::npos) &&
               Call.Arguments.find("O_DIRECTORY") != std::string::npos && Call.Result >= 0;
    });
    ASSERT_TRUE(FolderOpened) << "the folder is not opened after the rename";
    EXPECT_TRUE(Find(Calls, *FolderOpened, [&](const TCall& Call) {
        return SyncOf(Call, Calls[*FolderOpened].Result);
    })) << "the folder is opened after the rename, but not synced";
}

} // namespace
} // namespace dblist::test
