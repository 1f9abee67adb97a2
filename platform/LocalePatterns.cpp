// Nothing here asks the system anything: the patterns come as text.
#include "LocalePatterns.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

namespace dblist {
namespace {

// One piece of a strftime pattern: a conversion (with its '-' flag, which
// drops leading zeros, and its 'E' modifier, which counts in the locale's
// era) or literal text.
struct TPatternPiece {
    char Conversion = 0; // 0 for literal text
    bool NoPadding = false;
    bool InEra = false;
    std::string Literal;

    static TPatternPiece Text(std::string text) {
        TPatternPiece Piece;
        Piece.Literal = std::move(text);
        return Piece;
    }
    static TPatternPiece Field(char conversion) {
        TPatternPiece Piece;
        Piece.Conversion = conversion;
        return Piece;
    }
    bool IsText() const { return Conversion == 0; }
};

std::vector<TPatternPiece> SplitPattern(std::string_view pattern) {
    std::vector<TPatternPiece> Pieces;
    for (std::size_t At = 0; At < pattern.size();) {
        if (pattern[At] != '%' || At + 1 == pattern.size()) {
            if (Pieces.empty() || !Pieces.back().IsText())
                Pieces.push_back(TPatternPiece::Text({}));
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
            if (!Pieces.empty() && Pieces.back().IsText()) {
                Pieces.back().Literal += '%';
                continue;
            }
            Piece = TPatternPiece::Text("%");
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

// The pieces of a short date, which has every field as a number: a weekday
// is left out together with the text that joins it to the rest, a century
// and the year after it make the full year, the era's full year is its own
// pattern, and a month name becomes the month's number, set apart by a space
// from a number it would otherwise run into.
std::vector<TPatternPiece> ShortDatePieces(const std::vector<TPatternPiece>& pieces,
                                           std::string_view eraFormat) {
    std::vector<TPatternPiece> Kept;
    auto Keep = [&Kept](TPatternPiece piece) {
        if (piece.IsText() && !Kept.empty() && Kept.back().IsText())
            Kept.back().Literal += piece.Literal;
        else
            Kept.push_back(std::move(piece));
    };
    for (std::size_t At = 0; At < pieces.size(); ++At) {
        TPatternPiece Piece = pieces[At];
        const bool TextFollows = At + 1 < pieces.size() && pieces[At + 1].IsText();
        if (IsWeekday(Piece.Conversion)) {
            if (TextFollows)
                ++At;
            else if (!Kept.empty() && Kept.back().IsText())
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
            Keep(TPatternPiece::Field('Y'));
            ++At;
            continue;
        }
        if (IsMonthName(Piece.Conversion)) {
            if (!Kept.empty() && !Kept.back().IsText())
                Keep(TPatternPiece::Text(" "));
            Keep(TPatternPiece::Field('m'));
            if (At + 1 < pieces.size() && !TextFollows && !IsWeekday(pieces[At + 1].Conversion))
                Keep(TPatternPiece::Text(" "));
            continue;
        }
        Keep(std::move(Piece));
    }
    return Kept;
}

// A whole decimal number, with nothing before or after it.
bool ReadNumber(std::string_view text, int& value) {
    const auto [End, Error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return Error == std::errc() && End == text.data() + text.size();
}

// An era's first or last day: "2020/01/01", "-543/01/01" (543 BC: there is
// no year 0), or "-*" and "+*" for the earliest and the latest there is. A
// month or day no calendar has makes the entry malformed: a locale's data is
// not trusted to hold dates.
bool ReadEraDate(std::string_view text, TDateTime& date) {
    if (text == "-*" || text == "+*") {
        date = {text[0] == '-' ? -1'000'000 : 1'000'000, 1, 1};
        return true;
    }
    const auto First = text.find('/', 1), Second = text.find('/', First + 1);
    if (First == std::string_view::npos || Second == std::string_view::npos ||
        !ReadNumber(text.substr(0, First), date.Year) ||
        !ReadNumber(text.substr(First + 1, Second - First - 1), date.Month) ||
        !ReadNumber(text.substr(Second + 1), date.Day) || date.Month < 1 || date.Month > 12 ||
        date.Day < 1 || date.Day > 31)
        return false;
    if (date.Year < 0)
        ++date.Year;
    return true;
}

// One entry of an era list, "direction:offset:first:last:name:format", with
// format the pattern of the era's full year; none when it is malformed.
std::optional<TEra> ReadEra(std::string_view entry, std::string_view& format) {
    std::string_view Fields[5];
    for (auto& Field : Fields) {
        const auto Colon = entry.find(':');
        if (Colon == std::string_view::npos)
            return std::nullopt;
        Field = entry.substr(0, Colon);
        entry.remove_prefix(Colon + 1);
    }
    TEra Era;
    if ((Fields[0] != "+" && Fields[0] != "-") || !ReadNumber(Fields[1], Era.Offset) ||
        !ReadEraDate(Fields[2], Era.First) || !ReadEraDate(Fields[3], Era.Last))
        return std::nullopt;
    Era.CountsDown = Fields[0] == "-";
    Era.Name = Fields[4];
    format = entry;
    return Era;
}

// The entries of an era list (ERA), and the pattern of the first one's full
// year (what %EY stands for). Malformed entries are left out.
std::vector<TEra> ReadEras(std::string_view eras, std::string& firstFormat) {
    std::vector<TEra> Eras;
    while (!eras.empty()) {
        const auto End = eras.find(';');
        std::string_view Format;
        if (auto Era = ReadEra(eras.substr(0, End), Format)) {
            if (Eras.empty())
                firstFormat = Format;
            Eras.push_back(std::move(*Era));
        }
        eras = End == std::string_view::npos ? std::string_view() : eras.substr(End + 1);
    }
    return Eras;
}

// The letters a short date writes a field with; none for what it leaves out.
std::string_view FieldLetters(const TPatternPiece& piece) {
    switch (piece.Conversion) {
    case 'd':
        return piece.NoPadding ? "d" : "dd";
    case 'e':
        return "d";
    case 'm':
        return piece.NoPadding ? "M" : "MM";
    case 'y':
        return piece.InEra ? "e" : "yy";
    case 'Y':
        return "yyyy";
    case 'C':
        return piece.InEra ? "g" : "";
    default:
        return "";
    }
}

// A date pattern in the settings' notation. When every literal between two
// fields is the same punctuation character, that character becomes the date
// separator; other text is kept in quotes, a quote within it doubled.
void ReadDatePattern(std::string_view pattern, std::string_view eraFormat,
                     TFormatSettings& settings) {
    const auto Pieces = ShortDatePieces(SplitPattern(ExpandPattern(pattern, {})), eraFormat);
    std::string Separator;
    bool OneSeparator = true;
    for (std::size_t At = 1; At + 1 < Pieces.size(); ++At) {
        if (!Pieces[At].IsText())
            continue;
        if (Separator.empty())
            Separator = Pieces[At].Literal;
        OneSeparator &= Pieces[At].Literal == Separator;
    }
    OneSeparator &= IsSeparatorChar(Separator);

    std::string Format;
    // Whether Format ends in quoted text, which text next to it, across a
    // field left out, joins.
    bool QuoteEnds = false;
    for (std::size_t At = 0; At < Pieces.size(); ++At) {
        const auto& Piece = Pieces[At];
        if (Piece.IsText() && OneSeparator && At > 0 && At + 1 < Pieces.size()) {
            Format += '/';
            QuoteEnds = false;
        } else if (Piece.IsText()) {
            if (QuoteEnds)
                Format.pop_back();
            else
                Format += '\'';
            for (const char Char : Piece.Literal)
                Format += Char == '\'' ? "''" : std::string(1, Char);
            Format += '\'';
            QuoteEnds = true;
        } else if (const std::string_view Letters = FieldLetters(Piece); !Letters.empty()) {
            // An empty quote keeps a field apart from one of the same letter
            // just before it, which it would lengthen.
            if (!Format.empty() && Format.back() == Letters.front())
                Format += "''";
            Format += Letters;
            QuoteEnds = false;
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
        const bool SeparatorFollows = At + 1 < Pieces.size() && Pieces[At + 1].IsText();
        settings.TimeSeparator = SeparatorFollows && IsSeparatorChar(Pieces[At + 1].Literal)
                                     ? Pieces[At + 1].Literal
                                     : ":";
        return;
    }
}

} // namespace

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

} // namespace dblist
