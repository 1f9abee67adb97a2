// Every locale the system has: the header's date holds the day, the month
// and the year, the header stays one line, and the DB lines do not change.
#include "DateTime.h"
#include "ListingTestSupport.h"
#include "Process.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <locale.h>
#include <set>
#include <sstream>

namespace dblist::test {
namespace {

using LocaleSweep = TScratchTest;

std::vector<std::string> SystemLocales(const std::filesystem::path& scratch) {
    const TProcessResult Listed = RunProgram("/usr/bin/locale", {"-a"}, scratch);
    std::vector<std::string> Names;
    std::istringstream Lines(Listed.Out);
    for (std::string Name; std::getline(Lines, Name);)
        if (!Name.empty())
            Names.push_back(Name);
    return Names;
}

// The numbers written in text, as digit runs.
std::set<int> NumbersIn(const std::string& text) {
    std::set<int> Numbers;
    for (std::size_t At = 0; At < text.size();) {
        if (!std::isdigit(static_cast<unsigned char>(text[At]))) {
            ++At;
            continue;
        }
        int Value = 0;
        for (; At < text.size() && std::isdigit(static_cast<unsigned char>(text[At])); ++At)
            Value = Value * 10 + (text[At] - '0');
        Numbers.insert(Value);
    }
    return Numbers;
}

// The year in the locale's own era as the C library counts it (its %Ey),
// or -1 when there is none.
int LibraryEraYear(const std::string& localeName, const TDateTime& value) {
    const locale_t Locale = ::newlocale(LC_ALL_MASK, localeName.c_str(), locale_t{});
    if (Locale == locale_t{})
        return -1;
    std::tm Time{};
    Time.tm_year = value.Year - 1900;
    Time.tm_mon = value.Month - 1;
    Time.tm_mday = value.Day;
    char Text[64] = "";
    ::strftime_l(Text, sizeof Text, "%Ey", &Time, Locale);
    ::freelocale(Locale);
    return Text[0] != '\0' ? std::atoi(Text) : -1;
}

TEST_F(LocaleSweep, EveryLocaleDatesTheHeaderInOneLine) {
    const std::vector<std::string> Locales = SystemLocales(Folder);
    for (const char* Needed : {"ar_SA.utf8", "th_TH.utf8", "eu_ES.utf8", "nb_NO.utf8"})
        ASSERT_NE(std::find(Locales.begin(), Locales.end(), Needed), Locales.end())
            << Needed << " is missing: the sweep needs every locale (Debian's locales-all)";

    const TBytes Source = CountingBytes(23);
    WriteBytes(Path("a.bin"), Source);
    const std::string Body = ReferenceDbLines(Source);
    // An afternoon whose fields are all different numbers, and a midnight.
    const TDateTime Instants[] = {{2031, 11, 28, 13, 14, 15, 0}, {1999, 7, 4, 0, 0, 0, 0}};
    const char* Saved = std::getenv("LC_ALL");
    const std::string Before = Saved != nullptr ? Saved : "";

    for (const std::string& Locale : Locales) {
        ::setenv("LC_ALL", Locale.c_str(), 1);
        const TFormatSettings Settings = UserFormatSettings();
        for (const TDateTime& Instant : Instants) {
            const std::string Text = DateTimeToStr(Instant, Settings);
            const std::set<int> Numbers = NumbersIn(Text);
            const bool HasYear = Numbers.contains(Instant.Year) ||
                                 Numbers.contains(Instant.Year % 100) ||
                                 Numbers.contains(LibraryEraYear(Locale, Instant));
            EXPECT_TRUE(Numbers.contains(Instant.Day) && Numbers.contains(Instant.Month) && HasYear)
                << Locale << ": " << Text;
            const std::string Header = ListingHeader(File("a.bin"), Text);
            EXPECT_SAME_TEXT(Header, ";;Source File: a.bin Generate Date: " + Text + "\r\n")
                << Locale;
            EXPECT_TRUE(std::none_of(Header.begin(), Header.end() - 2,
                                     [](char Char) { return Char >= 0 && Char < 0x20; }))
                << Locale << ": " << Header;
        }

        // One conversion, with the longer text of the afternoon.
        const std::string Text = DateTimeToStr(Instants[0], Settings);
        TListingEnvironment Environment{&HostFileSystem(), [&Text] { return Text; }, {}};
        // A new listing each time: replacing one would wait for the disk.
        std::filesystem::remove(Path("out.asm"));
        WriteListing(File("a.bin"), File("out.asm"), Environment);
        EXPECT_SAME_TEXT(ReadText(Path("out.asm")), ListingHeader(File("a.bin"), Text) + Body)
            << Locale;
    }
    if (Saved != nullptr)
        ::setenv("LC_ALL", Before.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

} // namespace
} // namespace dblist::test
