// Comparing texts such as listings, which may be megabytes long: a failure
// shows where they first differ, not the whole of either.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace dblist::test {

// Success when actual is expected; otherwise the number of the first line
// that differs and that line of each (cut at 120 characters).
inline ::testing::AssertionResult SameText(const std::string& actual, const std::string& expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    const std::size_t Common = std::min(actual.size(), expected.size());
    const std::size_t At = static_cast<std::size_t>(
        std::mismatch(actual.begin(), actual.begin() + static_cast<std::ptrdiff_t>(Common),
                      expected.begin())
            .first -
        actual.begin());
    const std::size_t LineStart = actual.rfind('\n', At == 0 ? 0 : At - 1);
    const std::size_t Start = LineStart == std::string::npos || At == 0 ? 0 : LineStart + 1;
    const auto LineOf = [Start](const std::string& text) {
        const std::string Line = Start > text.size() ? "" : text.substr(Start, 120);
        return "\"" + Line.substr(0, Line.find('\n')) + "\"";
    };
    return ::testing::AssertionFailure()
           << actual.size() << " bytes where " << expected.size() << " were expected; line "
           << std::count(actual.begin(), actual.begin() + static_cast<std::ptrdiff_t>(Start),
                         '\n') +
                  1
           << " is " << LineOf(actual) << ", not " << LineOf(expected);
}

} // namespace dblist::test
