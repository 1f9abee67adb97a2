// Format settings read from strftime patterns and era lists, as the C
// library's locales give them.
#include "LocalePatterns.h"

#include <gtest/gtest.h>

namespace dblist {
namespace {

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
        {"apostrophes in the text", "'%d'%m'%Y'", "%T", "", "", "", "'09'03'2026' 14:02:03"},
        {"fields of one kind side by side", "%m%m.%y%Y", "%T", "", "", "", "0303.262026 14:02:03"},
        {"text around a field left out", "%d<%H>%m'%Y", "%T", "", "", "", "09<>03'2026 14:02:03"},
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
        {"an era's year past int",
         "%d/%m/%Ey",
         "+:2147483000:-543/01/01:+*:X:%Ey",
         {2026, 12, 31},
         "31/12/2147485568"},
        {"an era counting down from an int's start",
         "%d/%m/%Ey",
         "-:1:-2147483647/01/01:+*:X:%Ey",
         {2026, 12, 31},
         "31/12/-2147485671"},
        // Beside ordinary eras, which still count.
        {"an era from a month no calendar has is left out",
         "%d/%m/%Ey",
         "+:1:2020/66666661/01:+*:X:%Ey;+:1:2020/13/01:+*:X:%Ey;+:3:2000/01/01:+*:Y:%Ey",
         {2026, 12, 31},
         "31/12/29"},
        {"an era from a day no month has is left out",
         "%d/%m/%Ey",
         "+:1:2020/01/99:+*:X:%Ey;+:1:2020/01/00:+*:X:%Ey",
         {2026, 12, 31},
         "31/12/26"},
    };
    for (const auto& Case : Cases) {
        const TFormatSettings Settings =
            FormatSettingsFromPatterns(Case.Date, "%T", "", "", "", Case.Eras);
        EXPECT_EQ(DateTimeToStr(Case.Value, Settings), Case.Text) << Case.What;
    }
}

} // namespace
} // namespace dblist
