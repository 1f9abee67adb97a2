// Formatting of dates and times by locale settings, and the reading of such
// settings from strftime patterns. Nothing here asks the system anything.
#include "DateTime.h"

#include <cctype>
#include <vector>

namespace dblist {
namespace {

std::string TwoDigits(int value) {
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

std::string FourDigits(int value) {
    return TwoDigits(value / 100) + TwoDigits(value % 100);
}

std::string DateToStr(const TDateTime& value, const TFormatSettings& settings) {
    const std::string& Pattern = settings.ShortDateFormat;
    std::string Text;
    for (std::size_t At = 0; At < Pattern.size();) {
        const char Token = Pattern[At];
        if (Token == '\'') {
            const auto Close = Pattern.find('\'', At + 1);
            const auto End = Close == std::string::npos ? Pattern.size() : Close;
            Text.append(Pattern, At + 1, End - At - 1);
            At = End + 1;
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

// One piece of a strftime pattern: a conversion (with its '-' flag, which
// drops leading zeros) or literal text.
struct TPatternPiece {
    char Conversion = 0; // 0 for literal text
    bool NoPadding = false;
    std::string Literal;
};

std::vector<TPatternPiece> SplitPattern(std::string_view pattern) {
    std::vector<TPatternPiece> Pieces;
    for (std::size_t At = 0; At < pattern.size();) {
        if (pattern[At] != '%' || At + 1 == pattern.size()) {
            if (Pieces.empty() || Pieces.back().Conversion != 0)
                Pieces.emplace_back();
            Pieces.back().Literal += pattern[At++];
            continue;
        }
        TPatternPiece Piece;
        ++At;
        while (At < pattern.size() &&
               std::string_view("-_0^#EO").find(pattern[At]) != std::string_view::npos) {
            Piece.NoPadding |= pattern[At] == '-';
            ++At;
        }
        if (At == pattern.size())
            break;
        Piece.Conversion = pattern[At++];
        if (Piece.Conversion == '%') {
            Piece = {0, false, "%"};
            if (!Pieces.empty() && Pieces.back().Conversion == 0) {
                Pieces.back().Literal += '%';
                continue;
            }
        }
        Pieces.push_back(Piece);
    }
    return Pieces;
}

// Replaces the shorthand conversions by what they stand for.
std::string ExpandPattern(std::string_view pattern, std::string_view twelveHourFormat) {
    std::string Expanded;
    for (std::size_t At = 0; At < pattern.size(); ++At) {
        if (pattern[At] != '%' || At + 1 == pattern.size()) {
            Expanded += pattern[At];
            continue;
        }
        switch (pattern[++At]) {
        case 'D':
            Expanded += "%m/%d/%y";
            break;
        case 'F':
            Expanded += "%Y-%m-%d";
            break;
        case 'T':
            Expanded += "%H:%M:%S";
            break;
        case 'R':
            Expanded += "%H:%M";
            break;
        case 'r':
            Expanded += twelveHourFormat.empty() ? "%I:%M:%S %p" : twelveHourFormat;
            break;
        default:
            Expanded += '%';
            Expanded += pattern[At];
        }
    }
    return Expanded;
}

bool IsSeparatorChar(const std::string& text) {
    return text.size() == 1 && std::ispunct(static_cast<unsigned char>(text[0]));
}

// A date pattern in the settings' notation. When every literal between two
// fields is the same punctuation character, that character becomes the date
// separator; other text is kept in quotes.
void ReadDatePattern(std::string_view pattern, TFormatSettings& settings) {
    const auto Pieces = SplitPattern(ExpandPattern(pattern, {}));
    std::string Separator;
    bool OneSeparator = true;
    for (std::size_t At = 1; At + 1 < Pieces.size(); ++At) {
        if (Pieces[At].Conversion != 0)
            continue;
        if (Separator.empty())
            Separator = Pieces[At].Literal;
        OneSeparator &= Pieces[At].Literal == Separator;
    }
    OneSeparator &= IsSeparatorChar(Separator);

    std::string Format;
    for (std::size_t At = 0; At < Pieces.size(); ++At) {
        const auto& Piece = Pieces[At];
        const bool Inner = At > 0 && At + 1 < Pieces.size();
        switch (Piece.Conversion) {
        case 0:
            Format += OneSeparator && Inner ? "/" : "'" + Piece.Literal + "'";
            break;
        case 'd':
            Format += Piece.NoPadding ? "d" : "dd";
            break;
        case 'e':
            Format += "d";
            break;
        case 'm':
            Format += Piece.NoPadding ? "M" : "MM";
            break;
        case 'y':
            Format += "yy";
            break;
        case 'Y':
            Format += "yyyy";
            break;
        default: // names of days and months have no place in a short date
            break;
        }
    }
    settings.ShortDateFormat = Format;
    if (OneSeparator)
        settings.DateSeparator = Separator;
}

// The clock, leading zero, separator and designator place of a time pattern.
void ReadTimePattern(std::string_view pattern, std::string_view twelveHourFormat,
                     TFormatSettings& settings) {
    const auto Pieces = SplitPattern(ExpandPattern(pattern, twelveHourFormat));
    bool DesignatorSeen = false;
    for (std::size_t At = 0; At < Pieces.size(); ++At) {
        const char Conversion = Pieces[At].Conversion;
        if (Conversion == 'p' || Conversion == 'P')
            DesignatorSeen = true;
        if (std::string_view("HkIl").find(Conversion) == std::string_view::npos || Conversion == 0)
            continue;
        settings.TwelveHourClock = Conversion == 'I' || Conversion == 'l';
        settings.HourLeadingZero =
            (Conversion == 'H' || Conversion == 'I') && !Pieces[At].NoPadding;
        settings.DesignatorBeforeTime = DesignatorSeen;
        const bool SeparatorFollows = At + 1 < Pieces.size() && Pieces[At + 1].Conversion == 0;
        settings.TimeSeparator = SeparatorFollows && IsSeparatorChar(Pieces[At + 1].Literal)
                                     ? Pieces[At + 1].Literal
                                     : ":";
        return;
    }
}

} // namespace

std::string DateTimeToStr(const TDateTime& value, const TFormatSettings& settings) {
    std::string Text = DateToStr(value, settings);
    if (value.Hour != 0 || value.Minute != 0 || value.Second != 0)
        Text += ' ' + TimeToStr(value, settings);
    return Text;
}

TDateTime UtcFromUnixTime(std::int64_t seconds) {
    // Days to civil date, after Howard Hinnant's days_from_civil inverse.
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

TFormatSettings FormatSettingsFromPatterns(std::string_view dateFormat, std::string_view timeFormat,
                                           std::string_view twelveHourFormat, std::string_view am,
                                           std::string_view pm) {
    TFormatSettings Settings;
    Settings.TimeAMString = am;
    Settings.TimePMString = pm;
    ReadDatePattern(dateFormat, Settings);
    Settings.TwelveHourClock = false;
    Settings.HourLeadingZero = true;
    ReadTimePattern(timeFormat, twelveHourFormat, Settings);
    return Settings;
}

TFormatSettings CLocaleFormatSettings() {
    return FormatSettingsFromPatterns("%m/%d/%y", "%H:%M:%S", "%I:%M:%S %p", "AM", "PM");
}

} // namespace dblist
