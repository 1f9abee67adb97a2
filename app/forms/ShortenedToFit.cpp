#include "ShortenedToFit.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace dblist {

namespace {

const char Ellipsis[] = "…";
// What follows the last full stop is an extension up to this many
// characters, the full stop included; a longer tail is part of the name.
constexpr std::size_t LongestExtension = 16;

// Where each UTF-8 character of text starts, and then its end.
std::vector<std::size_t> CharacterStarts(const std::string& text) {
    std::vector<std::size_t> Starts;
    for (std::size_t At = 0; At < text.size(); ++At)
        if ((static_cast<unsigned char>(text[At]) & 0xC0) != 0x80)
            Starts.push_back(At);
    Starts.push_back(text.size());
    return Starts;
}

// The characters from the last full stop on, or 0 without a short one.
std::size_t ExtensionLength(const std::string& text, const std::vector<std::size_t>& starts) {
    const std::size_t Dot = text.rfind('.');
    if (Dot == std::string::npos || Dot == 0)
        return 0;
    const auto From = std::lower_bound(starts.begin(), starts.end(), Dot);
    const auto Length = static_cast<std::size_t>(starts.end() - From) - 1;
    return Length <= LongestExtension ? Length : 0;
}

} // namespace

std::string ShortenedToFit(const std::string& text, int width,
                           const std::function<int(const std::string&)>& widthOf) {
    if (widthOf(text) <= width)
        return text;
    const std::vector<std::size_t> Starts = CharacterStarts(text);
    const std::size_t Count = Starts.size() - 1;
    const std::size_t Extension = ExtensionLength(text, Starts);
    // The text with kept of its characters, the start's and the end's. The
    // end holds the extension, but the start keeps a quarter at least.
    const auto Shortened = [&](std::size_t kept) {
        const std::size_t End = std::min(std::max(kept / 2, Extension), kept - (kept + 3) / 4);
        return text.substr(0, Starts[kept - End]) + Ellipsis + text.substr(Starts[Count - End]);
    };
    // The most characters kept that fit, found by halving. Keeping none is
    // the least the line shows; keeping all never fits.
    std::size_t Fit = 0, TooMany = Count;
    while (TooMany - Fit > 1) {
        const std::size_t Kept = (Fit + TooMany) / 2;
        (widthOf(Shortened(Kept)) <= width ? Fit : TooMany) = Kept;
    }
    return Shortened(Fit);
}

} // namespace dblist
