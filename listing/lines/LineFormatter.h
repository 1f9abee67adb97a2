// Turns blocks of source bytes into the data lines of any output format at
// memory speed: a format is described as data, compiled once for its
// columns, and run by the fastest kernel the processor has.
#pragma once

#include "LineSpelling.h"
#include "ProcessorFeatures.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dblist {

// Characters past the formatted text that a formatter may scribble on.
inline constexpr std::size_t LineFormatterSlack = 64;

namespace detail {
struct TCompiledLines;
}

// The lines of one spelling and column count. Blocks are formatted as whole
// lines, each block's first byte beginning a line: a text is its blocks in
// order, the first one TBlockPlace::First and each holding a multiple of the
// columns except the last, then TextEnd(bytes in all).
class TLineFormatter {
  public:
    // Uses the fastest kernel the given features allow. Throws
    // std::invalid_argument for columns outside 1 to MaxLineColumns and for
    // a spelling outside the limits above.
    TLineFormatter(const TLineSpelling& spelling, std::size_t columns,
                   TProcessorFeatures features = HostProcessorFeatures());
    TLineFormatter(TLineFormatter&&) noexcept;
    TLineFormatter& operator=(TLineFormatter&&) noexcept;
    ~TLineFormatter();

    std::size_t Columns() const;
    // The kernel in use: "table", "ssse3", "avx2" or "avx512vbmi".
    const char* KernelName() const;

    // Whether TextSize and BlockTextSize are the characters written, or
    // only the most, for digits that vary in width (LineDigits.h).
    bool SizesAreExact() const;
    // The whole text of count bytes, TextEnd included.
    std::int64_t TextSize(std::int64_t count) const;
    // The characters Format writes for a block of count bytes.
    std::size_t BlockTextSize(std::size_t count, TBlockPlace place) const;
    // What follows the last line: nothing when there were no bytes.
    std::string_view TextEnd(std::int64_t count) const;

    // Writes the lines of a block and returns the number of characters
    // written, BlockTextSize(count, place) (at most that where sizes are
    // not exact); out must hold that many plus LineFormatterSlack.
    std::size_t Format(const std::uint8_t* block, std::size_t count, TBlockPlace place,
                       char* out) const;
    // The same text, written past the processor's caches where it can, for
    // text another thread hands to the system next (as FormatDbBlockUncached
    // does). Call FinishUncachedText before the text is handed over.
    std::size_t FormatUncached(const std::uint8_t* block, std::size_t count, TBlockPlace place,
                               char* out) const;

  private:
    std::unique_ptr<const detail::TCompiledLines> Compiled;
};

// A feature set for each kernel this build has and the host runs, from none
// (the portable kernel) up to all of the host's: a formatter built with each
// runs a different kernel.
std::vector<TProcessorFeatures> LineKernelLevels(TProcessorFeatures host = HostProcessorFeatures());

} // namespace dblist
