// Dates and times written by locale settings. Nothing here asks the system
// anything.
#include "DateTime.h"

#include "LocalePatterns.h"

#include <algorithm>
#include <vector>

namespace dblist {
namespace {

std::string TwoDigits(int value) {
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

std::string FourDigits(int value) {
    return TwoDigits(value / 100) + TwoDigits(value % 100);
}

// Counted in 64 bits, which hold it for any int fields.
std::int64_t DayKey(const TDateTime& value) {
    return std::int64_t{value.Year} * 10000 + std::int64_t{value.Month} * 100 + value.Day;
}

const TEra* EraOf(const TDateTime& value, const std::vector<TEra>& eras) {
    const std::int64_t Day = DayKey(value);
    for (const TEra& Era : eras) {
        const std::int64_t First = DayKey(Era.First), Last = DayKey(Era.Last);
        if (std::min(First, Last) <= Day && Day <= std::max(First, Last))
            return &Era;
    }
    return nullptr;
}

// The year in the era the date falls in; outside every era, the two-digit
// year, as the C library writes it then.
std::string EraYearText(const TDateTime& value, const TFormatSettings& settings) {
    const TEra* Era = EraOf(value, settings.Eras);
    if (Era == nullptr)
        return TwoDigits(value.Year % 100);
    // Counted in 64 bits: an era's start and offset may be any int.
    const std::int64_t First = Era->First.Year, Year = value.Year;
    return std::to_string(Era->Offset + (Era->CountsDown ? First - Year : Year - First));
}

// Quoted text, from just past its opening quote: written as it stands, two
// quotes in a row as one. Returns where the pattern goes on.
std::size_t AppendQuoted(const std::string& pattern, std::size_t at, std::string& text) {
    for (; at < pattern.size(); ++at) {
        if (pattern[at] != '\'')
            text += pattern[at];
        else if (at + 1 < pattern.size() && pattern[at + 1] == '\'')
            text += pattern[at++];
        else
            return at + 1;
    }
    return at;
}

std::string DateToStr(const TDateTime& value, const TFormatSettings& settings) {
    const std::string& Pattern = settings.ShortDateFormat;
    std::string Text;
    for (std::size_t At = 0; At < Pattern.size();) {
        const char Token = Pattern[At];
        if (Token == '\'') {
            At = AppendQuoted(Pattern, At + 1, Text);
            continue;
        }
        if (Token == '/') {
            Text += settings.DateSeparator;
            ++At;
            continue;
        }
        std::size_t Run = 1;
        while (At + Run < Pattern.size() && Pattern[At + Run] == Token)
            ++Run;
        switch (Token) {
        case 'd':
            Text += Run == 1 ? std::to_string(value.Day) : TwoDigits(value.Day);
            break;
        case 'M':
            Text += Run == 1 ? std::to_string(value.Month) : TwoDigits(value.Month);
            break;
        case 'y':
            Text += Run <= 2 ? TwoDigits(value.Year % 100) : FourDigits(value.Year);
            break;
        case 'e':
            Text += EraYearText(value, settings);
            break;
        case 'g':
            if (const TEra* Era = EraOf(value, settings.Eras))
                Text += Era->Name;
            break;
        default:
            Text.append(Run, Token);
        }
        At += Run;
    }
    return Text;
}

std::string TimeToStr(const TDateTime& value, const TFormatSettings& settings) {
    int Hour = value.Hour;
    if (settings.TwelveHourClock && (Hour %= 12) == 0)
        Hour = 12;
    std::string Text = settings.HourLeadingZero ? TwoDigits(Hour) : std::to_string(Hour);
    Text += settings.TimeSeparator + TwoDigits(value.Minute) + settings.TimeSeparator +
            TwoDigits(value.Second);
    if (!settings.TwelveHourClock)
        return Text;
    const std::string& Designator = value.Hour < 12 ? settings.TimeAMString : settings.TimePMString;
    if (Designator.empty())
        return Text;
    return settings.DesignatorBeforeTime ? Designator + ' ' + Text : Text + ' ' + Designator;
}

} // namespace

std::string DateTimeToStr(const TDateTime& value, const TFormatSettings& settings) {
    std::string Text = DateToStr(value, settings);
    if (value.Hour != 0 || value.Minute != 0 || value.Second != 0)
        Text += ' ' + TimeToStr(value, settings);
    return Text;
}

TDateTime UtcFromUnixTime(std::int64_t seconds) {
    // Days to a civil date by Howard Hinnant's civil_from_days.
    std::int64_t Days = seconds / 86400;
    std::int64_t Rest = seconds % 86400;
    if (Rest < 0) {
        Rest += 86400;
        --Days;
    }
    Days += 719468;
    const std::int64_t Era = (Days >= 0 ? Days : Days - 146096) / 146097;
    const std::int64_t DayOfEra = Days - Era * 146097;
    const std::int64_t YearOfEra =
        (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
    const std::int64_t DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
    const std::int64_t MonthIndex = (5 * DayOfYear + 2) / 153;
    TDateTime Value;
    Value.Day = static_cast<int>(DayOfYear - (153 * MonthIndex + 2) / 5 + 1);
    Value.Month = static_cast<int>(MonthIndex < 10 ? MonthIndex + 3 : MonthIndex - 9);
    Value.Year = static_cast<int>(YearOfEra + Era * 400 + (Value.Month <= 2 ? 1 : 0));
    Value.Hour = static_cast<int>(Rest / 3600);
    Value.Minute = static_cast<int>(Rest / 60 % 60);
    Value.Second = static_cast<int>(Rest % 60);
    return Value;
}

TFormatSettings CLocaleFormatSettings() {
    return FormatSettingsFromPatterns("%m/%d/%y", "%H:%M:%S", "%I:%M:%S %p", "AM", "PM");
}

} // namespace dblist
