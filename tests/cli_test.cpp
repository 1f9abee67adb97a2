// dblist-cli as scripts use it: exit codes, messages and where the listing goes.
#include "CommandLine.h"
#include "FileSizeLimit.h"
#include "Listing.h"
#include "Process.h"
#include "TestSupport.h"

#include <algorithm>
#include <regex>

#ifndef _WIN32
#include <unistd.h>
#endif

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

    // How a case runs dblist-cli: as the caller does, with standard output
    // appended to the source (`dblist-cli a.bin >> a.bin` in a shell), or
    // as an ordinary user, for whom file permissions hold.
    enum class TRunAs { Caller, AppendingToSource, OrdinaryUser };
    TProcessResult Run(TRunAs how, const std::vector<std::string>& arguments);
};

#ifdef _WIN32
TProcessResult CliTest::Run(TRunAs, const std::vector<std::string>& arguments) {
    return Run(arguments);
}
#else
TProcessResult CliTest::Run(TRunAs how, const std::vector<std::string>& arguments) {
    const std::vector<std::string> Variables{"LC_ALL=C", "SOURCE_DATE_EPOCH"};
    std::vector<std::string> Words;
    std::filesystem::path Program;
    if (how == TRunAs::AppendingToSource) {
        Program = "/bin/sh";
        // Files are held to 1 MiB, so that a program appending its listing to
        // its own source stops there instead of filling the disk.
        Words = {"-c", "ulimit -f 1024 && exec \"$0\" \"$@\" >>\"$1\"",
                 PathText(ProgramBeside("dblist-cli"))};
    } else if (how == TRunAs::OrdinaryUser && ::geteuid() == 0) {
        // Root may read and write anything: the program runs as nobody, from
        // a copy in the scratch folder, which that user may enter.
        using std::filesystem::perms;
        std::filesystem::permissions(Folder, perms::group_exec | perms::others_exec,
                                     std::filesystem::perm_options::add);
        std::filesystem::copy_file(ProgramBeside("dblist-cli"), Path("dblist-cli"),
                                   std::filesystem::copy_options::overwrite_existing);
        Program = "/usr/bin/setpriv";
        Words = {"--reuid=65534", "--regid=65534", "--clear-groups", File("dblist-cli")};
    } else {
        return Run(arguments);
    }
    Words.insert(Words.end(), arguments.begin(), arguments.end());
    return RunProgram(Program, Words, Folder, Variables);
}
#endif

// The header's date for SOURCE_DATE_EPOCH: the C locale's, on every system
// and whatever the user's locale.
const std::string EpochText = "06/15/26 08:29:41", MidnightText = "06/15/26";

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
    EXPECT_SAME_TEXT(ReadText(Path("out.asm")), Expected);

    for (const auto& Arguments : {std::vector<std::string>{Source()}, {Source(), "-"}}) {
        Result = Run(Arguments, Epoch);
        EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
        EXPECT_SAME_TEXT(Result.Out, Expected);
    }
}

TEST_F(CliTest, SourceDateEpochMakesListingsReproducible) {
    const std::vector<std::string> Epoch{"SOURCE_DATE_EPOCH=1781481600"}; // a midnight, UTC
    const TProcessResult First = Run({Source()}, Epoch);
    EXPECT_EQ(First.ExitCode, 0);
    EXPECT_SAME_TEXT(First.Out.substr(0, First.Out.find("\r\n")),
                     ";;Source File: a.bin Generate Date: " + MidnightText);
    // The instant is shown in UTC wherever the machine is: 14 hours east of
    // UTC it is already afternoon, 12 hours west still the day before.
    for (const char* Zone : {"TZ", "TZ=AAA-14", "TZ=ZZZ+12"}) {
        const TProcessResult Again = Run({Source()}, {Epoch[0], Zone});
        EXPECT_EQ(Again.ExitCode, 0) << Zone;
        EXPECT_SAME_TEXT(Again.Out, First.Out) << Zone;
    }

    const TProcessResult Now = Run({Source()});
    EXPECT_EQ(Now.ExitCode, 0);
    EXPECT_SAME_TEXT(Now.Out.substr(Now.Out.find("\r\n") + 2), Lines);
}

#ifndef _WIN32
TEST_F(CliTest, CurrentDateFollowsTheUserLocale) {
    if (ProgramEmulator[0] != '\0')
        GTEST_SKIP() << "a statically linked C library knows the C locale only";
    // The date and time of now, in the first of LC_ALL, LC_TIME and LANG
    // that is set; the variables of the machine running the tests are
    // dropped first.
    const std::string German = R"(\d\d\.\d\d\.\d{4}( \d{1,2}:\d\d:\d\d)?)";
    const std::string UnitedStates = R"(\d\d/\d\d/\d{4}( \d{1,2}:\d\d:\d\d [AP]M)?)";
    const std::string Plain = R"(\d\d/\d\d/\d\d( \d{1,2}:\d\d:\d\d)?)";
    const struct {
        std::vector<std::string> Variables;
        std::string Date;
    } Cases[] = {
        {{"LC_ALL=de_DE.UTF-8", "LC_TIME=C", "LANG=C"}, German},
        {{"LC_ALL", "LC_TIME=de_DE.UTF-8", "LANG=C"}, German},
        {{"LC_ALL", "LC_TIME", "LANG=de_DE.UTF-8"}, German},
        {{"LC_ALL", "LC_TIME=en_US.UTF-8", "LANG=de_DE.UTF-8"}, UnitedStates},
        {{"LC_ALL=C", "LC_TIME=de_DE.UTF-8", "LANG=de_DE.UTF-8"}, Plain},
        {{"LC_ALL", "LC_TIME", "LANG"}, Plain},
    };
    for (const auto& Case : Cases) {
        std::vector<std::string> Variables{"SOURCE_DATE_EPOCH"};
        Variables.insert(Variables.end(), Case.Variables.begin(), Case.Variables.end());
        const TProcessResult Result = Run({Source()}, Variables);
        EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
        const std::string Header = Result.Out.substr(0, Result.Out.find("\r\n"));
        EXPECT_TRUE(std::regex_match(
            Header, std::regex(";;Source File: a\\.bin Generate Date: " + Case.Date)))
            << Header << " under " << ::testing::PrintToString(Case.Variables);
        EXPECT_SAME_TEXT(Result.Out.substr(Header.size()), "\r\n" + Lines);
    }
}
#endif

// The header's size under SOURCE_DATE_EPOCH=1781512181, for a source name.
std::size_t EpochHeaderSize(const std::string& name) {
    return (";;Source File: " + name + " Generate Date: " + EpochText + "\r\n").size();
}

TEST_F(CliTest, InfoShowsNameSizeEstimateAndListingSize) {
    // A sparse file of 3 GiB and a bit: sizes past 32 bits cost no disk.
    WriteBytes(Path("big.bin"), {});
    std::filesystem::resize_file(Path("big.bin"), (3LL << 30) + 15);
    const struct {
        std::string Name, Text;
    } Cases[] = {
        {"a.bin", "name: a.bin\nsize: 25\nestimate: 108\nlisting: " +
                      std::to_string(EpochHeaderSize("a.bin") + Lines.size()) + "\n"},
        // 322122548 whole lines of 54 characters and one of seven entries.
        {"big.bin", "name: big.bin\nsize: 3221225487\nestimate: 17394617592\nlisting: " +
                        std::to_string(EpochHeaderSize("big.bin") + 17394617592 + 39) + "\n"},
    };
    for (const auto& Case : Cases) {
        const TProcessResult Result =
            Run({"--info", File(Case.Name)}, {"SOURCE_DATE_EPOCH=1781512181"});
        EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
        EXPECT_EQ(TextLines(Result.Out), Case.Text);
    }
}

TEST_F(CliTest, HeaderWithSourceDateEpochIsTheSameUnderEveryLocaleAndZone) {
    const std::string Expected = ";;Source File: a.bin Generate Date: " + EpochText + "\r\n";
    const std::vector<std::vector<std::string>> Settings = {
        {"LC_ALL=C"},
        {"LC_ALL=zh_CN.UTF-8", "TZ=Asia/Shanghai"},
        {"LC_ALL=de_DE.UTF-8", "TZ=Europe/Berlin"},
        {"LC_ALL", "LC_TIME=ar_SA.UTF-8", "TZ=America/Los_Angeles"},
        {"LC_ALL", "LANG=th_TH.UTF-8", "TZ=UTC"},
        {"LC_ALL=en_US.UTF-8", "TZ=Pacific/Kiritimati"},
    };
    for (const auto& Setting : Settings) {
        std::vector<std::string> Variables = Setting;
        Variables.push_back("SOURCE_DATE_EPOCH=1781512181");
        const TProcessResult Result =
            RunProgram(ProgramBeside("dblist-cli"), {Source()}, Folder, Variables);
        EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
        EXPECT_SAME_TEXT(Result.Out, Expected + Lines) << Setting[0];
    }
}

TEST_F(CliTest, NamesAndSlices) {
    const std::vector<std::string> Epoch{"SOURCE_DATE_EPOCH=1781512181"};
    const std::string Header = ";;Source File: a.bin Generate Date: " + EpochText + "\r\n";
    const struct {
        std::vector<std::string> Options;
        std::string Lines;
    } Cases[] = {
        {{"-n", "logo"},
         "\r\nlogo DB 000h,001h,002h,003h,004h,005h,006h,007h,008h,009h"
         "\r\nDB 00Ah,00Bh,00Ch,00Dh,00Eh,00Fh,010h,011h,012h,013h"
         "\r\nDB 014h,015h,016h,017h,018h\r\nlogo_len EQU 25\r\n"},
        {{"--offset", "0x9", "--length=11"},
         "\r\nDB 009h,00Ah,00Bh,00Ch,00Dh,00Eh,00Fh,010h,011h,012h\r\nDB 013h"},
        {{"-s", "20", "--name=_tail"},
         "\r\n_tail DB 014h,015h,016h,017h,018h\r\n_tail_len EQU 5\r\n"},
        {{"-s", "25", "-n", "none"}, "\r\nnone:\r\nnone_len EQU 0\r\n"},
        {{"-s", "0x100000000"}, ""},
        // Past where file systems let a file reach (ext4: 16 TiB).
        {{"-s", "0x100000000000"}, ""},
        {{"-s", "0x7fffffffffffffff", "-n", "beyond"}, "\r\nbeyond:\r\nbeyond_len EQU 0\r\n"},
    };
    for (const auto& Case : Cases) {
        std::vector<std::string> Arguments = Case.Options;
        Arguments.push_back(Source());
        const TProcessResult Result = Run(Arguments, Epoch);
        EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
        EXPECT_SAME_TEXT(Result.Out, Header + Case.Lines) << Case.Options[1];
    }
    // Standard input, here the null device: the header names it, and a named
    // listing of nothing still defines both symbols.
    const TProcessResult Empty = Run({"-n", "none", "-"}, Epoch);
    EXPECT_EQ(Empty.ExitCode, 0) << Empty.Err;
    EXPECT_SAME_TEXT(Empty.Out, ";;Source File: stdin Generate Date: " + EpochText +
                                    "\r\n\r\nnone:\r\nnone_len EQU 0\r\n");

    const struct {
        std::vector<std::string> Options;
        std::string Text;
    } Infos[] = {
        {{"-s", "3", "-l", "0x14"},
         "name: a.bin\nsize: 20\nestimate: 108\nlisting: " +
             std::to_string(Header.size() + 2 * 54) + "\n"},
        {{"-s", "25"},
         "name: a.bin\nsize: 0\nestimate: 0\nlisting: " + std::to_string(Header.size()) + "\n"},
        {{"-s", "0x100000000000", "-l", "1"},
         "name: a.bin\nsize: 0\nestimate: 0\nlisting: " + std::to_string(Header.size()) + "\n"},
        // A listing that names its data says the symbol, which a build
        // passes as -n.
        {{"-s", "25", "-n", "part"},
         "name: a.bin\nsize: 0\nestimate: 0\nlisting: " +
             std::to_string(Header.size() + std::string("\r\npart:\r\npart_len EQU 0\r\n").size()) +
             "\nsymbol: part\n"},
        // -f lines names its data only where its text says {name}.
        {{"-s", "25", "-f", "lines", "-n", "part"},
         "name: a.bin\nsize: 0\nestimate: 0\nlisting: 0\n"},
        {{"-s", "25", "-f", "lines", "-n", "part", "--after", "{name}\\n"},
         "name: a.bin\nsize: 0\nestimate: 0\nlisting: 5\nsymbol: part\n"},
    };
    for (const auto& Case : Infos) {
        std::vector<std::string> Arguments{"--info"};
        Arguments.insert(Arguments.end(), Case.Options.begin(), Case.Options.end());
        Arguments.push_back(Source());
        const TProcessResult Info = Run(Arguments, Epoch);
        EXPECT_EQ(Info.ExitCode, 0) << Info.Err;
        EXPECT_EQ(TextLines(Info.Out), Case.Text) << Case.Options[1];
    }
}

TEST_F(CliTest, InfoGivesTheSizeOfTheListingEachFormatWrites) {
    WriteBytes(Path("b.bin"), RandomBytes(4099, 7));
    const std::vector<std::vector<std::string>> Choices = {
        {},
        {"-n", "logo", "-c", "7"},
        {"-f", "nasm"},
        {"-f", "masm", "-c", "3"},
        {"-f", "gas"},
        {"-f", "c", "--const", "--align", "8"},
    };
    for (const auto& Choice : Choices)
        for (const std::string Name : {"a.bin", "b.bin"}) {
            std::vector<std::string> Arguments = Choice;
            Arguments.insert(Arguments.end(), {File(Name), File("out.txt")});
            ASSERT_EQ(Run(Arguments, {"SOURCE_DATE_EPOCH=1781512181"}).ExitCode, 0);
            Arguments = Choice;
            Arguments.insert(Arguments.end(), {"--info", File(Name)});
            const TProcessResult Info = Run(Arguments, {"SOURCE_DATE_EPOCH=1781512181"});
            EXPECT_NE(TextLines(Info.Out).find(
                          "\nlisting: " + std::to_string(ReadBytes(Path("out.txt")).size()) + "\n"),
                      std::string::npos)
                << ::testing::PrintToString(Choice) << " " << Name << ": " << Info.Out;
        }
}

TEST_F(CliTest, TwoBuildFoldersGiveTheSameListing) {
    // Absolute paths with forward slashes, as CMake passes them, on Windows
    // too: only the file name reaches the header.
    const std::vector<std::string> Epoch{"SOURCE_DATE_EPOCH=1781512181"};
    const std::string Expected =
        ";;Source File: a.bin Generate Date: " + EpochText + "\r\n" + Lines;
    for (const char* Build : {"one/build", "another/place/build"}) {
        std::filesystem::create_directories(Path(Build));
        std::filesystem::copy_file(Path("a.bin"), Path(Build) / "a.bin");
        std::string Slashed = File(Build);
        std::replace(Slashed.begin(), Slashed.end(), '\\', '/');
        TProcessResult Result = Run({Slashed + "/a.bin"}, Epoch);
        EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
        EXPECT_SAME_TEXT(Result.Out, Expected) << Build;
        Result = Run({Slashed + "/a.bin", Slashed + "/a.asm"}, Epoch);
        EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
        EXPECT_SAME_TEXT(ReadText(Path(Build) / "a.asm"), Expected) << Build;
    }
}

TEST_F(CliTest, InfoOnASourcePast4GiB) {
    WriteSparseFile(Path("big.bin"), std::int64_t{5} << 30);
    const TProcessResult Result =
        Run({"--info", File("big.bin")}, {"SOURCE_DATE_EPOCH=1781512181"});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    EXPECT_EQ(TextLines(Result.Out),
              "name: big.bin\nsize: 5368709120\nestimate: 28991029248\nlisting: " +
                  std::to_string(EpochHeaderSize("big.bin") + 28991029248) + "\n");
}

TEST_F(CliTest, FailuresNameTheFileAndExitWithOne) {
    std::filesystem::create_directory(Path("folder"));
#ifndef _WIN32
    using std::filesystem::perms;
    WriteBytes(Path("locked.bin"), {1});
    std::filesystem::permissions(Path("locked.bin"), perms::none);
    std::filesystem::create_directory(Path("shut"));
    std::filesystem::permissions(Path("shut"), perms::owner_read | perms::owner_exec |
                                                   perms::group_read | perms::group_exec |
                                                   perms::others_read | perms::others_exec);
    std::filesystem::permissions(Path("a.bin"), perms::others_read,
                                 std::filesystem::perm_options::add);
#endif
    const struct {
        std::vector<std::string> Arguments;
        std::string Message;
        TRunAs How;
    } Cases[] = {
        {{File("none.bin")}, File("none.bin") + ": File not found.", TRunAs::Caller},
        {{File("folder")}, File("folder") + ": File access denied.", TRunAs::Caller},
#ifndef _WIN32
        // The folder that is missing is named; the Windows text is the
        // system's own, which cross_check.sh sees.
        {{"--info", File("no/none.bin")},
         File("no/none.bin") + ": Invalid filename (No such file or directory: the folder " +
             File("no") + " does not exist).",
         TRunAs::Caller},
        {{Source(), File("no/more/out.asm")},
         File("no/more/out.asm") + ": Invalid filename (No such file or directory: the folder " +
             File("no/more") + " does not exist).",
         TRunAs::Caller},
        {{Source(), File("a.bin/out.asm")},
         File("a.bin/out.asm") + ": Invalid filename (Not a directory).",
         TRunAs::Caller},
        {{Source(), "/dev/full"}, "/dev/full: Disk full.", TRunAs::Caller},
        {{File("locked.bin")}, File("locked.bin") + ": File access denied.", TRunAs::OrdinaryUser},
        {{Source(), File("shut/out.asm")},
         File("shut/out.asm") + ": File access denied.",
         TRunAs::OrdinaryUser},
        {{Source()},
         "standard output: Source and listing are the same file.",
         TRunAs::AppendingToSource},
#endif
        {{Source(), Source()},
         Source() + ": Source and listing are the same file.",
         TRunAs::Caller},
    };
    // Room for the copy of dblist-cli, and a bound for a listing that is its
    // own source.
    const TFileSizeLimit Limit(64 << 20);
    for (const auto& Case : Cases) {
        // Those run through a host program (a shell, setpriv), which cannot
        // start a program built for another processor: the host build runs
        // them.
        if (ProgramEmulator[0] != '\0' && Case.How != TRunAs::Caller)
            continue;
        const TProcessResult Result = Run(Case.How, Case.Arguments);
        EXPECT_EQ(Result.ExitCode, 1) << Case.Message;
        EXPECT_EQ(TextLines(Result.Err), "dblist-cli: " + Case.Message + "\n");
        EXPECT_EQ(Result.Out, "");
        EXPECT_EQ(ReadBytes(Path("a.bin")), CountingBytes(25)) << Case.Message;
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
        // The first second of the year 10000 has no four-digit year.
        {{Source()}, {"SOURCE_DATE_EPOCH=253402300800"}, "SOURCE_DATE_EPOCH must be"},
        // Empty names, as unset variables in scripts give them.
        {{""}, {}, "the source file name is empty"},
        {{Source(), ""}, {}, "the listing file name is empty"},
        {{"--info", ""}, {}, "the source file name is empty"},
        {{"-n", "1abc", Source()}, {}, "-n: '1abc' is not a symbol"},
        {{"--name=a-b", Source()}, {}, "--name: 'a-b' is not a symbol"},
        {{"--name", "", Source()}, {}, "--name: the name is empty"},
        // Names an assembler reads as something else than a label, and one
        // too long for MASM's length symbol.
        {{"-n", "section", "a.bin"},
         {},
         "-n: 'section' is a directive in NASM and YASM; a name such as 'a_bin' would do"},
        // The name suggested is the one the path as typed gives, in the
        // format's rules.
        {{"-f", "c", "-n", "int", "--", "3d-model.obj"},
         {},
         "-n: 'int' is a keyword in C or C++; a name such as '__3d_model_obj' would do"},
        {{"-n", "mov", "-"},
         {},
         "-n: 'mov' is an instruction in NASM and YASM; a name such as 'stdin_data' would do"},
        {{"--name=__SECT__", Source()}, {}, "--name: '__SECT__' is a standard macro in NASM"},
        {{"-n", std::string(244, 'n'), Source()}, {}, "-n: a name of 244 characters is too long"},
        {{Source(), "-n"}, {}, "-n needs a value"},
        {{"-f", "pdf", Source()},
         {},
         "-f takes db, nasm, masm, gas, c, object, ca65, z80asm or lines, not 'pdf'"},
        {{"-f", "c", "-n", "int", Source()}, {}, "-n: 'int' is a keyword in C or C++"},
        {{"-s", "-1", Source()}, {}, "-s takes a whole number of bytes"},
        {{"--offset=0x", Source()}, {}, "--offset takes a whole number of bytes"},
        {{"-l", "12k", Source()}, {}, "-l takes a whole number of bytes"},
        {{"--length", "99999999999999999999", Source()}, {}, "--length takes a whole number"},
        // The arguments quoted back can neither forge a line nor steer a terminal.
        {{"-n", "a\nforged\x1b[2J", Source()}, {}, "-n: 'a\\nforged\\x1b[2J' is not a symbol"},
        {{"--bogus\r\x1b]0;owned\a", Source()},
         {},
         "unknown option '--bogus\\r\\x1b]0;owned\\x07'"},
        {{Source()},
         {"SOURCE_DATE_EPOCH=1\t2"},
         "SOURCE_DATE_EPOCH must be a whole number of seconds since 1970, before the year 10000, "
         "not '1\\t2'"},
    };
    for (const auto& Case : Cases) {
        const TProcessResult Result = Run(Case.Arguments, Case.Variables);
        EXPECT_EQ(Result.ExitCode, 2) << Case.Complaint;
        EXPECT_NE(Result.Err.find("dblist-cli: " + Case.Complaint), std::string::npos)
            << Result.Err;
        // The complaint's one line and where to read more; the usage is --help's.
        EXPECT_TRUE(TextLines(Result.Err).ends_with(std::string("\n") + UsageHint)) << Result.Err;
        EXPECT_EQ(std::count(Result.Err.begin(), Result.Err.end(), '\n'), 2) << Result.Err;
        EXPECT_EQ(Result.Out, "");
    }
}

// The layout options where a format cannot take them, section names no
// assembler or compiler reads as given, and a source that is no whole
// number of words: refused before anything is written, the listing as it
// was.
TEST_F(CliTest, LayoutRefusalsExitWithTwoAndLeaveTheListing) {
    const std::string Listing = File("kept.txt");
    const auto With = [&](std::vector<std::string> arguments) {
        arguments.push_back(Source());
        arguments.push_back(Listing);
        return arguments;
    };
    const struct {
        std::vector<std::string> Arguments;
        std::string Complaint;
    } Cases[] = {
        {With({"--section", ".data1"}),
         "--section places the data of a module, of C or of an object; -f db writes lines"},
        {With({"--zero"}), "--zero puts a zero after the data"},
        {With({"--binary-names"}), "--binary-names defines the names objcopy gives"},
        {With({"-f", "c", "--section", "a\"b"}), "--section: the section name holds a quote"},
        {With({"-f", "gas", "--section=a\\b"}), "--section: the section name holds a quote or a "
                                                "backslash"},
        {With({"-f", "nasm", "--section", "my data"}),
         "--section: the section name holds a space or a control character"},
        {With({"-f", "c", "--section", "a\nb"}),
         "--section: the section name holds a space or a control character"},
        {With({"-f", "object", "--section", std::string(256, 's')}),
         "--section: section names take at most 255 characters, not 256"},
        {With({"-f", "gas", "--section", ""}), "--section: the section name is empty"},
        {With({"-f", "masm", "--section", "1st"}),
         "--section: MASM names a section after its segment, a name of letters, digits"},
        {With({"-f", "masm", "--section", "a-b"}), "--section: MASM names a section after"},
        {With({"-f", "gas", "--section", "a,b"}), "--section: the section name holds a comma"},
        {With({"-f", "object", "--target", "x86_64-linux-gnu", "--section", "a,b"}),
         "--section: the section name holds a comma"},
        {With({"-f", "object", "--target", "aarch64-apple-darwin", "--section", "__const"}),
         "--section: a Mach-O section is named SEGMENT,section"},
        {With({"-f", "object", "--target", "x86_64-apple-darwin", "--section",
               "__TEXT,__a_name_of_17_chars"}),
         "--section: a Mach-O section is named SEGMENT,section, each of 1 to 16 characters"},
        {{"-f", "c", "--binary-names", "-", Listing},
         "--binary-names makes objcopy's names from SOURCE's path; standard input has none"},
        {{"-r", "--zero", Source(), Listing}, "-r takes -f alone"},
        // objcopy's names of a long path, past MASM's symbols.
        {{"-f", "masm", "--binary-names", File(std::string(240, 'p') + ".bin"), Listing},
         "--binary-names: a name of"},
        // The source's 25 bytes hold no whole 16-bit word.
        {With({"-f", "c", "--word", "16"}),
         Source() + ": 25 bytes are no whole number of 16-bit words; --pad fills the last"},
        {With({"-f", "object", "--target", "s390x-linux-gnu", "--word=64", "--endian", "big"}),
         Source() + ": 25 bytes are no whole number of 64-bit words"},
        {With({"--word", "16", "--pad"}),
         "--word writes the data as numbers in a module, C or an object; -f db lists bytes"},
        {With({"-f", "c", "--word", "8"}), "--word takes 16, 32 or 64 bits, not '8'"},
        // The formats of byte forms write their lines, end and length alone.
        {With({"-f", "ca65", "--zero"}),
         "--zero lays out the data of the modules, C and objects; -f ca65 writes .byte "
         "lines, their end"},
        {With({"-f", "z80asm", "--wide-length"}),
         "--wide-length lays out the data of the modules, C and objects; -f z80asm writes"},
        {With({"-f", "lines", "--word", "16"}),
         "--word lays out the data of the modules, C and objects; -f lines writes the bytes as "
         "you spell them"},
        {With({"-f", "lines", "--binary-names"}), "--binary-names lays out the data"},
        {With({"-f", "ca65", "--section", "DATA"}),
         "--section places the data of a module, of C or of an object; -f ca65 puts the data in "
         "the RODATA segment"},
        {With({"-f", "z80asm", "--section", "data"}),
         "--section places the data of a module, of C or of an object; -f z80asm puts the data "
         "where the source that includes it does"},
        {With({"-f", "lines", "--section", "data"}),
         "--section places the data of a module, of C or of an object; -f lines writes the lines "
         "alone"},
        {With({"-f", "c", "--endian", "big"}), "--endian orders or pads words: give --word"},
        {With({"-f", "c", "--word", "32", "--endian", "middle"}),
         "--endian takes little or big, not 'middle'"},
        {With({"-f", "gas", "--pad"}), "--pad orders or pads words: give --word"},
        {With({"-f", "c", "--strings", "--word", "32"}),
         "--word writes C's data as an array of numbers; --strings writes bytes"},
        {With({"-f", "nasm", "--word", "32", "-c", "6"}),
         "-c: 6 bytes to a line hold no whole number of 32-bit words"},
        {With({"-f", "masm", "--word", "16", "-c", "256", "-n", "a_bin"}),
         "-c: 256 bytes to a line after the name 'a_bin' make lines of"},
    };
    for (const auto& Case : Cases) {
        WriteBytes(Listing, {'k', 'e', 'p', 't'});
        const TProcessResult Result = Run(Case.Arguments);
        EXPECT_EQ(Result.ExitCode, 2) << Case.Complaint;
        EXPECT_NE(Result.Err.find("dblist-cli: " + Case.Complaint), std::string::npos)
            << Result.Err;
        EXPECT_EQ(std::count(Result.Err.begin(), Result.Err.end(), '\n'), 2) << Result.Err;
        EXPECT_EQ(ReadText(Listing), "kept") << Case.Complaint;
    }
}

TEST_F(CliTest, HelpVersionAndDashNamedFiles) {
    const std::string Usage = UsageText();
    const struct {
        std::vector<std::string> Arguments;
        std::string Out;
    } Cases[] = {
        {{"--help"}, Usage},
        {{"-h"}, Usage},
        {{Source(), "--help"}, Usage},
        {{"--version"}, "dblist-cli " DBLIST_VERSION "\n" DBLIST_LICENCE_NOTE},
    };
    for (const auto& Case : Cases) {
        const TProcessResult Result = Run(Case.Arguments);
        EXPECT_EQ(Result.ExitCode, 0) << Case.Arguments[0];
        EXPECT_EQ(TextLines(Result.Out), Case.Out) << Case.Arguments[0];
        EXPECT_EQ(Result.Err, "") << Case.Arguments[0];
    }

    WriteBytes(Path("-x.bin"), {7});
    const TProcessResult Result = Run({"--", File("-x.bin"), "-"});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    EXPECT_SAME_TEXT(Result.Out.substr(Result.Out.find("\r\n") + 2), "\r\nDB 007h");
}

} // namespace
} // namespace dblist::test
