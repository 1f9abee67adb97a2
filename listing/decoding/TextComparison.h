// An output that writes nothing: it compares the text it is given with a
// listing's, as it comes, taking the header's date for any date.
#pragma once

#include "FileSystem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dblist {

class TTextComparison final : public TOutputFile {
  public:
    explicit TTextComparison(TInputFile& listing);

    void Write(std::span<const char> data) override;
    void Truncate() override {}
    TFileIdentity Identity() override { return Listing.Identity(); }
    bool IsPlainFile() override { return false; }
    // Ends the text: a listing that holds more differs too.
    void Close() override;

    bool Differs() const { return Different; }
    // The line (from 1) of the first difference, once there is one.
    std::int64_t DifferingLine() const { return Line; }

  private:
    // The listing's bytes from Begin on, at least count of them unless it
    // ends sooner; their number.
    std::size_t Held(std::size_t count);
    void CompareHeader();
    void Compare(const char* text, std::size_t size);

    TInputFile& Listing;
    std::vector<char> Buffer;
    std::size_t Begin = 0, End = 0;
    bool ListingEnded = false;
    // The header line as written, until its line break arrives.
    std::string Header;
    bool HeaderDone = false;
    bool Different = false;
    std::int64_t Line = 1;
};

} // namespace dblist
