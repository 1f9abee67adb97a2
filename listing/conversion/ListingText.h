// The text of a listing: the source read part by part, each part's lines
// handed to the listing, until the source is listed whole.
#pragma once

#include "DbLine.h"
#include "FileSystem.h"
#include "ListingOptions.h"
#include "SourceFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace dblist {

// Source bytes asked for in one read, at most: whole blocks, so that the
// block positions are the same as when reading block by block. A read is
// short only at the end of the file, and there the last block ends short
// either way. Formats whose lines run on across blocks read whole lines.
inline constexpr std::size_t ListingReadSize = ListingBlockSize * 64;

// A source known to be smaller is read into buffers of its own size and
// formatted without the vector kernels, whose set-up would take longer than
// the whole conversion: builds convert many small files.
inline constexpr std::int64_t SmallSourceSize = 64 * 1024;
// Source bytes read at a time at least: a small source that grows meanwhile
// is read on in parts no smaller.
inline constexpr std::size_t SmallestReadSize = 4096;

// Writes the listing of source into listing, which both stay open: the
// header, then the DB lines of every read until the bytes read reach the
// source's size, asked again after every read (for a source of unknown size,
// until a read finds no more), or until the progress report asks to stop.
// A source that shrank meanwhile raises EInOutError "Read beyond end of
// file", as a listing of what happens to be left, or of two files, would be
// taken for the whole: one whose size is below the bytes read or below what
// it was, a read that ends short of that size, or bytes already read that
// now read otherwise. For a snapshot (TListingOptions) the size and version
// are taken once, before reading, and any move of them raises
// SourceChangedText. sourcePath names the source in the header and in
// failures.
TListingOutcome WriteListingText(TSourceFile& source, TOutputFile& listing,
                                 const std::string& sourcePath,
                                 const TListingEnvironment& environment,
                                 const TListingOptions& options);

// Raises EInOutError when the source holds more bytes than the format of
// the options can list (a length that must fit 32 bits), before anything
// is written.
void RefuseOversizedSource(TSourceFile& source, const std::string& sourcePath,
                           const TListingOptions& options);

// The size of the listing a conversion of listedSize bytes writes with
// these options: the header with the date-time text of now (or of the
// environment's clock), the lines and what follows them. Raises as
// RefuseOversizedSource does.
std::int64_t WrittenListingSize(const std::string& sourcePath, std::int64_t listedSize,
                                const TListingEnvironment& environment,
                                const TListingOptions& options);

} // namespace dblist
