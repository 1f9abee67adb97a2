// What -f object takes from the command line, and what it refuses.
#include "CommandLine.h"
#include "ObjectTargets.h"

#include <gtest/gtest.h>

namespace dblist::test {
namespace {

// The first parse gives a target and an alignment in both option styles, a separate word and an
// equals sign. The second gives no target and must leave Target empty, which ObjectTargetNamed
// then resolves to the host.
TEST(ObjectOptions, TargetsAndTheHostsDefault) {
    const TCommandLine Named = ParseCommandLine(
        {"-f", "object", "--target", "arm-linux-gnueabihf", "--align=4096", "a.bin", "a.o"},
        std::nullopt);
    EXPECT_EQ(Named.Format.Format, TOutputFormat::Object);
    EXPECT_EQ(Named.Target, "arm-linux-gnueabihf");
    EXPECT_EQ(Named.Format.Alignment, 4096u);
    // This suite runs on a host the table knows.
    ASSERT_NE(ObjectTargetNamed(""), nullptr);
    // An empty name finds the host's own row, so an empty Target can stand for the default. The
    // ASSERT above must come first, as this line dereferences the pointer.
    EXPECT_EQ(ObjectTargetNamed("")->Name, HostObjectTarget());
    EXPECT_TRUE(ParseCommandLine({"-f", "object", "a.bin"}, std::nullopt).Target.empty());
}

// Each case must raise EUsageError with a message that contains its Complaint. Part of the message
// is enough, so a case can check only the words that set it apart.
TEST(ObjectOptions, Refused) {
    const struct {
        std::vector<std::string> Arguments;
        std::string Complaint;
    } Cases[] = {
        {{"-f", "object", "--target", "vax-dec-ultrix", "a.bin"},
         "--target takes " + ObjectTargetNames() + ", not 'vax-dec-ultrix'"},
        {{"-f", "object", "--target=", "a.bin"}, "--target: the target is empty"},
        {{"--target", "x86_64-linux-gnu", "-f", "c", "a.bin"},
         "--target names the machine of an object (-f object); -f c writes text"},
        {{"--target", "x86_64-linux-gnu", "a.bin"}, "; -f db writes text"},
        {{"-f", "object", "-"}, "-f object writes the data's size in its headers"},
        {{"--info", "-f", "object", "-"}, "give a file, not standard input"},
        {{"-f", "object", "--columns=8", "a.bin"},
         "--columns sets the bytes of a line of text; -f object writes no lines"},
        {{"-f", "object", "--const", "a.bin"},
         "--const makes a C array const; -f object puts its data in read-only memory"},
        // C reads the symbols: C's names.
        {{"-f", "object", "-n", "int", "a.bin"}, "-n: 'int' is a keyword in C or C++"},
        {{"-f", "object", "-n", "__int128", "a.bin"},
         "-n: '__int128' is reserved to the C and C++"},
    };
    for (const auto& Case : Cases) {
        try {
            ParseCommandLine(Case.Arguments, std::nullopt);
            // Reached only when nothing was thrown. ADD_FAILURE records the failure without
            // leaving the loop, so the later cases still run.
            ADD_FAILURE() << "taken: " << ::testing::PrintToString(Case.Arguments);
        } catch (const EUsageError& Error) {
            EXPECT_NE(std::string(Error.what()).find(Case.Complaint), std::string::npos)
                << Error.what();
        }
    }
}

} // namespace
} // namespace dblist::test
