// The names the data may take in each format, and those made from file
// names for the formats that must name their data.
#include "AssemblerNames.h"
#include "CNames.h"
#include "DataNames.h"
#include "FormatTable.h"

#include <gtest/gtest.h>

namespace dblist::test {
namespace {

TEST(DataNames, CTakesPlainIdentifiersOfBothLanguages) {
    const struct {
        std::string Name;
        const char* Why; // the start of the reason, or null for a name taken
    } Cases[] = {
        {"logo", nullptr},
        {"_tail", nullptr},
        {"_9", nullptr},
        {"x__y", nullptr},
        {"mov", nullptr}, // what an assembler misreads, C reads as a name
        {"section", nullptr},
        {"", "the name is empty"},
        {"1abc", "'1abc' is not an identifier"},
        {"a-b", "'a-b' is not an identifier"},
        {"int", "'int' is a keyword in C or C++"},
        {"class", "'class' is a keyword in C or C++"},
        {"restrict", "'restrict' is a keyword in C or C++"},
        {"typeof", "'typeof' is a keyword in C or C++"},
        {"and_eq", "'and_eq' is a keyword in C or C++"},
        {"co_await", "'co_await' is a keyword in C or C++"},
        {"main", "'main' is the program's function in C and C++"},
        // Reserved names that no compiler uses compile everywhere; those a
        // compiler uses do not.
        {"__3d_model_obj", nullptr},
        {"_home_me_a_bin", nullptr},
        {"_Users_me_a_bin", nullptr},
        {"__init___py", nullptr},
        {"_Bool", "'_Bool' is reserved to the C and C++ compilers"},
        {"__int128", "'__int128' is reserved to the C and C++ compilers"},
        {"__declspec", "'__declspec' is reserved to the C and C++ compilers"},
        {"__builtin_trap", "'__builtin_trap' is reserved to the C and C++ compilers"},
        {"__x86_64__", "'__x86_64__' is reserved to the C and C++ compilers"},
        {"_WIN32", "'_WIN32' is reserved to the C and C++ compilers"},
        {"_MSC_VER", "'_MSC_VER' is reserved to the C and C++ compilers"},
        {std::string(LongestCName, 'a'), nullptr},
        {std::string(LongestCName + 1, 'a'), "a name of 2045 characters is too long"},
    };
    for (const auto& Case : Cases) {
        const std::optional<std::string> Why = WhyNotCIdentifier(Case.Name);
        if (Case.Why == nullptr)
            EXPECT_FALSE(Why) << Case.Name << ": " << *Why;
        else
            EXPECT_TRUE(Why && Why->starts_with(Case.Why)) << Case.Name << ": " << Why.value_or("");
    }
}

TEST(DataNames, EachFormatTakesItsToolchainsNames) {
    const struct {
        TOutputFormat Format;
        const char* Name;
        bool Taken;
    } Cases[] = {
        {TOutputFormat::Nasm, "mov", false},
        {TOutputFormat::Masm, "C", false},
        {TOutputFormat::Db, "section", false},
        {TOutputFormat::C, "mov", true},
        {TOutputFormat::C, "int", false},
        {TOutputFormat::Nasm, "int", false},
        {TOutputFormat::Masm, "logo", true},
        {TOutputFormat::Nasm, "eax", false},
        // GNU as spells registers %eax and directives .byte: neither is a name.
        {TOutputFormat::Gas, "eax", true},
        {TOutputFormat::Gas, "EAX", true},
        {TOutputFormat::Gas, "byte", true},
        {TOutputFormat::Gas, "int", false},
        {TOutputFormat::Object, "EAX", true},
        {TOutputFormat::Object, "main", false},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(!WhyNotDataName(Case.Format, Case.Name), Case.Taken)
            << FormatName(Case.Format) << ", " << Case.Name;
}

TEST(DataNames, XxdNamesThePathAsTyped) {
    // What Debian's xxd -i 2022-01-14 writes for each path.
    const struct {
        const char *Path, *Name;
    } Cases[] = {
        {"logo.bin", "logo_bin"},
        {"data/small.bin", "data_small_bin"},
        {"./data/small.bin", "__data_small_bin"},
        {"../a/b.bin", "___a_b_bin"},
        {"/tmp/xx/int", "_tmp_xx_int"},
        {"3d-model.obj", "__3d_model_obj"},
        {"3d/x.bin", "__3d_x_bin"},
        {"a/3d.bin", "a_3d_bin"},
        {"./3d-model.obj", "__3d_model_obj"},
        {"a.b/f.bin", "a_b_f_bin"},
        {"\xE6\x97\xA5\xE6\x9C\xAC.bin", "_______bin"},
        {"int", "int"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(XxdName(Case.Path), Case.Name) << Case.Path;
}

TEST(DataNames, MadeFromPathsAsXxdMakesThem) {
    const std::string Long(LongestCName + 10, 'a');
    const struct {
        std::string Path, Assembler, C;
    } Cases[] = {
        {"logo.bin", "logo_bin", "logo_bin"},
        {"dir/my file.tar.gz", "dir_my_file_tar_gz", "dir_my_file_tar_gz"},
        {"3d-model.obj", "__3d_model_obj", "__3d_model_obj"},
        {".hidden", "_hidden", "_hidden"},
        // Every byte of a character past ASCII, in every format alike.
        {"\xE5\x90\x8D.bin", "____bin", "____bin"},
        // Words an assembler or C reads as something else get "_data".
        {"mov", "mov_data", "mov"},
        {"int", "int_data", "int_data"},
        {"main", "main", "main_data"},
        {"__SECT__", "__SECT___data", "__SECT___data"},
        {"__init__.py", "__init___py", "__init___py"},
        {"_WIN32", "_WIN32", "_WIN32_data"},
        // A compiler's prefix stays refused with "_data" after it.
        {"__builtin_x", "__builtin_x", "data___builtin_x"},
        // MASM's 247 characters for the length symbol too; MSVC's 2048 in C.
        {Long, Long.substr(0, LongestLabelName), Long.substr(0, LongestCName)},
        {"mov" + Long, ("mov" + Long).substr(0, LongestLabelName),
         ("mov" + Long).substr(0, LongestCName)},
    };
    for (const auto& Case : Cases) {
        for (const TFormatRow& Row : FormatRows()) {
            const TOutputFormat Format = Row.Format;
            const std::string Name = DataNameFromPath(Format, Case.Path);
            EXPECT_EQ(Name, Row.Names != TNameRule::AssemblerLabel ? Case.C : Case.Assembler)
                << FormatName(Format) << ", " << Case.Path;
            EXPECT_FALSE(WhyNotDataName(Format, Name)) << FormatName(Format) << ", " << Name;
            EXPECT_LE(Name.size(), LongestDataName(Format)) << FormatName(Format);
        }
    }
}

// ca65 takes C's names but its registers, address sizes and the 6502's
// instructions, in any case; a file name that gives one gets "_data".
TEST(DataNames, Ca65RefusesItsOwnWords) {
    const struct {
        const char* Name;
        const char* Why;
    } Refused[] = {
        {"a", "a register or an address size"},
        {"X", "a register"},
        {"z", "address size"},
        {"f", "address size"},
        {"lda", "an instruction"},
        {"StA", "an instruction"},
        {"txs", "instruction"},
        {"int", "a keyword in C"},
    };
    for (const auto& Case : Refused) {
        const std::optional<std::string> Why = WhyNotDataName(TOutputFormat::Ca65, Case.Name);
        ASSERT_TRUE(Why) << Case.Name;
        EXPECT_NE(Why->find(Case.Why), std::string::npos) << *Why;
    }
    for (const char* Name : {"s", "bra", "lda_len", "logo", "xa"})
        EXPECT_FALSE(WhyNotDataName(TOutputFormat::Ca65, Name)) << Name;
    EXPECT_EQ(DataNameFromPath(TOutputFormat::Ca65, "lda"), "lda_data");
    EXPECT_EQ(DataNameFromPath(TOutputFormat::Ca65, "Y"), "Y_data");
    EXPECT_EQ(DataNameFromPath(TOutputFormat::C, "Y"), "Y");
}

TEST(DataNames, AConversionsName) {
    const struct {
        TOutputFormat Format;
        std::string Asked, Path;
        bool StandardInput;
        std::string Name;
    } Cases[] = {
        {TOutputFormat::Db, "", "dir/logo.bin", false, ""},
        {TOutputFormat::Db, "logo", "dir/logo.bin", false, "logo"},
        {TOutputFormat::Nasm, "", "dir/logo.bin", false, "dir_logo_bin"},
        {TOutputFormat::Gas, "", "dir/logo.bin", false, "dir_logo_bin"},
        {TOutputFormat::Nasm, "x", "dir/logo.bin", false, "x"},
        {TOutputFormat::C, "", "-", true, "stdin_data"},
        {TOutputFormat::C, "", "/abs/path/font.ttf", false, "_abs_path_font_ttf"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(DataNameFor(Case.Format, Case.Asked, Case.Path, Case.StandardInput), Case.Name)
            << FormatName(Case.Format) << ", " << Case.Path;
}

} // namespace
} // namespace dblist::test
