// The data lines read at once against their careful reading: whatever text
// follows the start of a format's data, the lines read at once are whole
// lines, each of which the careful reading takes, into the same bytes.
//
// Input: the reader (modulo 6: the DB listing, NASM, MASM, GNU as, a C
// array, C strings), then the text that follows the start of its data.
#include "DecodedBytes.h"
#include "FormatReaders.h"
#include "FuzzInput.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

namespace dblist::fuzz {
namespace {

struct TStart {
    TOutputFormat Format;
    std::vector<std::string_view> Preamble;
};

const TStart Starts[] = {
    {TOutputFormat::Db, {}},
    {TOutputFormat::Nasm, {"d:"}},
    {TOutputFormat::Masm, {"d:"}},
    {TOutputFormat::Gas, {"d:"}},
    {TOutputFormat::C, {"unsigned char d[] = {"}},
    {TOutputFormat::C, {"unsigned char d[] =", "  \"\""}},
};

// A reader of the format amid its data, and the bytes it puts out.
struct TReader {
    explicit TReader(const TStart& start)
        : Bytes([this](std::span<const std::uint8_t> piece) {
              Out.insert(Out.end(), piece.begin(), piece.end());
          }),
          Reader(FormatReader(start.Format, {}, Bytes)) {
        for (const std::string_view Line : start.Preamble)
            Reader->Line(Line, ++Lines);
        Bytes.Flush();
        Out.clear();
    }
    std::vector<std::uint8_t> Out;
    TDecodedBytes Bytes;
    std::unique_ptr<TFormatReader> Reader;
    std::int64_t Lines = 0;
};

void Check(const std::uint8_t* data, std::size_t size) {
    TFuzzInput Input(data, size);
    const TStart& Start = Starts[Input.Byte() % std::size(Starts)];
    const std::string_view Text(reinterpret_cast<const char*>(Input.Rest().data()),
                                Input.Rest().size());

    auto AtOnce = std::make_unique<TReader>(Start);
    std::int64_t Lines = 0;
    const std::size_t Taken = AtOnce->Reader->WrittenData(Text, Lines);
    AtOnce->Bytes.Flush();
    const std::string_view Read = Text.substr(0, Taken);
    if (Taken > Text.size() || (Taken != 0 && Read.back() != '\n') ||
        Lines != std::count(Read.begin(), Read.end(), '\n'))
        Fail("read at once: " + std::to_string(Lines) + " lines in " + Shown(Read) + " of " +
             Shown(Text));

    // The same lines as the line reader hands them on, read with care.
    auto WithCare = std::make_unique<TReader>(Start);
    for (std::size_t At = 0; At < Read.size();) {
        const std::size_t Break = Read.find('\n', At);
        std::string_view Line = Read.substr(At, Break - At);
        if (!Line.empty() && Line.back() == '\r')
            Line.remove_suffix(1);
        try {
            WithCare->Reader->Line(Line, ++WithCare->Lines);
        } catch (const TDataFault& Fault) {
            Fail("read at once, refused with care at column " + std::to_string(Fault.Column) +
                 ": " + Shown(Line));
        }
        At = Break + 1;
    }
    WithCare->Bytes.Flush();
    if (WithCare->Out != AtOnce->Out)
        Fail("read at once into other bytes than with care: " + Shown(Read));
}

} // namespace
} // namespace dblist::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dblist::fuzz::Check(data, size);
    return 0;
}
