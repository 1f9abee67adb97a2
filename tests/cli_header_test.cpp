// --no-date and --no-header: a listing written at another time is the same
// text, and -r and --check read it as any other.
#include "Process.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace dblist::test {
namespace {

// Runs at different times: two instants SOURCE_DATE_EPOCH gives, then the
// clock itself in zones 26 hours apart, which show another hour or day.
const std::vector<std::vector<std::string>> Times = {
    {"LC_ALL=C", "SOURCE_DATE_EPOCH=1"},
    {"LC_ALL=C", "SOURCE_DATE_EPOCH=1781512181"},
    {"LC_ALL=C", "SOURCE_DATE_EPOCH", "TZ=AAA-14"},
    {"LC_ALL=C", "SOURCE_DATE_EPOCH", "TZ=ZZZ+12"},
};

class CliHeaderTest : public TScratchTest {
  protected:
    void SetUp() override {
        TScratchTest::SetUp();
        WriteBytes(Path("a.bin"), CountingBytes(40));
    }
    TProcessResult Run(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& variables = Times[0]) {
        return RunProgram(ProgramBeside("dblist-cli"), arguments, Folder, variables);
    }
};

TEST_F(CliHeaderTest, WithoutTheDateTheTextIsTheSameAtAnyTime) {
    const struct {
        const char* Format;
        // The first line with --no-date; with --no-header, the first line
        // is the listing's own.
        std::string Undated, Bare;
    } Cases[] = {
        {"db", ";;Source File: a.bin\r\n", "\r\n"},
        {"nasm", ";;Source File: a.bin\r\n", "; C: extern"},
        {"masm", ";;Source File: a.bin\r\n", "; C: extern"},
        {"gas", "/* Source File: a.bin */\n", "/* C: extern"},
        {"c", "/* Source File: a.bin */\n", "unsigned char "},
        {"ca65", "; Source File: a.bin\n", ".export "},
        // Its label, named from the path.
        {"z80asm", "; Source File: a.bin\n", ""},
    };
    for (const auto& Case : Cases) {
        const std::string Format = Case.Format;
        const std::vector<std::string> Dated = {"-f", Format, File("a.bin")};
        EXPECT_NE(Run(Dated, Times[0]).Out, Run(Dated, Times[1]).Out) << Format;
        for (const char* Option : {"--no-date", "--no-header"}) {
            const std::string Title = Format + " " + Option;
            const std::vector<std::string> Arguments = {"-f", Format, Option, File("a.bin")};
            const TProcessResult First = Run(Arguments);
            ASSERT_EQ(First.ExitCode, 0) << Title << ": " << First.Err;
            const std::string& Start =
                Option == std::string("--no-date") ? Case.Undated : Case.Bare;
            EXPECT_TRUE(First.Out.starts_with(Start)) << Title << ":\n" << First.Out;
            EXPECT_EQ(First.Out.find("Date"), std::string::npos) << Title;
            if (Option == std::string("--no-header")) {
                EXPECT_EQ(First.Out.find("Source File"), std::string::npos) << Title;
            }
            for (const std::vector<std::string>& Time : Times) {
                const TProcessResult Again = Run(Arguments, Time);
                EXPECT_EQ(Again.ExitCode, 0) << Title << ": " << Again.Err;
                EXPECT_EQ(Again.Out, First.Out) << Title << " under " << Time.back();
            }

            // Read back by what the text shows, and checked in the form the
            // options write: without the option, the form differs.
            const std::string Listing = File("listing." + Format);
            ASSERT_EQ(Run({"-f", Format, Option, File("a.bin"), Listing}).ExitCode, 0) << Title;
            const TProcessResult Back = Run({"-r", Listing, File("back.bin")});
            EXPECT_EQ(Back.ExitCode, 0) << Title << ": " << Back.Err;
            EXPECT_EQ(ReadBytes(Path("back.bin")), CountingBytes(40)) << Title;
            const TProcessResult Checked =
                Run({"--check", "-f", Format, Option, Listing, File("a.bin")});
            EXPECT_EQ(Checked.ExitCode, 0) << Title << ": " << Checked.Err;
            EXPECT_EQ(Run({"--check", "-f", Format, Listing, File("a.bin")}).ExitCode, 1) << Title;
            const std::string Other =
                Option == std::string("--no-date") ? "--no-header" : "--no-date";
            EXPECT_EQ(Run({"--check", "-f", Format, Other, Listing, File("a.bin")}).ExitCode, 1)
                << Title;
        }
    }
}

TEST_F(CliHeaderTest, RefusedWhereThereIsNoHeader) {
    const struct {
        std::vector<std::string> Arguments;
        std::string Complaint;
    } Cases[] = {
        {{"-f", "object", "--target", "x86_64-linux-gnu", "--no-date", File("a.bin"), File("a.o")},
         "--no-date leaves out the header's date or the header; -f object writes no header"},
        {{"-f", "object", "--target", "x86_64-linux-gnu", "--no-header", File("a.bin"),
          File("a.o")},
         "--no-header leaves out the header's date or the header; -f object writes no header"},
        {{"-r", "--no-header", File("a.bin"), File("b.bin")}, "-r takes -f alone"},
        {{"-f", "lines", "--no-date", File("a.bin"), File("a.s")},
         "--no-date leaves out the header's date or the header; -f lines writes no header"},
    };
    for (const auto& Case : Cases) {
        const TProcessResult Result = Run(Case.Arguments);
        EXPECT_EQ(Result.ExitCode, 2) << Case.Complaint;
        EXPECT_NE(Result.Err.find("dblist-cli: " + Case.Complaint), std::string::npos)
            << Result.Err;
        EXPECT_FALSE(std::filesystem::exists(Case.Arguments.back())) << Case.Complaint;
    }
}

} // namespace
} // namespace dblist::test
