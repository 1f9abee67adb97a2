// Dates, times and the user's locale settings for showing them, as the
// listing's header needs them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dblist {

struct TDateTime {
    int Year = 1970;
    int Month = 1; // 1 to 12
    int Day = 1;   // 1 to 31
    int Hour = 0;  // 0 to 23
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

// Years that a locale counts from a start of its own, such as the Buddhist
// era: a date from First to Last (either may come first) is in year
// Offset + (its year - First's year) of the era, or Offset + (First's year -
// its year) when the era counts down. Unbounded ends hold the earliest or
// latest date there is.
struct TEra {
    TDateTime First, Last;
    int Offset = 1;
    bool CountsDown = false;
    std::string Name;
};

// How the user's locale writes dates and times.
struct TFormatSettings {
    // Tokens: d and dd (day), M and MM (month), yy and yyyy (year), e (the
    // year in the era the date falls in, or yy outside every era), g (the
    // era's name), "/" for DateSeparator; text in single quotes is written as
    // it stands, two quotes in a row within it as one, and any other
    // character too.
    std::string ShortDateFormat = "M/d/yyyy";
    std::string DateSeparator = "/";
    std::string TimeSeparator = ":";
    bool TwelveHourClock = true;
    bool HourLeadingZero = false;
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";
    bool DesignatorBeforeTime = false;
    std::vector<TEra> Eras;
};

// The date, then a space and the time unless the time is exactly midnight
// (milliseconds aside), in which case the text is the date alone.
std::string DateTimeToStr(const TDateTime& value, const TFormatSettings& settings);

// The current local date and time.
TDateTime Now();

// The date and time in UTC of an instant given in seconds since 1970.
TDateTime UtcFromUnixTime(std::int64_t seconds);

// The settings of the user's locale as the process's environment gives it
// (LC_ALL, LC_TIME, LANG), read without changing the process's own locale.
TFormatSettings UserFormatSettings();

// The settings of the C locale, the same on every machine: 11/14/23 22:13:20.
TFormatSettings CLocaleFormatSettings();

} // namespace dblist
