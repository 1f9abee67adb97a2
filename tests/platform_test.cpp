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
        {"dir/sub/a.bin", "dir/sub/a.bin"}, // '/' is no separator
        {"Z:/tmp/a.bin", "/tmp/a.bin"},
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
