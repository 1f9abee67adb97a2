/*
 * Splits a file into lines without copying them: Buffer holds the unread text from Begin to End,
 * and Next and Ahead return views into it. Fill moves that text to the front and may reallocate,
 * so a view holds only until the next call of either.
 */
#include "LineReader.h"

#include "DecodedBytes.h"

#include <cstring>

namespace dblist {

// A small listing is read into a small buffer; one that fills it, into one
// twice as large, up to room for two of the longest lines.
constexpr std::size_t FirstBufferSize = 64 * 1024;

TLineReader::TLineReader(TInputFile& file) : File(file), Buffer(FirstBufferSize) {}

bool TLineReader::Fill() {
    if (AtEnd)
        return false;
    if (Begin != 0) {
        std::memmove(Buffer.data(), Buffer.data() + Begin, End - Begin);
        End -= Begin;
        Begin = 0;
    }
    // Growing once over half is held, say 40 of 64 KiB, keeps room for Read, whose 0 is taken as
    // the file's end.
    if (End > Buffer.size() / 2 && Buffer.size() < 2 * LongestDecodedLine)
        Buffer.resize(Buffer.size() * 2);
    const std::size_t Read =
        File.Read({reinterpret_cast<std::uint8_t*>(Buffer.data()) + End, Buffer.size() - End});
    End += Read;
    AtEnd = Read == 0;
    return Read != 0;
}

std::string_view TLineReader::Ahead() {
    if (Begin == End)
        Fill();
    return {Buffer.data() + Begin, End - Begin};
}

bool TLineReader::Next(std::string_view& line) {
    std::size_t Searched = Begin;
    for (;;) {
        const void* const Break = std::memchr(Buffer.data() + Searched, '\n', End - Searched);
        if (Break != nullptr) {
            const std::size_t At =
                static_cast<std::size_t>(static_cast<const char*>(Break) - Buffer.data());
            std::size_t Length = At - Begin;
            // An empty line has no character of its own before the break to test.
            if (Length != 0 && Buffer[At - 1] == '\r')
                --Length;
            line = {Buffer.data() + Begin, Length};
            Begin = At + 1;
            ++Line;
            return true;
        }
        if (End - Begin > LongestDecodedLine) {
            ++Line;
            throw TDataFault{LongestDecodedLine + 1, "a line break within 1 MiB of text"};
        }
        // Fill moves Begin, so the searched part is kept as a length: with Begin 100 and End 150,
        // the search resumes at 50.
        const std::size_t Held = End - Begin;
        if (!Fill()) {
            if (Begin == End)
                return false;
            std::size_t Length = End - Begin;
            if (Buffer[End - 1] == '\r')
                --Length;
            line = {Buffer.data() + Begin, Length};
            Begin = End;
            ++Line;
            return true;
        }
        Searched = Begin + Held;
    }
}

} // namespace dblist
