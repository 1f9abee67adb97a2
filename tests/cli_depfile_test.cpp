// dblist-cli's dependency files: written only once the output is complete,
// never when the command fails, and never with a name they cannot hold.
#include "Process.h"
#include "TestSupport.h"

namespace dblist::test {
namespace {

// dblist-cli run in the scratch folder, on relative names as a build gives
// them, reading "data" from standard input.
class CliDepfileTest : public TScratchTest {
  protected:
    void SetUp() override {
        TScratchTest::SetUp();
        WriteBytes(Path("my a#1.bin"), CountingBytes(25));
        WriteBytes(Path("input"), {'d', 'a', 't', 'a'});
    }
    TProcessResult Run(const std::vector<std::string>& arguments) {
        // The shell is this machine's; dblist-cli runs as every test runs it.
        std::vector<std::string> Words{"-c", "cd \"$0\" && exec \"$@\" <input", PathText(Folder)};
        const std::vector<std::string> Cli = ProgramCommand(ProgramBeside("dblist-cli"));
        Words.insert(Words.end(), Cli.begin(), Cli.end());
        Words.insert(Words.end(), arguments.begin(), arguments.end());
        return RunHostProgram("/bin/sh", Words, Folder, {"LC_ALL=C"});
    }
};

TEST_F(CliDepfileTest, WrittenOnceTheOutputIsComplete) {
    const struct {
        std::vector<std::string> Arguments;
        std::string Depfile, Text;
    } Cases[] = {
        {{"-MD", "my a#1.bin", "out $1.inc"},
         "out $1.inc.d",
         "out\\ $$1.inc: \\\n my\\ a\\#1.bin\n\nmy\\ a\\#1.bin:\n"},
        {{"-f", "object", "--depfile=deps.d", "-MT", "obj: a", "my a#1.bin", "a.o"},
         "deps.d",
         "obj\\:\\ a: \\\n my\\ a\\#1.bin\n\nmy\\ a\\#1.bin:\n"},
        // Standard input has no name to give: the rule names the target alone.
        {{"-MF", "stdin.d", "-", "from stdin.inc"}, "stdin.d", "from\\ stdin.inc:\n"},
        {{"-MF", "out.d", "-MT", "all", "my a#1.bin"},
         "out.d",
         "all: \\\n my\\ a\\#1.bin\n\n"
         "my\\ a\\#1.bin:\n"},
        // -f lines, whose --before states the length before the bytes.
        {{"-f", "lines", "--before", "n = {len}\\n", "-MD", "my a#1.bin", "lines.s"},
         "lines.s.d",
         "lines.s: \\\n my\\ a\\#1.bin\n\nmy\\ a\\#1.bin:\n"},
        {{"-r", "-MD", "out $1.inc", "back.bin"},
         "back.bin.d",
         "back.bin: \\\n out\\ $$1.inc\n\nout\\ $$1.inc:\n"},
    };
    for (const auto& Case : Cases) {
        const TProcessResult Result = Run(Case.Arguments);
        EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
        EXPECT_EQ(ReadText(Path(Case.Depfile)), Case.Text) << Case.Depfile;
    }
    EXPECT_EQ(ReadBytes(Path("back.bin")), CountingBytes(25));
}

TEST_F(CliDepfileTest, AFailedCommandKeepsTheOldOne) {
    WriteBytes(Path("a;b.bin"), {1});
    WriteBytes(Path("it's.bin"), {1});
    const struct {
        std::vector<std::string> Arguments;
        std::string Message;
    } Cases[] = {
        {{"-MD", "none.bin", "out.inc"}, "none.bin: File not found."},
        {{"-MF", "out.inc.d", "-MT", "all", "my a#1.bin", "no/out.inc"}, "no/out.inc: "},
        // Names the rule cannot hold stop the command before it writes.
        {{"-MD", "a;b.bin", "out.inc"},
         "a;b.bin: Make reads ';' in a dependency file as the start of a recipe."},
        {{"-MD", "it's.bin", "out.inc"}, "it's.bin: Ninja ends a name in a dependency file at '''"},
        {{"-MF", "out.inc.d", "-MT", "a\\", "my a#1.bin", "out.inc"},
         "a\\: Make and Ninja read a backslash at the end of a name differently."},
        // A dependency file over what it names is refused, the output written.
        {{"-MF", "my a#1.bin", "my a#1.bin", "other.inc"},
         "my a#1.bin: The dependency file would replace a file it names."},
    };
    for (const auto& Case : Cases) {
        WriteBytes(Path("out.inc.d"), {'o', 'l', 'd'});
        const TProcessResult Result = Run(Case.Arguments);
        EXPECT_EQ(Result.ExitCode, 1) << Case.Message;
        EXPECT_EQ(Result.Err.rfind("dblist-cli: " + Case.Message, 0), 0u) << Result.Err;
        EXPECT_EQ(ReadText(Path("out.inc.d")), "old") << Case.Message;
        EXPECT_FALSE(std::filesystem::exists(Path("out.inc"))) << Case.Message;
        EXPECT_EQ(ReadBytes(Path("my a#1.bin")), CountingBytes(25)) << Case.Message;
    }
}

} // namespace
} // namespace dblist::test
