// The header's date and time: any instant in seconds since 1970 gives the
// C library's UTC date, and settings read from any locale patterns and eras
// write it with the date alone at midnight, the time as the locale's clock
// says, a numeric date as strftime writes it, and no control character the
// patterns did not hold.
//
// Input: NUL-separated fields: the instant (decimal, out-of-range values
// taken as the nearest end), then D_FMT, T_FMT, T_FMT_AMPM, AM_STR, PM_STR
// and ERA, as a C library's locale gives them. Each input tries the days of
// more than a year from its instant, and the hours of a day.
#include "DateTime.h"
#include "FuzzInput.h"
#include "LocalePatterns.h"

#include <charconv>
#include <ctime>
#include <limits>
#include <optional>

namespace dblist::fuzz {
namespace {

constexpr std::int64_t DaysTried = 400, HoursTried = 24;

// The instant by seconds later, unless that passes the latest there is.
std::optional<std::int64_t> Later(std::int64_t seconds, std::int64_t by) {
    std::int64_t Sum = 0;
    if (__builtin_add_overflow(seconds, by, &Sum))
        return std::nullopt;
    return Sum;
}

struct TPatterns {
    std::string Date, Time, TwelveHour, Am, Pm, Eras;
};

std::int64_t ReadInstant(const std::string& text) {
    std::int64_t Value = 0;
    const auto [End, Error] = std::from_chars(text.data(), text.data() + text.size(), Value);
    if (Error == std::errc::result_out_of_range)
        return text[0] == '-' ? std::numeric_limits<std::int64_t>::min()
                              : std::numeric_limits<std::int64_t>::max();
    return Value;
}

std::string Described(const TDateTime& value) {
    char Text[96];
    std::snprintf(Text, sizeof Text, "%d-%02d-%02d %02d:%02d:%02d", value.Year, value.Month,
                  value.Day, value.Hour, value.Minute, value.Second);
    return Text;
}

// Every field in its range for any instant, and the C library's UTC date
// wherever the year fits an int.
void CheckUtcDate(std::int64_t seconds, const TDateTime& value) {
    if (value.Month < 1 || value.Month > 12 || value.Day < 1 || value.Day > 31 || value.Hour < 0 ||
        value.Hour > 23 || value.Minute < 0 || value.Minute > 59 || value.Second < 0 ||
        value.Second > 59 || value.Millisecond != 0)
        Fail(std::to_string(seconds) + " s gives " + Described(value));
    const std::time_t Time = seconds;
    std::tm Library{};
    if (::gmtime_r(&Time, &Library) == nullptr ||
        std::int64_t{Library.tm_year} + 1900 > std::numeric_limits<int>::max())
        return;
    if (value.Year != Library.tm_year + 1900 || value.Month != Library.tm_mon + 1 ||
        value.Day != Library.tm_mday || value.Hour != Library.tm_hour ||
        value.Minute != Library.tm_min || value.Second != Library.tm_sec)
        Fail(std::to_string(seconds) + " s gives " + Described(value) + ", gmtime_r " +
             std::to_string(std::int64_t{Library.tm_year} + 1900) + "-" +
             std::to_string(Library.tm_mon + 1) + "-" + std::to_string(Library.tm_mday));
}

std::string TwoDigits(int value) {
    return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// The time as the locale's clock writes it: the hour, the separator,
// two-digit minutes and seconds, and a 12-hour clock's designator after or
// before the time with one space.
std::string ClockTime(const TDateTime& value, const TFormatSettings& settings) {
    const int Hour = settings.TwelveHourClock ? (value.Hour + 11) % 12 + 1 : value.Hour;
    std::string Text = settings.HourLeadingZero ? TwoDigits(Hour) : std::to_string(Hour);
    Text += settings.TimeSeparator + TwoDigits(value.Minute) + settings.TimeSeparator +
            TwoDigits(value.Second);
    const std::string& Designator = value.Hour < 12 ? settings.TimeAMString : settings.TimePMString;
    if (!settings.TwelveHourClock || Designator.empty())
        return Text;
    return settings.DesignatorBeforeTime ? Designator + " " + Text : Text + " " + Designator;
}

// The date, then one space and the time unless it is exactly midnight.
void CheckMidnightRule(const TDateTime& value, const TFormatSettings& settings,
                       const std::string& text) {
    TDateTime Midnight = value;
    Midnight.Hour = Midnight.Minute = Midnight.Second = 0;
    const std::string Date = DateTimeToStr(Midnight, settings);
    const bool AtMidnight = value.Hour == 0 && value.Minute == 0 && value.Second == 0;
    const std::string Expected = AtMidnight ? Date : Date + " " + ClockTime(value, settings);
    if (text != Expected)
        Fail(Described(value) + " is written " + Shown(text) + ", not " + Shown(Expected));
}

// strftime's text for a pattern, or nothing when it writes none.
std::optional<std::string> LibraryText(const std::string& pattern, const std::tm& time) {
    if (pattern.empty())
        return std::string();
    char Text[512];
    const std::size_t Length = std::strftime(Text, sizeof Text, pattern.c_str(), &time);
    if (Length == 0)
        return std::nullopt;
    return std::string(Text, Length);
}

// The pattern strftime writes as the short date does, when the short date
// writes it as strftime does: only numbers for the day, month and year and
// any text between them. The day without padding stands for the space-padded
// one, which the short date writes unpadded.
std::optional<std::string> NumericDatePattern(std::string_view pattern) {
    std::string Library;
    for (std::size_t At = 0; At < pattern.size(); ++At) {
        if (pattern[At] != '%') {
            Library += pattern[At];
            continue;
        }
        const bool NoPadding = At + 1 < pattern.size() && pattern[At + 1] == '-';
        At += NoPadding ? 2 : 1;
        if (At >= pattern.size())
            return std::nullopt;
        const char Conversion = pattern[At];
        const bool CenturyAndYear = Conversion == 'C' && pattern.substr(At + 1, 2) == "%y";
        if (std::string_view(NoPadding ? "dme" : "dmeyYDF%").find(Conversion) ==
                std::string_view::npos &&
            !(CenturyAndYear && !NoPadding))
            return std::nullopt;
        Library += Conversion == 'e' ? "%-e" : std::string(NoPadding ? "%-" : "%") + Conversion;
    }
    return Library;
}

// A numeric date is what strftime writes, for the years of four digits.
void CheckNumericDate(const TDateTime& value, const TPatterns& patterns,
                      const TFormatSettings& settings) {
    const auto Pattern = NumericDatePattern(patterns.Date);
    if (!Pattern || value.Year < 1000 || value.Year > 9999)
        return;
    std::tm Time{};
    Time.tm_year = value.Year - 1900;
    Time.tm_mon = value.Month - 1;
    Time.tm_mday = value.Day;
    TDateTime Midnight = value;
    Midnight.Hour = Midnight.Minute = Midnight.Second = 0;
    const std::string Date = DateTimeToStr(Midnight, settings);
    const auto Expected = LibraryText(*Pattern, Time);
    if (Expected && Date != *Expected)
        Fail("the date pattern " + Shown(patterns.Date) + " writes " + Described(value) + " as " +
             Shown(Date) + ", strftime as " + Shown(*Expected));
}

// A time pattern of the hour, the minutes and the seconds with one
// separator, and a 12-hour clock's designator before or after with a space,
// is written as strftime writes it with the locale's designators.
std::optional<std::string> PlainTimePattern(const TPatterns& patterns) {
    std::string Pattern = patterns.Time == "%T"         ? "%H:%M:%S"
                          : patterns.Time != "%r"       ? patterns.Time
                          : patterns.TwelveHour.empty() ? "%I:%M:%S %p"
                                                        : patterns.TwelveHour;
    const bool Before = Pattern.starts_with("%p "), After = Pattern.ends_with(" %p");
    if (Before && After)
        return std::nullopt;
    if (Before)
        Pattern.erase(0, 3);
    if (After)
        Pattern.erase(Pattern.size() - 3);
    const bool NoPadding = Pattern.starts_with("%-");
    if (NoPadding)
        Pattern.erase(1, 1);
    if (Pattern.size() != 8 || Pattern[0] != '%' || Pattern[2] != Pattern[5] ||
        Pattern.substr(3, 2) != "%M" || Pattern.substr(6) != "%S" ||
        std::string_view("!#$&()*+,-./:;<=>?@[\\]^_`{|}~").find(Pattern[2]) ==
            std::string_view::npos)
        return std::nullopt;
    const char Hour = Pattern[1];
    const bool Twelve = Hour == 'I' || Hour == 'l';
    const std::string_view Designator = Before || After ? "%p" : "";
    const bool Unpadded = NoPadding || Hour == 'k' || Hour == 'l';
    if (std::string_view("HIkl").find(Hour) == std::string_view::npos ||
        Twelve != !Designator.empty() || patterns.Am.empty() || patterns.Pm.empty() ||
        HasControl(patterns.Am + patterns.Pm) ||
        (patterns.Am + patterns.Pm).find('%') != std::string::npos)
        return std::nullopt;
    const std::string Clock = std::string(Unpadded ? "%-" : "%") + Hour + Pattern.substr(2);
    return Before ? "%p " + Clock : After ? Clock + " %p" : Clock;
}

void CheckPlainTime(const TDateTime& value, const TPatterns& patterns, const std::string& text) {
    const auto Pattern = PlainTimePattern(patterns);
    if (!Pattern || (value.Hour == 0 && value.Minute == 0 && value.Second == 0))
        return;
    std::tm Time{};
    Time.tm_hour = value.Hour;
    Time.tm_min = value.Minute;
    Time.tm_sec = value.Second;
    std::string Expected = LibraryText(*Pattern, Time).value_or("");
    if (const auto At = Pattern->find("%p"); At != std::string::npos)
        Expected.replace(At == 0 ? 0 : Expected.size() - 2, 2,
                         value.Hour < 12 ? patterns.Am : patterns.Pm);
    if (!text.ends_with(" " + Expected))
        Fail("the time pattern " + Shown(patterns.Time) + " with " + Shown(patterns.Am) + "/" +
             Shown(patterns.Pm) + " writes " + Described(value) + " as " + Shown(text) +
             ", strftime as " + Shown(Expected));
}

} // namespace
} // namespace dblist::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dblist;
    using namespace dblist::fuzz;
    TFuzzInput Input(data, size);
    const std::int64_t Seconds = ReadInstant(Input.Text());
    TPatterns Patterns;
    for (std::string* Field : {&Patterns.Date, &Patterns.Time, &Patterns.TwelveHour, &Patterns.Am,
                               &Patterns.Pm, &Patterns.Eras})
        *Field = Input.Text();

    for (std::int64_t Day = 0; Day < DaysTried; ++Day)
        if (const auto Instant = Later(Seconds, Day * 86400))
            CheckUtcDate(*Instant, UtcFromUnixTime(*Instant));

    const TFormatSettings Settings = FormatSettingsFromPatterns(
        Patterns.Date, Patterns.Time, Patterns.TwelveHour, Patterns.Am, Patterns.Pm, Patterns.Eras);
    // The C locale's settings, which SOURCE_DATE_EPOCH's header uses.
    const TFormatSettings CLocale = CLocaleFormatSettings();
    const bool ControlGiven = HasControl(Patterns.Date + Patterns.Time + Patterns.TwelveHour +
                                         Patterns.Am + Patterns.Pm + Patterns.Eras);
    for (std::int64_t Hour = 0; Hour < HoursTried; ++Hour) {
        const auto Instant = Later(Seconds, Hour * 3600);
        if (!Instant)
            break;
        const TDateTime Value = UtcFromUnixTime(*Instant);
        const std::string Text = DateTimeToStr(Value, Settings);
        if (!ControlGiven && HasControl(Text))
            Fail("a control character in " + Shown(Text) + " for " + Described(Value));
        CheckMidnightRule(Value, Settings, Text);
        CheckNumericDate(Value, Patterns, Settings);
        CheckPlainTime(Value, Patterns, Text);
        CheckMidnightRule(Value, CLocale, DateTimeToStr(Value, CLocale));
    }
    return 0;
}
