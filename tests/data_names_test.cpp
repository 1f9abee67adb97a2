// The names the data may take in each format, and those made from file
// names for the formats that must name their data.
#include "CNames.h"
#include "DataNames.h"
#include "FormatTable.h"

#include <gtest/gtest.h>

namespace dblist::test {
namespace {

TEST(DataNames, CTakesPlainIdentifiersOfBothLanguages) {
    const struct {
        const char* Name;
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
        {"_Bool", "'_Bool' is reserved to the C and C++ compilers"},
        {"__int128", "'__int128' is reserved to the C and C++ compilers"},
        {"__x", "'__x' is reserved to the C and C++ compilers"},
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
        {TOutputFormat::Nasm, "mov", false}, {TOutputFormat::Gas, "eax", false},
        {TOutputFormat::Masm, "C", false},   {TOutputFormat::Db, "section", false},
        {TOutputFormat::C, "mov", true},     {TOutputFormat::C, "int", false},
        {TOutputFormat::Nasm, "int", false}, {TOutputFormat::Masm, "logo", true},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(!WhyNotDataName(Case.Format, Case.Name), Case.Taken)
            << FormatName(Case.Format) << ", " << Case.Name;
}

TEST(DataNames, MadeFromFileNamesAsXxdMakesThem) {
    const std::string Long(250, 'a');
    const struct {
        std::string File, Assembler, C;
    } Cases[] = {
        {"logo.bin", "logo_bin", "logo_bin"},
        {"my file.tar.gz", "my_file_tar_gz", "my_file_tar_gz"},
        {"3d-model.obj", "_3d_model_obj", "_3d_model_obj"},
        {"0logo.bin", "_0logo_bin", "_0logo_bin"},
        {".hidden", "_hidden", "_hidden"},
        // Every byte of a character past ASCII: two leading underscores are
        // reserved in C, so a word goes first.
        {"\xE5\x90\x8D.bin", "____bin", "data_____bin"},
        // Words an assembler or C reads as something else get "_data".
        {"mov", "mov_data", "mov"},
        {"int", "int_data", "int_data"},
        {"main", "main", "main_data"},
        {"__SECT__", "__SECT___data", "data___SECT__"},
        {"__init__.py", "__init___py", "data___init___py"},
        // MASM's 247 characters for the length symbol too; C takes any.
        {Long, Long.substr(0, 243), Long},
        {"mov" + Long, ("mov" + Long).substr(0, 243), "mov" + Long},
    };
    for (const auto& Case : Cases) {
        for (const TFormatRow& Row : FormatRows()) {
            const TOutputFormat Format = Row.Format;
            const std::string Name = DataNameFromFileName(Format, Case.File);
            EXPECT_EQ(Name, Row.Names != TNameRule::AssemblerLabel ? Case.C : Case.Assembler)
                << FormatName(Format) << ", " << Case.File;
            EXPECT_FALSE(WhyNotDataName(Format, Name)) << FormatName(Format) << ", " << Name;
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
        {"__x", "reserved"},
    };
    for (const auto& Case : Refused) {
        const std::optional<std::string> Why = WhyNotDataName(TOutputFormat::Ca65, Case.Name);
        ASSERT_TRUE(Why) << Case.Name;
        EXPECT_NE(Why->find(Case.Why), std::string::npos) << *Why;
    }
    for (const char* Name : {"s", "bra", "lda_len", "logo", "xa"})
        EXPECT_FALSE(WhyNotDataName(TOutputFormat::Ca65, Name)) << Name;
    EXPECT_EQ(DataNameFromFileName(TOutputFormat::Ca65, "lda"), "lda_data");
    EXPECT_EQ(DataNameFromFileName(TOutputFormat::Ca65, "Y"), "Y_data");
    EXPECT_EQ(DataNameFromFileName(TOutputFormat::C, "Y"), "Y");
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
        {TOutputFormat::Nasm, "", "dir/logo.bin", false, "logo_bin"},
        {TOutputFormat::Nasm, "x", "dir/logo.bin", false, "x"},
        {TOutputFormat::C, "", "-", true, "stdin_data"},
        {TOutputFormat::C, "", "/abs/path/font.ttf", false, "font_ttf"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(DataNameFor(Case.Format, Case.Asked, Case.Path, Case.StandardInput), Case.Name)
            << FormatName(Case.Format) << ", " << Case.Path;
}

} // namespace
} // namespace dblist::test
