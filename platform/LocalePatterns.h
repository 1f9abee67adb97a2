// Format settings read from a C library's locale: its strftime patterns for
// dates and times, and its eras.
#pragma once

#include "DateTime.h"

#include <string_view>

namespace dblist {

// Settings from the patterns for date (D_FMT), time (T_FMT) and 12-hour time
// (T_FMT_AMPM), the AM and PM strings and the eras (ERA: entries
// "direction:offset:first:last:name:format", separated by ';'). A short date
// names no month and no weekday: a month name becomes the month's number, a
// weekday name is left out with the text that joins it.
TFormatSettings FormatSettingsFromPatterns(std::string_view dateFormat, std::string_view timeFormat,
                                           std::string_view twelveHourFormat, std::string_view am,
                                           std::string_view pm, std::string_view eras = {});

} // namespace dblist
