// The clock and the user's locale settings on Windows.
#include "DateTime.h"
#include "Win32Text.h"

#include <windows.h>

namespace dblist {
namespace {

std::string LocaleText(LCTYPE item, const char* fallback) {
    wchar_t Buffer[128];
    if (::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, Buffer, 128) == 0)
        return fallback;
    return Utf8FromWide(Buffer);
}

bool LocaleFlag(LCTYPE item) {
    return LocaleText(item, "0") == "1";
}

// The locale's short date pattern with its date separator written as '/',
// which stands for the separator wherever it is used. Quoted text is kept.
std::string ShortDatePattern(const std::string& pattern, const std::string& separator) {
    std::string Converted;
    bool Quoted = false;
    for (std::size_t At = 0; At < pattern.size();) {
        if (pattern[At] == '\'')
            Quoted = !Quoted;
        if (!Quoted && !separator.empty() &&
            pattern.compare(At, separator.size(), separator) == 0) {
            Converted += '/';
            At += separator.size();
            continue;
        }
        Converted += pattern[At++];
    }
    return Converted;
}

} // namespace

TDateTime Now() {
    SYSTEMTIME Local;
    ::GetLocalTime(&Local);
    return {Local.wYear,   Local.wMonth,  Local.wDay,         Local.wHour,
            Local.wMinute, Local.wSecond, Local.wMilliseconds};
}

TFormatSettings UserFormatSettings() {
    TFormatSettings Settings;
    Settings.DateSeparator = LocaleText(LOCALE_SDATE, "/");
    Settings.ShortDateFormat =
        ShortDatePattern(LocaleText(LOCALE_SSHORTDATE, "M/d/yyyy"), Settings.DateSeparator);
    Settings.TimeSeparator = LocaleText(LOCALE_STIME, ":");
    Settings.TwelveHourClock = !LocaleFlag(LOCALE_ITIME);
    Settings.HourLeadingZero = LocaleFlag(LOCALE_ITLZERO);
    Settings.TimeAMString = LocaleText(LOCALE_S1159, "AM");
    Settings.TimePMString = LocaleText(LOCALE_S2359, "PM");
    Settings.DesignatorBeforeTime = LocaleFlag(LOCALE_ITIMEMARKPOSN);
    return Settings;
}

} // namespace dblist
