#include "CommandLine.h"

#include <gtest/gtest.h>

namespace dblist::test {
namespace {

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

} // namespace
} // namespace dblist::test
