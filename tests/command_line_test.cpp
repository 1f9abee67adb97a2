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
        {{"-f", "pdf", "a.bin"},
         "-f takes db, nasm, masm, gas, c, object, ca65, z80asm or lines, not 'pdf'"},
        {{"--format=NASM", "a.bin"},
         "--format takes db, nasm, masm, gas, c, object, ca65, z80asm or lines, not 'NASM'"},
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

// The spelling of -f lines: each text with C's escapes resolved, the rest
// as the defaults say; -r and --check take it to read the lines back.
TEST(CommandLine, SpellingOptions) {
    const struct {
        std::vector<std::string> Arguments;
        TUserSpelling Spelling;
    } Cases[] = {
        {{"-f", "lines", "a.bin"}, {}},
        {{"-f", "lines", "--line-start", "\\t.byt ", "--byte=$%02X", "--separator", ", ",
          "--line-end", "\\r\\n", "--before", "{name}:\\n", "--after", "{name}_len = {len}\\n",
          "a.bin"},
         {"\t.byt ", "$%02X", ", ", "\r\n", "{name}:\n", "{name}_len = {len}\n"}},
        {{"--byte", "%%%03o\\\\", "--separator=", "-f", "lines", "a.bin"},
         {".byte ", "%%%03o\\", "", "\n", "", ""}},
        {{"-r", "-f", "lines", "--byte", "%d", "--before", "x\\n", "a.txt"},
         {".byte ", "%d", ",", "\n", "x\n", ""}},
        {{"--check", "-f", "lines", "--line-start=db ", "a.txt", "a.bin"},
         {"db ", "0x%02x", ",", "\n", "", ""}},
    };
    for (const auto& Case : Cases) {
        const TCommandLine Command = ParseCommandLine(Case.Arguments, std::nullopt);
        EXPECT_EQ(Command.Format.Format, TOutputFormat::Lines);
        EXPECT_TRUE(Command.Spelling == Case.Spelling)
            << ::testing::PrintToString(Case.Arguments) << ": '" << Command.Spelling.LineStart
            << "' '" << Command.Spelling.Byte << "' '" << Command.Spelling.Separator << "' '"
            << Command.Spelling.LineEnd << "' '" << Command.Spelling.Before << "' '"
            << Command.Spelling.After << "'";
    }
}

TEST(CommandLine, RefusedSpellings) {
    const auto Lines = [](std::vector<std::string> options) {
        options.insert(options.begin(), {"-f", "lines"});
        options.push_back("a.bin");
        return options;
    };
    const struct {
        std::vector<std::string> Arguments;
        std::string Complaint;
    } Cases[] = {
        {{"--byte", "%d", "a.bin"}, "--byte spells the lines of -f lines; -f db has its own"},
        {{"-f", "lines", "--const", "a.bin"},
         "--const makes a C array const; -f lines writes no C"},
        {{"-f", "z80asm", "--align", "4", "a.bin"},
         "--align aligns the data of a module or of C; -f z80asm puts the data where the source "
         "that includes it does"},
        {{"-f", "lines", "-n", "my.data", "a.bin"}, "-n: "},
        {{"-f", "ca65", "-n", "lda", "a.bin"}, "-n: 'lda' is a word of ca65's (an instruction)"},
        {{"-f", "ca65", "--line-end=\\n", "a.bin"},
         "--line-end spells the lines of -f lines; -f ca65 has its own"},
        // Exactly one conversion of the kinds a byte takes.
        {Lines({"--byte", "$"}), "--byte: no conversion; write the byte as %02X"},
        {Lines({"--byte", "100%%"}), "--byte: no conversion"},
        {Lines({"--byte", "%d,%d"}), "--byte: one conversion, not two ('%d' is the second)"},
        {Lines({"--byte", "%s"}), "--byte: '%s' is none of %d, %u, %x, %X and %o"},
        {Lines({"--byte", "%c"}), "--byte: '%c' is none of"},
        {Lines({"--byte", "%#x"}), "--byte: '%#x' is none of"},
        {Lines({"--byte", "%+d"}), "--byte: '%+d' is none of"},
        {Lines({"--byte", "%-3d"}), "--byte: '%-3d' is none of"},
        {Lines({"--byte", "%.2x"}), "--byte: '%.2x' is none of"},
        {Lines({"--byte", "%hhx"}), "--byte: '%hhx' is none of"},
        {Lines({"--byte", "0x%"}), "--byte: '%' is none of"},
        // A width only where every byte then takes it, and only with zeros.
        {Lines({"--byte", "%3d"}), "--byte: '%3d' pads with spaces; write %03d for zeros, or %d"},
        {Lines({"--byte", "%2X"}), "--byte: '%2X' pads with spaces"},
        {Lines({"--byte", "%01x"}), "--byte: '%01x' leaves some bytes wider than others; write "
                                    "%02x or %x"},
        {Lines({"--byte", "%02d"}), "--byte: '%02d' leaves some bytes wider than others"},
        {Lines({"--byte", "%02o"}), "--byte: '%02o' leaves some bytes wider than others"},
        {Lines({"--byte", "%017X"}), "--byte: '%017X' is wider than an entry's 16 characters"},
        // The line engine's limits.
        {Lines({"--line-start", std::string(17, 's')}), "--line-start: at most 16 characters, "
                                                        "not 17"},
        {Lines({"--line-end", std::string(16, 'e') + "\\n"}), "--line-end: at most 16 "
                                                              "characters, not 17"},
        {Lines({"--byte", "<0x%02X>", "--separator", "  ,  ,  ,  "}),
         "--byte and --separator: a byte with its separator takes at most 16 characters, not 17"},
        {Lines({"--byte", "(%d)", "--separator", "...........!"}), "not 17"},
        // The placeholders, and the escapes.
        {{"-f", "lines", "--before", ".word {len}\\n", "-"},
         "--before's {len} needs the source's size before its bytes: give a file, not standard "
         "input"},
        {Lines({"--after", "{nmae}_len"}), "--after: '{nmae}' is no placeholder; {name} and "
                                           "{len} are"},
        {Lines({"--after", "\\x41"}), "--after: '\\x' is no escape; \\n, \\r, \\t and \\\\ are"},
        {Lines({"--separator", "\\"}), "--separator: '\\' is no escape"},
        // Read back, the lines must be told apart.
        {{"-r", "-f", "lines", "--line-end", ";", "a.txt"},
         "reading lines back, --line-end must end with a line break"},
        {{"--check", "-f", "lines", "--before", "data:", "a.txt", "a.bin"},
         "reading lines back, --before must end with a line break"},
        {{"-r", "-f", "lines", "--byte", "%X", "--separator=", "a.txt"},
         "reading lines back, '%X' needs a --separator: its bytes vary in width"},
        {{"-r", "-f", "lines", "-c", "8", "a.txt"}, "-r takes -f alone (and the spelling"},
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
