// The clock and the user's locale settings on POSIX systems.
#include "DateTime.h"
#include "LocalePatterns.h"

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <langinfo.h>
#include <locale.h>
#include <string_view>
#include <sys/time.h>

// The clock reads past 2038 only with a 64-bit time_t; 32-bit systems get it
// from _TIME_BITS=64, which the build defines for every target.
static_assert(sizeof(std::time_t) == 8, "build with _TIME_BITS=64");

namespace dblist {

TDateTime Now() {
    timeval Clock{};
    ::gettimeofday(&Clock, nullptr);
    const std::time_t Seconds = Clock.tv_sec;
    std::tm Local{};
    ::localtime_r(&Seconds, &Local);
    return {Local.tm_year + 1900,
            Local.tm_mon + 1,
            Local.tm_mday,
            Local.tm_hour,
            Local.tm_min,
            Local.tm_sec,
            static_cast<int>(Clock.tv_usec / 1000)};
}

namespace {

// The locale the time category comes from, in POSIX's order: the first of
// LC_ALL, LC_TIME and LANG that is set and not empty, else C.
std::string_view TimeLocaleName() {
    for (const char* Variable : {"LC_ALL", "LC_TIME", "LANG"})
        if (const char* Value = std::getenv(Variable); Value != nullptr && *Value != '\0')
            return Value;
    return "C";
}

// The C locale and its UTF-8 form, the usual ones of build machines, share
// the C library's built-in time patterns: they are known without reading
// the locale's files, which would take a tenth of a small conversion's time.
bool HasCTimePatterns(std::string_view name) {
    return name == "C" || name == "POSIX" || name == "C.UTF-8" || name == "C.utf8";
}

} // namespace

TFormatSettings UserFormatSettings() {
    if (HasCTimePatterns(TimeLocaleName()))
        return CLocaleFormatSettings();
    // A locale object of its own, so that the process's locale (and every
    // other thread's formatting) stays as it is. The patterns are all the
    // time category's: loading the others would only cost a start-up.
    locale_t User = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (User == static_cast<locale_t>(nullptr))
        User = ::newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
    const TFormatSettings Settings =
        FormatSettingsFromPatterns(::nl_langinfo_l(D_FMT, User), ::nl_langinfo_l(T_FMT, User),
                                   ::nl_langinfo_l(T_FMT_AMPM, User), ::nl_langinfo_l(AM_STR, User),
                                   ::nl_langinfo_l(PM_STR, User), ::nl_langinfo_l(ERA, User));
    ::freelocale(User);
    return Settings;
}

} // namespace dblist
