// Turns blocks of source bytes into DB lines at memory speed.
//
// The line engine (LineFormatter.h) writes the same lines at ten columns,
// but slower on the kernels most machines run: bench/line_formatter_ratios.sh
// gives db/10 over FormatDbBlock, median of 9 rounds, 0.87 for the portable
// table and 0.85 for AVX2 (1.10 for SSSE3, 1.12 for AVX-512 VBMI). The DB
// listing at its own ten columns, which nearly every conversion writes,
// keeps this formatter; the line engine writes every other count and format.
#pragma once

#include "DbFormatterKernel.h"
#include "DbLine.h"
#include "ProcessorFeatures.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace dblist {

// Writes the DB lines of one block, FormattedDbBlockSize(count) characters,
// positions counted from the block's start; out must hold them plus
// DbFormatterSlack. Returns the number of characters written. Uses the
// fastest formatter this processor runs.
std::size_t FormatDbBlock(const std::uint8_t* block, std::size_t count, char* out);

// Writes the same text as FormatDbBlock, with the same slack, but past the
// processor's caches where it can (streaming stores on x86-64): for text
// another thread hands to the system next. Written through the cache, each
// line of it would cross between the cores twice, once to be read for the
// system's copy and once to be taken back for the next part, which on some
// machines costs more than formatting it. Call FinishUncachedText before the
// text is handed over.
std::size_t FormatDbBlockUncached(const std::uint8_t* block, std::size_t count, char* out);
// Makes what FormatDbBlockUncached wrote visible to every thread.
void FinishUncachedText();

// The formatters of this build that a processor with these features runs,
// the portable one first and the fastest last.
std::vector<TDbFormatter> DbFormattersFor(const TProcessorFeatures& features);

// The formatters this processor runs, the portable one first and the one
// FormatDbBlock uses last.
std::span<const TDbFormatter> AvailableDbFormatters();

} // namespace dblist
