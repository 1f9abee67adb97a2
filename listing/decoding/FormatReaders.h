// The text around the data in each format: which lines hold bytes, where
// the data begins and ends, and the length a module states. One reader
// takes a listing's lines in order and puts its bytes out.
#pragma once

#include "DecodedBytes.h"
#include "OutputFormat.h"
#include "UserSpelling.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace dblist {

class TFormatReader {
  public:
    explicit TFormatReader(TDecodedBytes& bytes) : Bytes(bytes) {}
    virtual ~TFormatReader() = default;
    // One line without its line break, numbered from 1. Raises TDataFault.
    virtual void Line(std::string_view line, std::int64_t number) = 0;
    // Reads the whole lines from the start of text that Line would read as
    // data alone, where each is spelt exactly as dblist writes it, all at
    // once (WrittenLines.h); returns the characters taken, and adds the
    // lines to lines. None where the reader is not amid its data.
    virtual std::size_t WrittenData(std::string_view, std::int64_t&) { return 0; }
    // The text has ended: raises TDataFault when the data is incomplete or
    // its stated length disagrees with it, and drops an empty source's
    // placeholder byte.
    void End(std::int64_t lastLine);

  protected:
    // The data's name, which its length's name extends with "_len".
    void Named(std::string_view name) { Name = name; }
    // A length stated on line number, for the data named lengthName.
    void Stated(std::string_view lengthName, std::int64_t length, std::int64_t number,
                std::size_t column);
    // Raises TDataFault when the data has not ended; lastLine is the end.
    virtual void CheckEnded(std::int64_t lastLine) = 0;

    TDecodedBytes& Bytes;
    std::string Name;

  private:
    std::optional<std::int64_t> StatedLength;
    std::int64_t StatedLine = 0;
    std::size_t StatedColumn = 0;
};

// The reader of a text format's listing, -f lines in spelling; nothing for
// object files.
std::unique_ptr<TFormatReader> FormatReader(TOutputFormat format, const TUserSpelling& spelling,
                                            TDecodedBytes& bytes);

} // namespace dblist
