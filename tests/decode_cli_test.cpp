// dblist-cli -r and --check as a build or CI uses them: where the bytes go,
// that bad input loses nothing, and the exit status and message of each
// outcome.
#include "Process.h"
#include "TestSupport.h"

namespace dblist::test {
namespace {

// Runs the dblist-cli program as a child process and judges it by its exit status, its two output
// streams and the files it leaves in the scratch folder. The tests start from the random bytes
// that SetUp puts in a.bin; a listing is written from them or made by hand, then handed back
// through Run with -r or --check. The expected status is 0 for success, 1 for a listing that
// cannot be read or does not match its source, and 2 for arguments that are refused.
class DecodeCliTest : public TScratchTest {
  protected:
    void SetUp() override {
        TScratchTest::SetUp();
        // The size is relied on below: 2'999 is the last index, and the size message spells out
        // 3000.
        Bytes = RandomBytes(3'000, 5);
        WriteBytes(Path("a.bin"), Bytes);
    }
    // Messages end their lines as the system does: compared here with LF.
    TProcessResult Run(const std::vector<std::string>& arguments) {
        TProcessResult Result = RunProgram(ProgramBeside("dblist-cli"), arguments, Folder,
                                           {"LC_ALL=C", "SOURCE_DATE_EPOCH"});
        // The search starts over after each erased CR until no CR LF is left. Err alone is
        // changed; Out may be binary and stays as it came.
        for (std::size_t At; (At = Result.Err.find("\r\n")) != std::string::npos;)
            Result.Err.erase(At, 1);
        return Result;
    }
    void WriteText(const std::string& name, const std::string& text) {
        WriteBytes(Path(name), TBytes(text.begin(), text.end()));
    }
    TBytes Bytes;
};

TEST_F(DecodeCliTest, RevertWritesTheBytesToAFileOrStandardOutput) {
    for (const std::string Format : {"db", "nasm", "masm", "gas", "c"}) {
        // a.txt is reused from format to format, so a failed write must stop the test here, or -r
        // would read the listing of the format before.
        ASSERT_EQ(Run({"-f", Format, File("a.bin"), File("a.txt")}).ExitCode, 0) << Format;
        // No -f here: the format has to be told from the text. The run to standard output below
        // names it instead.
        const TProcessResult ToFile = Run({"-r", File("a.txt"), File("back.bin")});
        EXPECT_EQ(ToFile.ExitCode, 0) << Format << ": " << ToFile.Err;
        EXPECT_EQ(ReadBytes(Path("back.bin")), Bytes) << Format;
        const TProcessResult ToOutput = Run({"--revert", "-f", Format, File("a.txt")});
        EXPECT_EQ(ToOutput.ExitCode, 0) << Format << ": " << ToOutput.Err;
        EXPECT_EQ(TBytes(ToOutput.Out.begin(), ToOutput.Out.end()), Bytes) << Format;
    }
}

TEST_F(DecodeCliTest, ABadListingIsRefusedWhereItFailsAndTheOutputKeepsWhatItHeld) {
    // Megabytes of good lines go before the fault: what was decoded of them
    // must not reach the output either.
    std::string Text = ";;Source File: a.bin Generate Date: 06/15/26 08:29:41\r\n\r\n";
    for (int Line = 0; Line < 200'000; ++Line)
        Text += "DB 000h,001h,002h,003h,004h,005h,006h,007h,008h,009h\r\n";
    Text += "DB 000h,0x1h\r\n";
    WriteText("bad.db", Text);
    WriteText("out.bin", "what it held");
    const TProcessResult Result = Run({"-r", File("bad.db"), File("out.bin")});
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(Result.Err,
              "dblist-cli: " + File("bad.db") +
                  ":200003:10: expected a hexadecimal digit or 'h', reading it as -f db.\n");
    EXPECT_EQ(ReadText(Path("out.bin")), "what it held");
}

// Each with the line that says why; nothing is read or written.
TEST_F(DecodeCliTest, RevertAndCheckRefuseWhatTheyCannotDo) {
    // Why is only a part of the message, looked for anywhere in standard error.
    const struct {
        std::vector<std::string> Arguments;
        const char* Why;
    } Cases[] = {
        {{"-r", "-c", "16", "a.txt"}, "-r takes -f alone"},
        {{"-r", "-f", "object", "a.txt"}, "objcopy"},
        {{"-r"}, "no listing file given"},
        {{"-r", "a", "b", "c"}, "too many files"},
        {{"--check", "a.txt"}, "a listing and its source"},
        {{"--check", "-f", "object", "a.txt", "a.bin"}, "writes none"},
        {{"--check", "a.txt", "-"}, "by name"},
    };
    for (const auto& Case : Cases) {
        const TProcessResult Result = Run(Case.Arguments);
        EXPECT_EQ(Result.ExitCode, 2) << Case.Why;
        EXPECT_NE(Result.Err.find(Case.Why), std::string::npos) << Result.Err;
        EXPECT_TRUE(Result.Out.empty()) << Case.Why;
    }
}

TEST_F(DecodeCliTest, CheckTellsATrueListingADifferingByteAndADifferingForm) {
    ASSERT_EQ(Run({"-f", "c", File("a.bin"), File("a.c")}).ExitCode, 0);
    const TProcessResult True = Run({"--check", "-f", "c", File("a.c"), File("a.bin")});
    EXPECT_EQ(True.ExitCode, 0) << True.Err;
    EXPECT_EQ(True.Err, "");

    // --const changes the text but not the bytes, so the check gets past the bytes and reports the
    // first line that differs.
    const TProcessResult Form = Run({"--check", "-f", "c", "--const", File("a.c"), File("a.bin")});
    EXPECT_EQ(Form.ExitCode, 1);
    EXPECT_EQ(Form.Err, "dblist-cli: " + File("a.c") +
                            ":2: the form differs from what these options write\n");

    TBytes Changed = Bytes;
    // Flipping one bit of the last byte shows that the comparison runs to the end and that offsets
    // count from 0.
    Changed[2'999] ^= 1;
    WriteBytes(Path("a.bin"), Changed);
    const TProcessResult Byte = Run({"--check", "-f", "c", File("a.c"), File("a.bin")});
    EXPECT_EQ(Byte.ExitCode, 1);
    EXPECT_EQ(Byte.Err,
              "dblist-cli: " + File("a.c") + ": byte 2999 differs from " + File("a.bin") + "\n");

    // The cut also drops the byte changed above, so the 2000 bytes left agree with the listing and
    // only the sizes differ.
    Changed.resize(2'000);
    WriteBytes(Path("a.bin"), Changed);
    const TProcessResult Size = Run({"--check", "-f", "c", File("a.c"), File("a.bin")});
    EXPECT_EQ(Size.ExitCode, 1);
    EXPECT_EQ(Size.Err,
              "dblist-cli: " + File("a.c") + ": holds 3000 bytes, " + File("a.bin") + " 2000\n");
}

} // namespace
} // namespace dblist::test
