// The dependency file's text: names spelled as GNU make and Ninja read them
// back (depfile_check.sh runs both on it), names neither can read refused,
// and the file replaced whole, never over a file it names.
#include "Depfile.h"
#include "EInOutError.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace dblist::test {
namespace {

TEST(DepfileText, SpellsEachNameAsMakeAndNinjaReadIt) {
    const struct {
        std::string Path, Spelled;
    } Cases[] = {
        {"logo.bin", "logo.bin"},
        {"/abs/dir/logo.bin", "/abs/dir/logo.bin"},
        {"my logo.bin", "my\\ logo.bin"},
        {"two  spaces", "two\\ \\ spaces"},
        {"#1.bin", "\\#1.bin"},
        {"$HOME.bin", "$$HOME.bin"},
        {"a:b.bin", "a\\:b.bin"},
        {"données/logo é.bin", "données/logo\\ é.bin"},
        {"x (1)[2]%~@!+,{}.bin", "x\\ (1)[2]%~@!+,{}.bin"},
        // A backslash is itself but before a space, where GNU make's rule
        // wants 2N+1 backslashes for N and the space.
        {"a\\b", "a\\b"},
        {"a\\ b", "a\\\\\\ b"},
        {"a\\\\ b", "a\\\\\\\\\\ b"},
        // A folder: its time changes when a file is added or removed.
        {"assets/", "assets/"},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(WhyNotInDepfile(Case.Path), std::nullopt) << Case.Path;
        EXPECT_EQ(DepfileText("out.inc", {Case.Path}),
                  "out.inc: \\\n " + Case.Spelled + "\n\n" + Case.Spelled + ":\n")
            << Case.Path;
        EXPECT_EQ(DepfileText(Case.Path, {}), Case.Spelled + ":\n") << Case.Path;
    }
}

TEST(DepfileText, OneRuleForTheTargetThenAnEmptyOneForEachInput) {
    EXPECT_EQ(DepfileText("table.c", {"assets", "assets/a b.bin", "assets/c.bin"}),
              "table.c: \\\n assets \\\n assets/a\\ b.bin \\\n assets/c.bin\n"
              "\nassets:\n\nassets/a\\ b.bin:\n\nassets/c.bin:\n");
    EXPECT_EQ(DepfileText("out.inc", {}), "out.inc:\n");
}

TEST(DepfileText, RefusesNamesMakeOrNinjaWouldReadAsOthers) {
    const struct {
        std::string Path, Why;
    } Cases[] = {
        {"line\nbreak", "a line break, a tab or another control character"},
        {"carriage\rreturn", "a line break, a tab or another control character"},
        {"a\tb", "a line break, a tab or another control character"},
        {std::string("a\x7F", 2), "a line break, a tab or another control character"},
        {"it's.bin", "Ninja ends a name in a dependency file at '''"},
        {"a&b", "Ninja ends a name in a dependency file at '&'"},
        {"a*b", "Ninja ends a name in a dependency file at '*'"},
        {"a?b", "Ninja ends a name in a dependency file at '?'"},
        {"\"q\"", "Ninja ends a name in a dependency file at '\"'"},
        {"a<b>", "Ninja ends a name in a dependency file at '<'"},
        {"a^b", "Ninja ends a name in a dependency file at '^'"},
        {"a`b", "Ninja ends a name in a dependency file at '`'"},
        {"a;b", "Make reads ';' in a dependency file as the start of a recipe"},
        {"a|b", "Make reads '|' in a dependency file as the start of order-only"},
        {"k=v.bin", "Make reads '=' in a dependency file as a variable's assignment"},
        {"end\\", "read a backslash at the end of a name differently"},
        {"a\\#b", "read a backslash before '#' differently"},
        {"a\\:b", "read a backslash before ':' differently"},
        {"a\\$b", "read a backslash before '$' differently"},
        {"", "cannot name a file without a name"},
    };
    for (const auto& Case : Cases) {
        const auto Why = WhyNotInDepfile(Case.Path);
        ASSERT_TRUE(Why.has_value()) << Case.Path;
        EXPECT_NE(Why->find(Case.Why), std::string::npos) << Case.Path << ": " << *Why;
        EXPECT_EQ(Why->find('\n'), std::string::npos) << *Why;
    }
}

class WriteDepfileTest : public TScratchTest {};

TEST_F(WriteDepfileTest, ReplacesTheFileWhole) {
    WriteBytes(Path("out.d"), TBytes(300, 'x'));
    WriteDepfile(HostFileSystem(), File("out.d"), "out.inc", {"a b.bin"});
    EXPECT_EQ(ReadText(Path("out.d")), "out.inc: \\\n a\\ b.bin\n\na\\ b.bin:\n");
    EXPECT_FALSE(std::filesystem::exists(Path(ExtractFileName(ListingReplacementPath("out.d")))));
}

TEST_F(WriteDepfileTest, RefusesBeforeWritingAndLosesNothing) {
    WriteBytes(Path("out.d"), {'o', 'l', 'd'});
    WriteBytes(Path("a.bin"), {1, 2, 3});
    WriteBytes(Path("out.inc"), {4, 5});
    const struct {
        std::string Depfile, Target;
        std::vector<std::string> Inputs;
        std::string Named, Why;
    } Cases[] = {
        {File("out.d"), "out.inc", {File("a.bin"), File("x\ny")}, File("x\ny"), "line break"},
        {File("out.d"), "a;b", {File("a.bin")}, "a;b", "start of a recipe"},
        {File("a.bin"), "out.inc", {File("a.bin")}, File("a.bin"), "would replace a file"},
        {File("out.inc"),
         File("out.inc"),
         {File("a.bin")},
         File("out.inc"),
         "would replace a file"},
        // The same file under another name.
        {File("./a.bin"), "out.inc", {File("a.bin")}, File("./a.bin"), "would replace a file"},
    };
    for (const auto& Case : Cases) {
        try {
            WriteDepfile(HostFileSystem(), Case.Depfile, Case.Target, Case.Inputs);
            ADD_FAILURE() << Case.Why << ": not refused";
        } catch (const EInOutError& Error) {
            EXPECT_EQ(Error.FileName(), Case.Named);
            EXPECT_NE(std::string(Error.what()).find(Case.Why), std::string::npos) << Error.what();
        }
        EXPECT_EQ(ReadText(Path("out.d")), "old") << Case.Why;
        EXPECT_EQ(ReadBytes(Path("a.bin")), (TBytes{1, 2, 3})) << Case.Why;
        EXPECT_EQ(ReadBytes(Path("out.inc")), (TBytes{4, 5})) << Case.Why;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder), {}), 3);
}

} // namespace
} // namespace dblist::test
