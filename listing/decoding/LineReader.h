// A listing's text read line by line in large blocks, whatever its line
// breaks (CR LF or LF) and whether the last line has one.
#pragma once

#include "FileSystem.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace dblist {

// Lines longer than this are no listing's: refused rather than held whole.
inline constexpr std::size_t LongestDecodedLine = 1024 * 1024;

class TLineReader {
  public:
    explicit TLineReader(TInputFile& file);
    // The next line without its line break; false at the end of the text.
    // Raises TDataFault for a line longer than LongestDecodedLine.
    bool Next(std::string_view& line);
    // The number of the line Next gave last, from 1.
    std::int64_t LineNumber() const { return Line; }
    // The text from the next line on as far as it is read, at least its
    // first block, for recognising its format.
    std::string_view Ahead();
    // The text read but not yet taken, without reading on.
    std::string_view Buffered() const { return {Buffer.data() + Begin, End - Begin}; }
    // Takes the first chars of Buffered(), lines read by the caller whole
    // with their breaks.
    void Skip(std::size_t chars, std::int64_t lines) {
        Begin += chars;
        Line += lines;
    }

  private:
    // Reads on; false when the file has no more.
    bool Fill();

    TInputFile& File;
    std::vector<char> Buffer;
    std::size_t Begin = 0, End = 0;
    bool AtEnd = false;
    std::int64_t Line = 0;
};

} // namespace dblist
