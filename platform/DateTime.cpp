// Formatting of dates and times by locale settings, and the reading of such
// settings from strftime patterns. Nothing here asks the system anything.
#include "DateTime.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

namespace dblist {
namespace {

std::string TwoDigits(int value) {
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

std::string FourDigits(int value) {
    return TwoDigits(value / 100) + TwoDigits(value % 100);
}

std::int64_t DayKey(const TDateTime& value) {
    return std::int64_t{value.Year} * 10000 + value.Month * 100 + value.Day;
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
    const int Years = Era->CountsDown ? Era->First.Year - value.Year : value.Year - Era->First.Year;
    return std::to_string(Era->Offset + Years);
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

// One piece of a strftime pattern: a conversion (with its '-' flag, which
// drops leading zeros, and its 'E' modifier, which counts in the locale's
// era) or literal text.
struct TPatternPiece {
    char Conversion = 0; // 0 for literal text
    bool NoPadding = false;
    std::string Literal;
    bool InEra = false;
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
            Piece.InEra |= pattern[At] == 'E';
            ++At;
        }
        if (At == pattern.size())
            break;
        Piece.Conversion = pattern[At++];
        if (Piece.Conversion == '%') {
            Piece = {0, false, "%", false};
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

bool IsWeekday(char conversion) {
    return std::string_view("aAuw").find(conversion) != std::string_view::npos;
}

bool IsMonthName(char conversion) {
    return std::string_view("bBh").find(conversion) != std::string_view::npos;
}

TPatternPiece LiteralPiece(std::string text) {
    return {0, false, std::move(text), false};
}

// The pieces of a short date, which has every field as a number: a weekday
// is left out together with the text that joins it to the rest, a century
// and the year after it make the full year, the era's full year is its own
// pattern, and a month name becomes the month's number, set apart by a space
// from a number it would otherwise run into.
std::vector<TPatternPiece> ShortDatePieces(const std::vector<TPatternPiece>& pieces,
                                           std::string_view eraFormat) {
    std::vector<TPatternPiece> Kept;
    auto Keep = [&Kept](TPatternPiece piece) {
        if (piece.Conversion == 0 && !Kept.empty() && Kept.back().Conversion == 0)
            Kept.back().Literal += piece.Literal;
        else
            Kept.push_back(std::move(piece));
    };
    for (std::size_t At = 0; At < pieces.size(); ++At) {
        TPatternPiece Piece = pieces[At];
        const bool TextFollows = At + 1 < pieces.size() && pieces[At + 1].Conversion == 0;
        if (IsWeekday(Piece.Conversion)) {
            if (TextFollows)
                ++At;
            else if (!Kept.empty() && Kept.back().Conversion == 0)
                Kept.pop_back();
            continue;
        }
        if (Piece.Conversion == 'Y' && Piece.InEra && !eraFormat.empty()) {
            for (const TPatternPiece& Part : SplitPattern(eraFormat))
                if (!(Part.Conversion == 'Y' && Part.InEra))
                    Keep(Part);
            continue;
        }
        if (Piece.Conversion == 'C' && !Piece.InEra && At + 1 < pieces.size() &&
            pieces[At + 1].Conversion == 'y') {
            Keep({'Y', false, {}, false});
            ++At;
            continue;
        }
        if (IsMonthName(Piece.Conversion)) {
            if (!Kept.empty() && Kept.back().Conversion != 0)
                Keep(LiteralPiece(" "));
            Keep({'m', false, {}, false});
            if (At + 1 < pieces.size() && !TextFollows && !IsWeekday(pieces[At + 1].Conversion))
                Keep(LiteralPiece(" "));
            continue;
        }
        Keep(std::move(Piece));
    }
    return Kept;
}

// The entries of a C library's era list (ERA), and the pattern of the first
// one's full year (what %EY stands for).
std::vector<TEra> ReadEras(std::string_view eras, std::string& firstFormat) {
    auto Number = [](std::string_view text, int& value) {
        const auto [End, Error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return Error == std::errc() && End == text.data() + text.size();
    };
    // "2020/01/01", "-543/01/01" (543 BC: there is no year 0), "+*" or "-*".
    auto Date = [&Number](std::string_view text, TDateTime& date) {
        if (text == "-*" || text == "+*") {
            date = {text[0] == '-' ? -1'000'000 : 1'000'000, 1, 1};
            return true;
        }
        const auto First = text.find('/', 1), Second = text.find('/', First + 1);
        if (First == std::string_view::npos || Second == std::string_view::npos ||
            !Number(text.substr(0, First), date.Year) ||
            !Number(text.substr(First + 1, Second - First - 1), date.Month) ||
            !Number(text.substr(Second + 1), date.Day))
            return false;
        if (date.Year < 0)
            ++date.Year;
        return true;
    };
    std::vector<TEra> Eras;
    while (!eras.empty()) {
        const auto End = eras.find(';');
        std::string_view Entry = eras.substr(0, End);
        eras = End == std::string_view::npos ? std::string_view() : eras.substr(End + 1);
        std::string_view Fields[5];
        bool Complete = true;
        for (auto& Field : Fields) {
            const auto Colon = Entry.find(':');
            Complete &= Colon != std::string_view::npos;
            Field = Entry.substr(0, Colon);
            Entry = Colon == std::string_view::npos ? std::string_view() : Entry.substr(Colon + 1);
        }
        TEra Era;
        if (!Complete || (Fields[0] != "+" && Fields[0] != "-") || !Number(Fields[1], Era.Offset) ||
            !Date(Fields[2], Era.First) || !Date(Fields[3], Era.Last))
            continue;
        Era.CountsDown = Fields[0] == "-";
        Era.Name = Fields[4];
        if (Eras.empty())
            firstFormat = Entry;
        Eras.push_back(std::move(Era));
    }
    return Eras;
}

// A date pattern in the settings' notation. When every literal between two
// fields is the same punctuation character, that character becomes the date
// separator; other text is kept in quotes.
void ReadDatePattern(std::string_view pattern, std::string_view eraFormat,
                     TFormatSettings& settings) {
    const auto Pieces = ShortDatePieces(SplitPattern(ExpandPattern(pattern, {})), eraFormat);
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
            Format += Piece.InEra ? "e" : "yy";
            break;
        case 'Y':
            Format += "yyyy";
            break;
        case 'C':
            if (Piece.InEra)
                Format += "g";
            break;
        default:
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
                                           std::string_view pm, std::string_view eras) {
    TFormatSettings Settings;
    Settings.TimeAMString = am;
    Settings.TimePMString = pm;
    std::string EraFormat;
    Settings.Eras = ReadEras(eras, EraFormat);
    ReadDatePattern(dateFormat, EraFormat, Settings);
    Settings.TwelveHourClock = false;
    Settings.HourLeadingZero = true;
    ReadTimePattern(timeFormat, twelveHourFormat, Settings);
    return Settings;
}

TFormatSettings CLocaleFormatSettings() {
    return FormatSettingsFromPatterns("%m/%d/%y", "%H:%M:%S", "%I:%M:%S %p", "AM", "PM");
}

} // namespace dblist
