// Every locale the system has: the header's date holds the day, the month
// and the year, the header stays one line, and the DB lines do not change.
#include "DateTime.h"
#include "ListingTestSupport.h"
#include "LocalePatterns.h"
#include "Process.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <langinfo.h>
#include <locale.h>
#include <optional>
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

// The locale variables set for a scope, and put back as they were after it.
class TLocaleVariables {
  public:
    TLocaleVariables(const char* all, const char* time, const char* lang) {
        Set("LC_ALL", all);
        Set("LC_TIME", time);
        Set("LANG", lang);
    }
    ~TLocaleVariables() {
        for (const auto& [Name, Value] : Saved)
            if (Value)
                ::setenv(Name.c_str(), Value->c_str(), 1);
            else
                ::unsetenv(Name.c_str());
    }
    TLocaleVariables(const TLocaleVariables&) = delete;
    TLocaleVariables& operator=(const TLocaleVariables&) = delete;

  private:
    void Set(const char* name, const char* value) {
        const char* Before = std::getenv(name);
        Saved.emplace_back(name,
                           Before != nullptr ? std::optional<std::string>(Before) : std::nullopt);
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> Saved;
};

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
    for (const std::string& Locale : Locales) {
        const TLocaleVariables Variables(Locale.c_str(), nullptr, nullptr);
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
}

// The settings as the named locale's files give them.
TFormatSettings SettingsFromLocaleFiles(const char* name) {
    const locale_t Locale = ::newlocale(LC_TIME_MASK, name, locale_t{});
    if (Locale == locale_t{})
        return {};
    const TFormatSettings Settings = FormatSettingsFromPatterns(
        ::nl_langinfo_l(D_FMT, Locale), ::nl_langinfo_l(T_FMT, Locale),
        ::nl_langinfo_l(T_FMT_AMPM, Locale), ::nl_langinfo_l(AM_STR, Locale),
        ::nl_langinfo_l(PM_STR, Locale), ::nl_langinfo_l(ERA, Locale));
    ::freelocale(Locale);
    return Settings;
}

// The C locales' patterns are known without reading their files; they must
// be what the files say, and a locale variable that comes first must still
// be read.
TEST(UserLocale, SettingsAreThoseOfTheLocaleThatTheVariablesName) {
    struct TCase {
        const char *All, *Time, *Lang, *Expected;
    };
    const TCase Cases[] = {
        {nullptr, nullptr, nullptr, "C"},
        {"C.UTF-8", nullptr, nullptr, "C.UTF-8"},
        {"C.utf8", nullptr, nullptr, "C.utf8"},
        {nullptr, nullptr, "C.UTF-8", "C.UTF-8"},
        {nullptr, nullptr, "POSIX", "POSIX"},
        {nullptr, "zh_CN.UTF-8", "C.UTF-8", "zh_CN.UTF-8"},
        {"zh_CN.UTF-8", "C", "C", "zh_CN.UTF-8"},
        {"", "th_TH.UTF-8", "C.UTF-8", "th_TH.UTF-8"},
        {"", "", "de_DE.UTF-8", "de_DE.UTF-8"},
        {"C", "th_TH.UTF-8", "de_DE.UTF-8", "C"},
    };
    const TDateTime Instants[] = {{2031, 11, 28, 13, 14, 15, 0}, {2031, 11, 28, 0, 0, 0, 0}};
    for (const TCase& Case : Cases) {
        const TFormatSettings Expected = SettingsFromLocaleFiles(Case.Expected);
        const TLocaleVariables Variables(Case.All, Case.Time, Case.Lang);
        const TFormatSettings Settings = UserFormatSettings();
        for (const TDateTime& Instant : Instants)
            EXPECT_EQ(DateTimeToStr(Instant, Settings), DateTimeToStr(Instant, Expected))
                << (Case.All ? Case.All : "-") << ' ' << (Case.Time ? Case.Time : "-") << ' '
                << (Case.Lang ? Case.Lang : "-");
    }
    // The cases tell the locales apart.
    EXPECT_NE(DateTimeToStr(Instants[0], SettingsFromLocaleFiles("zh_CN.UTF-8")),
              DateTimeToStr(Instants[0], SettingsFromLocaleFiles("C")));
    EXPECT_NE(DateTimeToStr(Instants[0], SettingsFromLocaleFiles("de_DE.UTF-8")),
              DateTimeToStr(Instants[0], SettingsFromLocaleFiles("C")));
}

} // namespace
} // namespace dblist::test
