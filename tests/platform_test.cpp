// The run-time library stand-ins: error texts, the full-stop rule, and
// dates and times under fixed locale settings (never the machine's), and
// the lock that threads hand work over with.
#include "DateTime.h"
#include "EInOutError.h"
#include "FileSystem.h"
#include "Monitor.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace dblist {
namespace {

TEST(IoErrorText, NamedCodesAndTheRest) {
    const struct {
        int Code;
        const char* Text;
    } Cases[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {32, "I/O error 32"},
        {0, "I/O error 0"},
        {1117, "I/O error 1117"},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(IoErrorText(Case.Code), Case.Text);
        EXPECT_STREQ(EInOutError(Case.Code, "f").what(), Case.Text);
    }
}

TEST(WithFullStop, AddedAfterLettersAndDigitsOnly) {
    const struct {
        const char *Message, *Shown;
    } Cases[] = {
        {"File not found", "File not found."},
        {"I/O error 32", "I/O error 32."},
        {"", ""},
        {"Done.", "Done."},
        {"Done!", "Done!"},
        {"Done,", "Done,"},
        {"trailing space ", "trailing space "},
        {"slash/", "slash/."}, // '/' is coded above the full stop
        {"生成完毕", "生成完毕."},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(WithFullStop(Case.Message), Case.Shown) << Case.Message;
}

TEST(ExtractFileName, ByTheHostsPathRule) {
    const struct {
        const char *Path, *Name;
    } Cases[] = {
        {"a.bin", "a.bin"},
        {"", ""},
#ifdef _WIN32
        {"C:\\dir\\a.bin", "a.bin"},
        {"C:a.bin", "a.bin"},
        {"\\\\server\\share\\名字.bin", "名字.bin"},
        {"dir/sub/a.bin", "a.bin"}, // '/' separates folders as '\' does
        {"Z:/tmp/a.bin", "a.bin"},
        {"C:\\dir/sub\\a.bin", "a.bin"},
        // 表 ends in the byte of '\' in code page 936; as UTF-8 it holds none.
        {"dir\\表\\x表.bin", "x表.bin"},
        {"dir\\", ""},
#else
        {"/dir/sub/a.bin", "a.bin"},
        {"dir/a\\b:c.bin", "a\\b:c.bin"}, // '\' and ':' belong to the name
        {"dir/", ""},
#endif
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ExtractFileName(Case.Path), Case.Name) << Case.Path;
}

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

    TFormatSettings Quoted = German();
    Quoted.ShortDateFormat = "yy'年'M'月'd'日'";
    EXPECT_EQ(DateTimeToStr({2026, 3, 9, 0, 0, 0, 0}, Quoted), "26年3月9日");
}

TEST(FormatSettingsFromPatterns, ReadsTheCLibraryPatterns) {
    const TDateTime Afternoon{2026, 3, 9, 14, 2, 3, 0};
    const struct {
        const char* What;
        const char *Date, *Time, *TwelveHour, *Am, *Pm;
        const char* Text;
    } Cases[] = {
        {"C", "%m/%d/%y", "%H:%M:%S", "%I:%M:%S %p", "AM", "PM", "03/09/26 14:02:03"},
        {"en_US", "%m/%d/%Y", "%r", "%I:%M:%S %p", "AM", "PM", "03/09/2026 02:02:03 PM"},
        {"de_DE", "%d.%m.%Y", "%T", "", "", "", "09.03.2026 14:02:03"},
        {"ISO dates", "%F", "%R:%S", "", "", "", "2026-03-09 14:02:03"},
        {"zh_CN", "%Y年%m月%d日", "%H时%M分%S秒", "%p %I时%M分%S秒", "上午", "下午",
         "2026年03月09日 14:02:03"},
        {"designator first, no zero", "%-m/%-d/%Y", "%p %l:%M:%S", "", "AM", "PM",
         "3/9/2026 PM 2:02:03"},
        {"24-hour without zero", "%e/%m/%Y", "%k.%M.%S", "", "", "", "9/03/2026 14.02.03"},
    };
    for (const auto& Case : Cases) {
        const TFormatSettings Settings =
            FormatSettingsFromPatterns(Case.Date, Case.Time, Case.TwelveHour, Case.Am, Case.Pm);
        EXPECT_EQ(DateTimeToStr(Afternoon, Settings), Case.Text) << Case.What;
    }
    const TFormatSettings Dotted = FormatSettingsFromPatterns("%d.%m.%Y", "%T", "", "", "");
    EXPECT_EQ(Dotted.DateSeparator, ".");
    EXPECT_EQ(Dotted.ShortDateFormat, "dd/MM/yyyy");
}

TEST(FormatSettingsFromPatterns, ShortDatesHaveDayMonthAndYear) {
    // Patterns as the C library's locales give them.
    const char Buddhist[] = "+:1:-543/01/01:+*:B.E.:%EC %Ey";
    const char Japanese[] =
        "+:1:2019/05/01:+*:Reiwa:%EC%Ey;+:2:1990/01/01:2019/04/30:Heisei:%EC%Ey";
    const char Minguo[] = "+:2:1913/01/01:+*:ROC:%EC%Ey";
    const struct {
        const char *What, *Date, *Eras;
        TDateTime Value;
        const char* Text;
    } Cases[] = {
        {"ar_SA: weekday and month names", "%A %e %B %Y", "", {2026, 12, 31}, "31 12 2026"},
        {"nb_NO", "%d. %b %Y", "", {2026, 2, 3}, "03. 02 2026"},
        {"mt_MT: joining text goes with the weekday",
         "%A, %d ta %b, %Y",
         "",
         {2026, 12, 31},
         "31 ta 12, 2026"},
        {"en_HK", "%A, %B %d, %Y", "", {2026, 12, 31}, "12 31, 2026"},
        {"eu_ES", "%a, %Y.eko %bren %da", "", {2026, 12, 31}, "2026.eko 12ren 31a"},
        {"kl_GL", "%b %d %Y", "", {2026, 12, 31}, "12 31 2026"},
        {"my_MM: century and year, weekday last",
         "%OC%Oy %b %Od %A",
         "",
         {2026, 12, 31},
         "2026 12 31"},
        {"lzh_TW: a month number apart from the day",
         "%OC%Oy年%B%Od日",
         "",
         {2026, 12, 31},
         "2026年12 31日"},
        {"th_TH: the Buddhist year", "%d/%m/%Ey", Buddhist, {2026, 12, 31}, "31/12/2569"},
        {"the era's own year pattern", "%EY/%m/%d", Minguo, {2026, 12, 31}, "ROC115/12/31"},
        {"the last day of an era", "%EC %Ey/%m/%d", Japanese, {2019, 4, 30}, "Heisei 31/04/30"},
        {"the first day of the next", "%EC %Ey/%m/%d", Japanese, {2019, 5, 1}, "Reiwa 1/05/01"},
        {"before every era: two digits", "%EC%Ey/%m/%d", Japanese, {1980, 5, 1}, "80/05/01"},
        {"no eras at all", "%d/%m/%Ey", "", {2026, 12, 31}, "31/12/26"},
    };
    for (const auto& Case : Cases) {
        const TFormatSettings Settings =
            FormatSettingsFromPatterns(Case.Date, "%T", "", "", "", Case.Eras);
        EXPECT_EQ(DateTimeToStr(Case.Value, Settings), Case.Text) << Case.What;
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

// One value at a time through a one-place slot: a lost wake-up hangs the
// test, and a lock that lets both threads in at once loses or repeats values.
TEST(Monitor, HandsEveryValueOverInOrder) {
    constexpr int Count = 20000;
    TMonitor Monitor;
    int Slot = 0; // 0: empty
    std::vector<int> Received;
    std::thread Consumer([&] {
        for (int Taken = 0; Taken < Count; ++Taken) {
            std::unique_lock Guard(Monitor);
            Monitor.Wait(Guard, [&] { return Slot != 0; });
            Received.push_back(Slot);
            Slot = 0;
            Monitor.NotifyAll();
        }
    });
    for (int Value = 1; Value <= Count; ++Value) {
        std::unique_lock Guard(Monitor);
        Monitor.Wait(Guard, [&] { return Slot == 0; });
        Slot = Value;
        Monitor.NotifyAll();
    }
    Consumer.join();
    ASSERT_EQ(Received.size(), static_cast<std::size_t>(Count));
    for (int At = 0; At < Count; ++At)
        ASSERT_EQ(Received[At], At + 1);
}

TEST(Monitor, TryLockFailsWhileAnotherThreadHoldsIt) {
    TMonitor Monitor;
    std::unique_lock Guard(Monitor);
    bool TakenWhileHeld = true, TakenWhenFree = false;
    std::thread([&] { TakenWhileHeld = Monitor.try_lock(); }).join();
    Guard.unlock();
    std::thread([&] {
        TakenWhenFree = Monitor.try_lock();
        if (TakenWhenFree)
            Monitor.unlock();
    }).join();
    EXPECT_FALSE(TakenWhileHeld);
    EXPECT_TRUE(TakenWhenFree);
}

} // namespace
} // namespace dblist
