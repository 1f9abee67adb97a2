// What the listing tests share: a fixed clock, the header it gives, a
// scratch folder to convert in, and a record of progress reports.
#pragma once

#include "EInOutError.h"
#include "FakeFileSystem.h"
#include "LineFormatter.h"
#include "Listing.h"
#include "TestSupport.h"

#include <cstdio>
#include <utility>

namespace dblist::test {

inline constexpr char FixedDate[] = "12/15/2026 8:29:41 AM";

inline TListingEnvironment FixedClock(TFileSystem& files = HostFileSystem()) {
    return {&files, [] { return std::string(FixedDate); }, {}};
}

inline std::string Header(const std::string& name) {
    return ";;Source File: " + name + " Generate Date: " + FixedDate + "\r\n";
}

// The lines of a spelling for bytes as one block, written the plain way:
// the oracle the line formatter is held to. An entry of several bytes is
// read as a little-endian number and printed; the bytes too few for one at
// the end go on a line of the tail's.
inline std::string ReferenceLines(const TLineSpelling& spelling, std::size_t columns,
                                  const TBytes& given, TBlockPlace place) {
    const std::size_t Group = spelling.EntryBytes;
    // Without a tail, a short end is one more entry, padded with zeros.
    TBytes bytes = given;
    if (Group > 1 && spelling.Tail == nullptr && bytes.size() % Group != 0)
        bytes.resize(bytes.size() + Group - bytes.size() % Group, 0);
    const std::size_t Whole = bytes.size() - bytes.size() % Group;
    std::string Text;
    for (std::size_t At = 0; At < Whole; At += Group) {
        if (At % columns == 0)
            Text += At == 0 && place == TBlockPlace::First ? spelling.FirstLineStart
                                                           : spelling.LineStart;
        Text += spelling.EntryPrefix;
        if (spelling.Digits != TLineDigits::Hex) {
            const auto Form = [&spelling] {
                switch (spelling.Digits) {
                case TLineDigits::Octal:
                    return "%03o";
                case TLineDigits::PaddedDecimal:
                    return "%03u";
                case TLineDigits::ShortHex:
                    return spelling.UpperCase ? "%X" : "%x";
                case TLineDigits::ShortOctal:
                    return "%o";
                default:
                    return "%u";
                }
            };
            char Digits[4];
            std::snprintf(Digits, sizeof Digits, Form(), unsigned{bytes[At]});
            Text += Digits;
        } else {
            std::uint64_t Number = 0;
            for (std::size_t Byte = 0; Byte < Group; ++Byte)
                Number |= std::uint64_t{bytes[At + Byte]}
                          << (8 * (spelling.BigEndian ? Group - 1 - Byte : Byte));
            char Digits[17];
            std::snprintf(Digits, sizeof Digits, spelling.UpperCase ? "%0*llX" : "%0*llx",
                          static_cast<int>(2 * Group), static_cast<unsigned long long>(Number));
            Text += Digits;
        }
        Text += spelling.EntrySuffix;
        const bool LineEnds = (At + Group) % columns == 0 || At + Group == Whole;
        Text += LineEnds ? spelling.LineEnd : spelling.Separator;
    }
    if (Whole < bytes.size()) {
        const TBytes Rest(bytes.begin() + static_cast<std::ptrdiff_t>(Whole), bytes.end());
        Text +=
            ReferenceLines(*spelling.Tail, columns, Rest, Whole == 0 ? place : TBlockPlace::Later);
    }
    return Text;
}

// The bytes done and the total of each progress report, in turn.
using TProgressReports = std::vector<std::pair<std::int64_t, std::int64_t>>;

// A progress report that notes each report in reports and answers goOn.
inline std::function<bool(std::int64_t, std::int64_t)> RecordProgress(TProgressReports& reports,
                                                                      bool goOn = true) {
    return [&reports, goOn](std::int64_t done, std::int64_t total) {
        reports.emplace_back(done, total);
        return goOn;
    };
}

// Runs body, which must raise EInOutError, and hands the error back.
template <typename TBody>
EInOutError RaisedBy(TBody body) {
    try {
        body();
    } catch (const EInOutError& Error) {
        return Error;
    }
    ADD_FAILURE() << "no EInOutError was raised";
    return EInOutError(0, "");
}

class WriteListingTest : public TScratchTest {
  protected:
    // Converts bytes from a source named name and returns the listing.
    std::string Convert(const TBytes& bytes, const std::string& name = "a.bin") {
        WriteBytes(Path(name), bytes);
        WriteListing(File(name), File("out.asm"), FixedClock());
        return ReadText(Path("out.asm"));
    }
};

// What each failure should raise, and whether whatever was at the listing
// path (a file, or nothing) must be left exactly as it was.
struct TFailureCase {
    const char* What;
    std::string Source, Listing;
    int Code;
    std::string Text, FailingFile;
    bool ListingUntouched;
};

inline void ExpectFailures(const std::vector<TFailureCase>& cases) {
    for (const auto& Case : cases) {
        const std::filesystem::path ListingPath = PathFrom(Case.Listing);
        const bool Existed = Case.ListingUntouched && std::filesystem::exists(ListingPath);
        const TBytes Before = Existed ? ReadBytes(ListingPath) : TBytes();
        const EInOutError Error =
            RaisedBy([&] { WriteListing(Case.Source, Case.Listing, FixedClock()); });
        EXPECT_EQ(Error.ErrorCode(), Case.Code) << Case.What;
        EXPECT_EQ(Error.what(), Case.Text) << Case.What;
        EXPECT_EQ(Error.FileName(), Case.FailingFile) << Case.What;
        if (Case.ListingUntouched) {
            EXPECT_EQ(std::filesystem::exists(ListingPath), Existed) << Case.What;
            EXPECT_EQ(ReadBytes(ListingPath), Before) << Case.What;
        }
    }
}

} // namespace dblist::test
