// What dblist-cli makes of its arguments: the format and its options, read
// in any order, and every combination it refuses, with the reason.
#include "CommandLine.h"
#include "FormatTable.h"

#include <gtest/gtest.h>

namespace dblist::test {
namespace {

TEST(CommandLine, FormatOptions) {
    using enum TOutputFormat;
    const struct {
        std::vector<std::string> Arguments;
        struct {
            TOutputFormat Format;
            std::size_t Columns, Alignment;
            bool Const;
        } Choice;
        std::string Name;
    } Cases[] = {
        {{"a.bin"}, {Db, 0, 0, false}, ""},
        {{"-f", "nasm", "a.bin"}, {Nasm, 0, 0, false}, ""},
        {{"--format=masm", "-c", "100", "a.bin"}, {Masm, 100, 0, false}, ""},
        {{"a.bin", "out.s", "--format", "gas", "--columns=256", "--align", "4096"},
         {Gas, 256, 4096, false},
         ""},
        {{"-f", "c", "--const", "--align=1", "-n", "logo", "a.bin"}, {C, 0, 1, true}, "logo"},
        // The name is held to the format's rules whichever comes first.
        {{"-n", "mov", "-f", "c", "a.bin"}, {C, 0, 0, false}, "mov"},
        {{"-c", "1", "a.bin"}, {Db, 1, 0, false}, ""},
        // Lines of exactly 512 characters, MASM's most.
        {{"-c", "102", "a.bin"}, {Db, 102, 0, false}, ""},
        {{"-f", "masm", "-c", "101", "-n", "abcd", "a.bin"}, {Masm, 101, 0, false}, "abcd"},
        {{"--info", "-f", "nasm", "-n", "logo", "a.bin"}, {Nasm, 0, 0, false}, "logo"},
    };
    for (const auto& Case : Cases) {
        const TCommandLine Command = ParseCommandLine(Case.Arguments, std::nullopt);
        const std::string What = ::testing::PrintToString(Case.Arguments);
        EXPECT_EQ(Command.Format.Format, Case.Choice.Format) << What;
        EXPECT_EQ(Command.Format.Columns, Case.Choice.Columns) << What;
        EXPECT_EQ(Command.Format.Alignment, Case.Choice.Alignment) << What;
        EXPECT_EQ(Command.Format.Const, Case.Choice.Const) << What;
        EXPECT_EQ(Command.Name, Case.Name) << What;
    }
}

TEST(CommandLine, RefusedFormatOptions) {
    const std::string Long(100, 'n');
    const struct {
        std::vector<std::string> Arguments;
        std::string Complaint;
    } Cases[] = {
        {{"-f", "pdf", "a.bin"}, "-f takes db, nasm, masm, gas, c or object, not 'pdf'"},
        {{"--format=NASM", "a.bin"}, "--format takes db, nasm, masm, gas, c or object, not 'NASM'"},
        {{"-c", "0", "a.bin"}, "-c takes 1 to 256 bytes to a line, not '0'"},
        {{"--columns=257", "-f", "c", "a.bin"}, "--columns takes 1 to 256 bytes to a line"},
        {{"-c", "16k", "a.bin"}, "-c takes 1 to 256 bytes to a line, not '16k'"},
        {{"-f", "nasm", "--align", "3", "a.bin"},
         "--align takes a power of two from 1 to 8192, not '3'"},
        {{"-f", "nasm", "--align=16384", "a.bin"}, "--align takes a power of two from 1 to 8192"},
        {{"--align", "0", "-f", "c", "a.bin"}, "--align takes a power of two from 1 to 8192"},
        {{"--align", "16", "a.bin"}, "--align aligns the data of a module or of C; -f db"},
        {{"--const", "a.bin"}, "--const makes a C array const; -f db writes no C"},
        {{"--const", "-f", "gas", "a.bin"},
         "--const makes a C array const; -f gas puts its data in read-only memory"},
        {{"-f", "c", "-n", "int", "a.bin"}, "-n: 'int' is a keyword in C or C++"},
        {{"-f", "c", "--name=__int128", "a.bin"},
         "--name: '__int128' is reserved to the C and C++"},
        // Each refusal suggests the name the source as typed gives.
        {{"-f", "nasm", "-n", "eax", "3d/a.bin"},
         "-n: 'eax' is a register in NASM, YASM and MASM; a name such as '__3d_a_bin' would do"},
        {{"-f", "gas", "-n", "int", "data/x.bin"},
         "-n: 'int' is a keyword in C or C++; a name such as 'data_x_bin' would do"},
        {{"-f", "object", "-n", "main", "int"},
         "-n: 'main' is the program's function in C and C++; a name such as 'int_data' would do"},
        {{"-n", "section", "./logo.bin"}, "a name such as '__logo_bin' would do"},
        {{"-f", "c", "-n", "int", "-"}, "a name such as 'stdin_data' would do"},
        {{"-n", "", "-f", "c", "a.bin"}, "-n: the name is empty"},
        // MASM reads lines of up to 512 characters: the DB listing's and the
        // MASM module's, the name before the first.
        {{"-c", "103", "a.bin"}, "-c: 103 bytes to a line make lines of 517 characters; MASM"},
        {{"-f", "masm", "--columns=101", "-n", "abcde", "a.bin"},
         "--columns: 101 bytes to a line after the name 'abcde' make lines of 513"},
        {{"-f", "masm", "-c", "100", "-n", Long, "a.bin"},
         "-c: 100 bytes to a line after the name '" + Long + "' make lines of 603"},
        // Without -n, the name the MASM module makes from the file name.
        {{"-f", "masm", "-c", "100", Long + ".bin"}, "after the name '" + Long + "_bin'"},
    };
    for (const auto& Case : Cases) {
        try {
            ParseCommandLine(Case.Arguments, std::nullopt);
            ADD_FAILURE() << "taken: " << ::testing::PrintToString(Case.Arguments);
        } catch (const EUsageError& Error) {
            EXPECT_NE(std::string(Error.what()).find(Case.Complaint), std::string::npos)
                << Error.what();
        }
    }
}

// -r and --check take the formats whose row says their text is read back,
// and refuse the others.
TEST(CommandLine, RevertAndCheckTakeTheFormatsReadBack) {
    for (const TFormatRow& Row : FormatRows()) {
        const std::string Name(Row.Name);
        for (const std::vector<std::string>& Arguments :
             {std::vector<std::string>{"-r", "-f", Name, "a.txt"},
              std::vector<std::string>{"--check", "-f", Name, "a.txt", "a.bin"}}) {
            try {
                const TCommandLine Command = ParseCommandLine(Arguments, std::nullopt);
                EXPECT_TRUE(Row.ReadBack) << "taken: " << ::testing::PrintToString(Arguments);
                EXPECT_EQ(Command.Format.Format, Row.Format) << Name;
            } catch (const EUsageError& Error) {
                EXPECT_FALSE(Row.ReadBack)
                    << Arguments[0] << " -f " << Name << ": " << Error.what();
                EXPECT_NE(std::string(Error.what()).find("text"), std::string::npos)
                    << Error.what();
            }
        }
    }
}

// After "--", names spelled as options are files, given as they stand.
TEST(ParseCommandLine, AfterDashesEveryArgumentIsAFile) {
    const struct {
        std::vector<std::string> Arguments;
        std::string Source, Listing;
    } Cases[] = {
        {{"--", "-s", "--name=x"}, "-s", "--name=x"},
        {{"-l", "3", "--", "-n", "-"}, "-n", ""},
        {{"--", "--help", "--version"}, "--help", "--version"},
        {{"--info", "--", "--length"}, "--length", ""},
        {{"--", "-", "--"}, "-", "--"},
    };
    for (const auto& Case : Cases) {
        const TCommandLine Command = ParseCommandLine(Case.Arguments, std::nullopt);
        EXPECT_EQ(Command.Source, Case.Source) << ::testing::PrintToString(Case.Arguments);
        EXPECT_EQ(Command.Listing, Case.Listing) << ::testing::PrintToString(Case.Arguments);
    }
}

// -MD, -MF and -MT: which dependency file a command writes and the target
// it names, and the commands that cannot have one.
TEST(DepfileOptions, NameTheFileAndTheTarget) {
    const struct {
        std::vector<std::string> Arguments;
        std::string Depfile, Target;
    } Cases[] = {
        {{"a.bin", "out.inc"}, "", ""},
        {{"-MD", "a.bin", "out.inc"}, "out.inc.d", "out.inc"},
        {{"-f", "c", "-MD", "a.bin", "gen/a.c"}, "gen/a.c.d", "gen/a.c"},
        {{"-MF", "deps/x.d", "a.bin", "out.inc"}, "deps/x.d", "out.inc"},
        {{"--depfile=x.d", "-MT", "logo", "a.bin", "out.inc"}, "x.d", "logo"},
        {{"a.bin", "out.inc", "--depfile", "x.d", "--depfile-target=$(OUT)"}, "x.d", "$(OUT)"},
        // As in GCC, -MF names the file -MD would have put beside the output.
        {{"-MD", "-MF", "x.d", "a.bin", "out.inc"}, "x.d", "out.inc"},
        {{"-MT", "t", "-MD", "a.bin", "out.inc"}, "out.inc.d", "t"},
        {{"-MF", "x.d", "-MT", "all", "a.bin"}, "x.d", "all"},
        {{"-MF", "x.d", "-MT", "all", "-", "-"}, "x.d", "all"},
        {{"-r", "-MD", "a.inc", "back.bin"}, "back.bin.d", "back.bin"},
    };
    for (const auto& Case : Cases) {
        const TCommandLine Command = ParseCommandLine(Case.Arguments, std::nullopt);
        const std::string What = ::testing::PrintToString(Case.Arguments);
        EXPECT_EQ(Command.Depfile, Case.Depfile) << What;
        EXPECT_EQ(Command.DepfileTarget, Case.Target) << What;
    }
}

TEST(DepfileOptions, RefusedWithTheReason) {
    const struct {
        std::vector<std::string> Arguments;
        std::string Complaint;
    } Cases[] = {
        {{"-MD", "a.bin"},
         "-MD puts the dependency file beside the listing, and standard output "
         "is no file: give -MF FILE and -MT TARGET"},
        {{"-MD", "a.bin", "-"}, "-MD puts the dependency file beside the listing"},
        {{"-MF", "x.d", "a.bin"},
         "the dependency file's rule needs a target, and standard output "
         "has no name: give one with -MT TARGET"},
        {{"-r", "--depfile=x.d", "a.inc"}, "the dependency file's rule needs a target"},
        {{"-MT", "t", "a.bin", "out.inc"},
         "-MT names the target of a dependency file: ask for one with -MD or -MF"},
        {{"--depfile-target", "t", "a.bin", "out.inc"}, "--depfile-target names the target"},
        {{"--info", "-MD", "a.bin"},
         "-MD writes the dependency file of what is written; --info writes nothing"},
        {{"--check", "-MF", "x.d", "out.inc", "a.bin"},
         "-MF writes the dependency file of what "
         "is written; --check writes nothing"},
        {{"-MF", "", "a.bin", "out.inc"}, "-MF: the name is empty"},
        {{"--depfile-target=", "-MD", "a.bin", "out.inc"}, "--depfile-target: the name is empty"},
        {{"-MF", "-", "a.bin", "out.inc"}, "-MF names a file, not standard output"},
        {{"a.bin", "out.inc", "-MF"}, "-MF needs a value"},
    };
    for (const auto& Case : Cases) {
        const std::string What = ::testing::PrintToString(Case.Arguments);
        try {
            ParseCommandLine(Case.Arguments, std::nullopt);
            ADD_FAILURE() << What << ": accepted";
        } catch (const EUsageError& Error) {
            EXPECT_EQ(std::string(Error.what()).rfind(Case.Complaint, 0), 0u)
                << What << ": " << Error.what();
        }
    }
}

} // namespace
} // namespace dblist::test
