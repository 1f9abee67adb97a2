// dblist-cli as scripts use it: exit codes, messages and where the listing goes.
#include "Listing.h"
#include "Process.h"
#include "TestSupport.h"

namespace dblist::test {
namespace {

// Messages and --info text end their lines as the system does; the listing
// is written byte for byte and never goes through this.
std::string TextLines(std::string text) {
#ifdef _WIN32
    for (std::size_t At; (At = text.find("\r\n")) != std::string::npos;)
        text.erase(At, 1);
#endif
    return text;
}

class CliTest : public TScratchTest {
  protected:
    void SetUp() override {
        TScratchTest::SetUp();
        WriteBytes(Path("a.bin"), CountingBytes(25));
    }
    TProcessResult Run(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& variables = {"SOURCE_DATE_EPOCH"}) {
        std::vector<std::string> Fixed{"LC_ALL=C"};
        Fixed.insert(Fixed.end(), variables.begin(), variables.end());
        return RunProgram(ProgramBeside("dblist-cli"), arguments, Folder, Fixed);
    }
    std::string Source() const { return File("a.bin"); }
};

// The header's date in the locale the tests pin: C on POSIX, United States
// English for Wine.
#ifdef _WIN32
const std::string EpochText = "6/15/2026 8:29:41 AM", MidnightText = "6/15/2026";
#else
const std::string EpochText = "06/15/26 08:29:41", MidnightText = "06/15/26";
#endif

const std::string Lines = "\r\nDB 000h,001h,002h,003h,004h,005h,006h,007h,008h,009h"
                          "\r\nDB 00Ah,00Bh,00Ch,00Dh,00Eh,00Fh,010h,011h,012h,013h"
                          "\r\nDB 014h,015h,016h,017h,018h";

TEST_F(CliTest, WritesTheListingToAFileOrStandardOutput) {
    const std::vector<std::string> Epoch{"SOURCE_DATE_EPOCH=1781512181"};
    const std::string Expected =
        ";;Source File: a.bin Generate Date: " + EpochText + "\r\n" + Lines;

    TProcessResult Result = Run({Source(), File("out.asm")}, Epoch);
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    EXPECT_EQ(Result.Out + Result.Err, "");
    EXPECT_EQ(ReadText(Path("out.asm")), Expected);

    for (const auto& Arguments : {std::vector<std::string>{Source()}, {Source(), "-"}}) {
        Result = Run(Arguments, Epoch);
        EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
        EXPECT_EQ(Result.Out, Expected);
    }
}

TEST_F(CliTest, SourceDateEpochMakesListingsReproducible) {
    const std::vector<std::string> Epoch{"SOURCE_DATE_EPOCH=1781481600"}; // a midnight, UTC
    const TProcessResult First = Run({Source()}, Epoch);
    const TProcessResult Second = Run({Source()}, Epoch);
    EXPECT_EQ(First.ExitCode, 0);
    EXPECT_EQ(First.Out, Second.Out);
    EXPECT_EQ(First.Out.substr(0, First.Out.find("\r\n")),
              ";;Source File: a.bin Generate Date: " + MidnightText);

    const TProcessResult Now = Run({Source()});
    EXPECT_EQ(Now.ExitCode, 0);
    EXPECT_EQ(Now.Out.substr(Now.Out.find("\r\n") + 2), Lines);
}

TEST_F(CliTest, InfoShowsNameSizeAndEstimate) {
    const TProcessResult Result = Run({"--info", Source()});
    EXPECT_EQ(Result.ExitCode, 0);
    EXPECT_EQ(TextLines(Result.Out), "name: a.bin\nsize: 25\nestimate: 108\n");
}

TEST_F(CliTest, InfoOnASourcePast4GiB) {
    WriteSparseFile(Path("big.bin"), std::int64_t{5} << 30);
    const TProcessResult Result = Run({"--info", File("big.bin")});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    EXPECT_EQ(TextLines(Result.Out), "name: big.bin\nsize: 5368709120\nestimate: 28991029248\n");
}

TEST_F(CliTest, FailuresNameTheFileAndExitWithOne) {
    std::filesystem::create_directory(Path("folder"));
    const struct {
        std::vector<std::string> Arguments;
        std::string Message;
    } Cases[] = {
        {{File("none.bin")}, File("none.bin") + ": File not found."},
        {{"--info", File("no/none.bin")}, File("no/none.bin") + ": Invalid filename."},
        {{File("folder")}, File("folder") + ": File access denied."},
#ifndef _WIN32
        {{Source(), "/dev/full"}, "/dev/full: Disk full."},
#endif
        {{Source(), Source()}, Source() + ": Source and listing are the same file."},
    };
    for (const auto& Case : Cases) {
        const TProcessResult Result = Run(Case.Arguments);
        EXPECT_EQ(Result.ExitCode, 1) << Case.Message;
        EXPECT_EQ(TextLines(Result.Err), "dblist-cli: " + Case.Message + "\n");
        EXPECT_EQ(Result.Out, "");
    }
}

TEST_F(CliTest, UsageErrorsExitWithTwo) {
    const struct {
        std::vector<std::string> Arguments, Variables;
        std::string Complaint;
    } Cases[] = {
        {{}, {}, "no source file given"},
        {{"--bogus", Source()}, {}, "unknown option '--bogus'"},
        {{Source(), "b", "c"}, {}, "too many files given"},
        {{"--info", Source(), "b"}, {}, "too many files given"},
        {{Source()}, {"SOURCE_DATE_EPOCH=yesterday"}, "SOURCE_DATE_EPOCH must be"},
        {{Source()}, {"SOURCE_DATE_EPOCH=-5"}, "SOURCE_DATE_EPOCH must be"},
        {{Source()}, {"SOURCE_DATE_EPOCH=99999999999999999999"}, "SOURCE_DATE_EPOCH must be"},
    };
    for (const auto& Case : Cases) {
        const TProcessResult Result = Run(Case.Arguments, Case.Variables);
        EXPECT_EQ(Result.ExitCode, 2) << Case.Complaint;
        EXPECT_NE(Result.Err.find("dblist-cli: " + Case.Complaint), std::string::npos)
            << Result.Err;
        EXPECT_NE(Result.Err.find("Usage: dblist-cli"), std::string::npos);
        EXPECT_EQ(Result.Out, "");
    }
}

TEST_F(CliTest, HelpVersionAndDashNamedFiles) {
    TProcessResult Result = Run({"--help"});
    EXPECT_EQ(Result.ExitCode, 0);
    EXPECT_EQ(Result.Out.rfind("Usage: dblist-cli", 0), 0u);
    Result = Run({"--version"});
    EXPECT_EQ(Result.ExitCode, 0);
    EXPECT_EQ(Result.Out.rfind("dblist-cli ", 0), 0u);

    WriteBytes(Path("-x.bin"), {7});
    Result = Run({"--", File("-x.bin"), "-"});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    EXPECT_EQ(Result.Out.substr(Result.Out.find("\r\n") + 2), "\r\nDB 007h");
}

} // namespace
} // namespace dblist::test
