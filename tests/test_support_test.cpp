// What the tests' own comparison of long texts tells on a difference: short
// enough to print for texts of megabytes, and enough to find the fault.
#include "TestSupport.h"

namespace dblist::test {
namespace {

TEST(SameText, TellsTheFirstDifferingLineAndNoMore) {
    const std::string Long(3 << 20, 'x'); // one line of 3 MiB
    std::string LongChanged = Long;
    LongChanged[2'000'000] = 'y';
    const struct {
        const char* What;
        std::string Actual, Expected, Message;
    } Cases[] = {
        {"a line in the middle", "DB 001h\r\nDB 002h\r\nDB 003h", "DB 001h\r\nDB 0F2h\r\nDB 003h",
         "a and b differ first in line 2, at byte 5 of the line (25 and 25 bytes in all):\n"
         "    actual: \"DB 002h\\r\\n\"\n"
         "  expected: \"DB 0F2h\\r\\n\""},
        {"the actual text ends early", "DB 001h\r\n", "DB 001h\r\nDB 002h",
         "a and b differ first in line 2, at byte 1 of the line (9 and 16 bytes in all):\n"
         "    actual: \"\" (the end)\n"
         "  expected: \"DB 002h\" (the end)"},
        {"control characters and quotes written as escapes", "\"\x1b\"\t", "\"\x1b\"\\",
         "a and b differ first in line 1, at byte 4 of the line (4 and 4 bytes in all):\n"
         "    actual: \"\\\"\\x1B\\\"\\x09\" (the end)\n"
         "  expected: \"\\\"\\x1B\\\"\\\\\" (the end)"},
        {"a long line cut to the part around the difference", LongChanged, Long,
         "a and b differ first in line 1, at byte 2000001 of the line (3145728 and 3145728 bytes "
         "in all):\n"
         "    actual: ...\"" +
             std::string(40, 'x') + "y" + std::string(79, 'x') +
             "\"...\n"
             "  expected: ...\"" +
             std::string(120, 'x') + "\"..."},
    };
    for (const auto& Case : Cases) {
        const ::testing::AssertionResult Result = SameText("a", "b", Case.Actual, Case.Expected);
        EXPECT_FALSE(Result) << Case.What;
        EXPECT_EQ(std::string(Result.message()), Case.Message) << Case.What;
    }
    EXPECT_TRUE(SameText("a", "b", Long, Long));
    EXPECT_TRUE(SameText("a", "b", "", ""));
}

} // namespace
} // namespace dblist::test
