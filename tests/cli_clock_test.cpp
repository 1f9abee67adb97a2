// The header's date and time without SOURCE_DATE_EPOCH: the local time of the
// zone dblist-cli runs in, at some moment of the run, as two readings of the
// clock taken just before and just after it bracket that moment.
#include "Process.h"
#include "TestSupport.h"

#include <chrono>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

namespace dblist::test {
namespace {

using namespace std::chrono;

struct TZone {
    std::string Variable; // as RunProgram takes it; empty for none
    minutes Offset;       // east of UTC
};

#ifdef _WIN32

// Windows reads the zone from the system's settings, not from TZ, so the
// header follows whatever zone the machine is in.
std::vector<TZone> Zones() {
    TIME_ZONE_INFORMATION Zone;
    const DWORD Kind = ::GetTimeZoneInformation(&Zone);
    const LONG Bias = Zone.Bias + (Kind == TIME_ZONE_ID_DAYLIGHT   ? Zone.DaylightBias
                                   : Kind == TIME_ZONE_ID_STANDARD ? Zone.StandardBias
                                                                   : 0);
    return {{"", minutes(-Bias)}};
}

// The user's regional settings, which the tests pin to English (United
// States): 12/5/2026 8:04:09 PM.
const std::vector<std::string> Locale = {};
std::string DateText(const year_month_day& date) {
    char Text[16];
    std::snprintf(Text, sizeof Text, "%u/%u/%d", unsigned(date.month()), unsigned(date.day()),
                  int(date.year()));
    return Text;
}
std::string TimeText(int hour, int minute, int second) {
    char Text[16];
    std::snprintf(Text, sizeof Text, "%d:%02d:%02d %s", hour % 12 == 0 ? 12 : hour % 12, minute,
                  second, hour < 12 ? "AM" : "PM");
    return Text;
}

#else

// Zones 26 hours apart, so that any other zone, UTC among them, shows
// another hour or another day.
std::vector<TZone> Zones() {
    return {{"TZ=AAA-14", hours(14)}, {"TZ=ZZZ+12", hours(-12)}};
}

// The C locale: 12/05/26 20:04:09.
const std::vector<std::string> Locale = {"LC_ALL=C"};
std::string DateText(const year_month_day& date) {
    char Text[16];
    std::snprintf(Text, sizeof Text, "%02u/%02u/%02d", unsigned(date.month()), unsigned(date.day()),
                  int(date.year()) % 100);
    return Text;
}
std::string TimeText(int hour, int minute, int second) {
    char Text[16];
    std::snprintf(Text, sizeof Text, "%02d:%02d:%02d", hour, minute, second);
    return Text;
}

#endif

// How the header writes the local time: the date, and the time unless it is
// exactly midnight.
std::string LocalTimeText(sys_seconds local) {
    const sys_days Day = floor<days>(local);
    const hh_mm_ss<seconds> Time(local - Day);
    const std::string Date = DateText(year_month_day(Day));
    if (Time.to_duration() == seconds(0))
        return Date;
    return Date + " " +
           TimeText(static_cast<int>(Time.hours().count()),
                    static_cast<int>(Time.minutes().count()),
                    static_cast<int>(Time.seconds().count()));
}

sys_seconds ClockNow() {
    return floor<seconds>(system_clock::now());
}

using CliClockTest = TScratchTest;

TEST_F(CliClockTest, HeaderShowsTheLocalTimeOfTheRun) {
    WriteBytes(Path("a.bin"), {7});
    for (const TZone& Zone : Zones()) {
        std::vector<std::string> Variables = Locale;
        Variables.push_back("SOURCE_DATE_EPOCH");
        if (!Zone.Variable.empty())
            Variables.push_back(Zone.Variable);
        const sys_seconds Before = ClockNow();
        const TProcessResult Result =
            RunProgram(ProgramBeside("dblist-cli"), {File("a.bin")}, Folder, Variables);
        const sys_seconds After = ClockNow();
        ASSERT_EQ(Result.ExitCode, 0) << Result.Err;

        const std::string Start = ";;Source File: a.bin Generate Date: ";
        const std::string Header = Result.Out.substr(0, Result.Out.find("\r\n"));
        bool Matched = false;
        for (sys_seconds At = Before; At <= After && !Matched; At += seconds(1))
            Matched = Header == Start + LocalTimeText(At + Zone.Offset);
        EXPECT_TRUE(Matched) << Header << "\nunder "
                             << (Zone.Variable.empty() ? "the system's zone" : Zone.Variable)
                             << ", expected from " << LocalTimeText(Before + Zone.Offset) << " to "
                             << LocalTimeText(After + Zone.Offset);
    }
}

} // namespace
} // namespace dblist::test
