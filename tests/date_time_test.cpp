// Dates and times written under fixed locale settings, never the machine's,
// and instants in UTC.
#include "DateTime.h"

#include <gtest/gtest.h>

namespace dblist {
namespace {

TFormatSettings UnitedStates() {
    return {};
}

TFormatSettings DesignatorFirst() {
    TFormatSettings Settings;
    Settings.ShortDateFormat = "yyyy/M/d";
    Settings.TimeAMString = "上午";
    Settings.TimePMString = "下午";
    Settings.DesignatorBeforeTime = true;
    return Settings;
}

TFormatSettings German() {
    TFormatSettings Settings;
    Settings.ShortDateFormat = "dd/MM/yyyy";
    Settings.DateSeparator = ".";
    Settings.TwelveHourClock = false;
    Settings.HourLeadingZero = true;
    return Settings;
}

TEST(DateTimeToStr, LocaleRulesAndMidnight) {
    const struct {
        const char* What;
        TFormatSettings Settings;
        TDateTime Value;
        const char* Text;
    } Cases[] = {
        {"morning", UnitedStates(), {2026, 12, 15, 8, 29, 41, 0}, "12/15/2026 8:29:41 AM"},
        {"noon is 12 PM", UnitedStates(), {2026, 1, 5, 12, 0, 7, 0}, "1/5/2026 12:00:07 PM"},
        {"half past midnight is 12 AM",
         UnitedStates(),
         {2026, 1, 5, 0, 30, 0, 0},
         "1/5/2026 12:30:00 AM"},
        {"evening", UnitedStates(), {2026, 7, 4, 23, 5, 9, 0}, "7/4/2026 11:05:09 PM"},
        {"midnight: the date alone", UnitedStates(), {2026, 12, 15, 0, 0, 0, 999}, "12/15/2026"},
        {"designator first", DesignatorFirst(), {2026, 3, 9, 14, 2, 3, 0}, "2026/3/9 下午 2:02:03"},
        {"24-hour, dots", German(), {2026, 3, 9, 7, 2, 3, 0}, "09.03.2026 07:02:03"},
        {"24-hour midnight", German(), {2026, 3, 9, 0, 0, 0, 500}, "09.03.2026"},
        {"one second past midnight", German(), {2026, 3, 9, 0, 0, 1, 0}, "09.03.2026 00:00:01"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(DateTimeToStr(Case.Value, Case.Settings), Case.Text) << Case.What;

    const struct {
        const char *Pattern, *Text;
    } QuotedCases[] = {
        {"yy'年'M'月'd'日'", "26年3月9日"},
        // Two quotes within quoted text are one; an empty quote keeps fields apart.
        {"'abc''bar' d", "abc'bar 9"},
        {"''''d''d", "'99"},
        {"d 'open", "9 open"},
    };
    for (const auto& Case : QuotedCases) {
        TFormatSettings Quoted = German();
        Quoted.ShortDateFormat = Case.Pattern;
        EXPECT_EQ(DateTimeToStr({2026, 3, 9, 0, 0, 0, 0}, Quoted), Case.Text) << Case.Pattern;
    }
}

TEST(UtcFromUnixTime, CalendarArithmetic) {
    const struct {
        std::int64_t Seconds;
        TDateTime Value;
    } Cases[] = {
        {0, {1970, 1, 1, 0, 0, 0, 0}},
        {951'782'400, {2000, 2, 29, 0, 0, 0, 0}},
        {1'781'512'181, {2026, 6, 15, 8, 29, 41, 0}},
        {4'107'542'399, {2100, 2, 28, 23, 59, 59, 0}},
        {-1, {1969, 12, 31, 23, 59, 59, 0}},
    };
    for (const auto& Case : Cases) {
        const TDateTime Value = UtcFromUnixTime(Case.Seconds);
        EXPECT_EQ(
            std::tie(Value.Year, Value.Month, Value.Day, Value.Hour, Value.Minute, Value.Second),
            std::tie(Case.Value.Year, Case.Value.Month, Case.Value.Day, Case.Value.Hour,
                     Case.Value.Minute, Case.Value.Second))
            << Case.Seconds;
    }
}

} // namespace
} // namespace dblist
