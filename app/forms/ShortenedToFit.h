// A line of text too wide for its place, shortened in its middle.
#pragma once

#include <functional>
#include <string>

namespace dblist {

// What a line width pixels wide shows of text, as widthOf measures it: all
// of it if it fits; else as much of its start and its end as fits around an
// ellipsis. The two are even, but the end takes in the extension (what
// follows the last full stop, if short) as far as the start keeps a
// quarter. Characters stay whole.
std::string ShortenedToFit(const std::string& text, int width,
                           const std::function<int(const std::string&)>& widthOf);

} // namespace dblist
