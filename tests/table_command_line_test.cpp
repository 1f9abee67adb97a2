// What dblist-cli makes of --table: its files in the order given, the
// format, root and header, and the options it refuses, with the reason.
#include "CommandLine.h"

#include <gtest/gtest.h>

namespace dblist::test {
namespace {

TEST(TableCommandLine, Taken) {
    using enum TOutputFormat;
    const struct {
        std::vector<std::string> Arguments;
        TOutputFormat Format;
        std::vector<std::string> Sources;
        std::string Root, Header;
    } Cases[] = {
        {{"--table", "res", "-o", "res.c", "assets"}, C, {"assets"}, "", ""},
        {{"--table=res", "-f", "object", "--output=res.o", "b", "a", "--root", "."},
         Object,
         {"b", "a"},
         ".",
         ""},
        {{"-o", "t.c", "--header", "inc/t.h", "--table", "t", "-c", "16", "--align", "64", "x"},
         C,
         {"x"},
         "",
         "inc/t.h"},
        {{"--table", "t", "-o", "t.c", "--", "-f", "--root"}, C, {"-f", "--root"}, "", ""},
        {{"--table", "t", "-f", "gas", "-c", "8", "-o", "t.s", "x"}, Gas, {"x"}, "", ""},
    };
    for (const auto& Case : Cases) {
        const TCommandLine Command = ParseCommandLine(Case.Arguments, std::nullopt);
        const std::string What = ::testing::PrintToString(Case.Arguments);
        EXPECT_EQ(Command.Action, TCommandLine::TAction::Table) << What;
        EXPECT_EQ(Command.Format.Format, Case.Format) << What;
        EXPECT_EQ(Command.Sources, Case.Sources) << What;
        EXPECT_EQ(Command.Root, Case.Root) << What;
        EXPECT_EQ(Command.TableHeader, Case.Header) << What;
    }
}

TEST(TableCommandLine, Refused) {
    const std::vector<std::string> Table = {"--table", "t", "-o", "t.c"};
    const auto With = [&Table](std::vector<std::string> more) {
        more.insert(more.begin(), Table.begin(), Table.end());
        return more;
    };
    const struct {
        std::vector<std::string> Arguments;
        std::string Complaint;
    } Cases[] = {
        {With({"-f", "db", "a"}), "-f db lists one file's bytes to include"},
        {With({"-f", "nasm", "a"}), "-f nasm writes one file's module; a table, whose lookup"},
        {With({"-f", "masm", "a"}), "-f masm writes one file's module"},
        {With({"-f", "lines", "a"}), "-f lines spells one file's bytes, without names to look up"},
        {With({"-f", "ca65", "a"}), "-f ca65 writes one file's module; a table, whose lookup"},
        {With({"-f", "z80asm", "a"}), "-f z80asm writes one file's module"},
        {With({"--byte", "%d", "a"}), "--byte spells the lines of -f lines; -f c has its own"},
        {With({"-f", "gas", "--target", "x86_64-linux-gnu", "a"}), "-f gas writes text"},
        {With({"--const", "a"}), "a table is always const"},
        {With({"--strings", "a"}), "a table's C is an array"},
        {With({"-n", "x", "a"}), "--table names the table"},
        {With({"-s", "1", "a"}), "a table holds its files whole"},
        {With({"-l", "1", "a"}), "a table holds its files whole"},
        {With({"--section", "s", "a"}), "lay out one file's data; a table lays out its own"},
        {With({"--zero", "a"}), "lay out one file's data; a table lays out its own"},
        {With({"--binary-names", "a"}), "lay out one file's data; a table lays out its own"},
        {With({"--word", "16", "a"}), "lay out one file's data; a table lays out its own"},
        {With({"--wide-length", "a"}), "lay out one file's data; a table lays out its own"},
        {With({"-f", "object", "-c", "8", "a"}), "-f object writes no lines"},
        {With({"--target", "x86_64-linux-gnu", "a"}), "--target names the machine of an object"},
        {With({"-f", "object", "--target", "vax", "a"}), "not 'vax'"},
        {With({}), "no source file given"},
        {With({"-"}), "not standard input"},
        {With({""}), "a source file name is empty"},
        {{"--table", "int", "-o", "t.c", "a"}, "--table: 'int' is a keyword"},
        {{"--table", "", "-o", "t.c", "a"}, "--table: the name is empty"},
        {{"--table", "t", "a"}, "--table needs -o OUTPUT"},
        {{"--table", "t", "-o", "-", "a"}, "not standard output"},
        {{"--table", "t", "-o", "t.h", "a"}, "the header would be t.h, the output itself"},
        {{"--table", "t", "-o", "t.c", "--header", "t.c", "a"}, "the output itself"},
        {{"--info", "--table", "t", "-o", "t.c", "a"}, "it takes no other action"},
        {{"--table", "t", "-r", "-o", "t.c", "a"}, "it takes no other action"},
        {{"-o", "t.c", "a"}, "-o, --root and --header are a table's (--table)"},
        {{"--root", ".", "a", "b"}, "are a table's (--table)"},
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

} // namespace
} // namespace dblist::test
