// What WhyNotPlainLabel says of a name: nothing for a plain label, else the
// reason, naming what each assembler that reserves the word reads it as.
#include "AssemblerNames.h"

#include <gtest/gtest.h>

namespace dblist::test {
namespace {

TEST(AssemblerNames, SayWhyANameIsRefused) {
    const struct {
        std::string Name;
        std::optional<std::string> Why;
    } Cases[] = {
        {"logo", std::nullopt},
        {"_", std::nullopt},
        {"", "the name is empty"},
        {"1abc", "'1abc' is not a symbol: it must begin with a letter or '_' and hold only "
                 "letters, digits and '_'"},
        {"a-b", "'a-b' is not a symbol: it must begin with a letter or '_' and hold only "
                "letters, digits and '_'"},
        {"a.b", "'a.b' is not a symbol: it must begin with a letter or '_' and hold only "
                "letters, digits and '_'"},
        {"section", "'section' is a directive in NASM and YASM"},
        {"MOV", "'MOV' is an instruction in NASM and YASM"},
        {"eax", "'eax' is a register in NASM, YASM and MASM"},
        {"__SECT__", "'__SECT__' is a standard macro in NASM and YASM"},
        // Where case counts, another case is another name.
        {"__sect__", std::nullopt},
        {"align", "'align' is a standard macro in NASM and YASM, a directive in MASM"},
        {"sizeof", "'sizeof' is a keyword in MASM"},
        {"xword", "'xword' is a keyword in MASM"},
        // One kind to a word in each assembler, whatever its case.
        {"END", "'END' is a directive in MASM"},
        {"__NaN__", "'__NaN__' is a keyword in NASM"},
        {"near", "'near' is a keyword in NASM, YASM and MASM"},
        // What Microsoft's MASM alone reserves, kept by hand, in any case.
        {"C", "'C' is a keyword in MASM"},
        {"Flat", "'Flat' is a keyword in MASM"},
        {"label", "'label' is a directive in MASM"},
        {"movs", "'movs' is an instruction in MASM"},
        {"syscall", "'syscall' is an instruction in NASM and YASM, a keyword in MASM"},
        // The first and the last word of a list.
        {"aaa", "'aaa' is an instruction in NASM and YASM"},
        {"addr", "'addr' is a keyword in MASM"},
        {"width", "'width' is a keyword in MASM"},
        {"zzz", std::nullopt},
        {std::string(LongestLabelName, 'a'), std::nullopt},
        {std::string(LongestLabelName + 1, 'a'),
         "a name of 244 characters is too long: MASM takes symbols of up to 247, and with "
         "'_len' that leaves 243 for the name"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(WhyNotPlainLabel(Case.Name), Case.Why) << Case.Name.substr(0, 40);
}

} // namespace
} // namespace dblist::test
