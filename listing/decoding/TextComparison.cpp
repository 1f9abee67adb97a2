/*
 * Compares a conversion's text with an existing listing while it is being written, holding only a
 * bounded part of the listing. Write gathers the first line, which is compared with its date left
 * out, and passes the rest on to be compared byte by byte. Begin and End bound the listing's text
 * not yet matched, and the first difference stops all further comparing. Close must follow the
 * last Write, as only it notices text left over in the listing.
 */
#include "TextComparison.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace dblist {
namespace {

constexpr std::size_t ComparedBlock = 1024 * 1024;
// The header line is short; a listing's first line longer than this is
// not one.
constexpr std::size_t LongestHeader = 64 * 1024;

constexpr std::string_view DateMark = "Generate Date: ";

// The header's text around its date: what comes before the date, and what
// follows it (" */" and the line break in C and GNU as, the line break in
// the DB listing and the modules); the date itself is anything else.
bool SameHeaderBesideDate(std::string_view written, std::string_view listed) {
    const std::size_t Mark = written.find(DateMark);
    if (Mark == std::string_view::npos)
        return written == listed;
    const std::size_t DateStart = Mark + DateMark.size();
    std::size_t DateEnd = written.find_first_of("\r\n", DateStart);
    // A comment's closing mark belongs to the text after the date, so the listing must have it as
    // well.
    if (written.substr(0, DateEnd).ends_with(" */"))
        DateEnd -= 3;
    const std::string_view After = written.substr(DateEnd);
    // The size test comes first so that the subtraction below cannot wrap. The date may have any
    // length but no line break: where "\n" was written and the listing has "\r\n", the '\r' falls
    // into the date and the headers differ.
    return listed.size() >= DateStart + After.size() &&
           listed.substr(0, DateStart) == written.substr(0, DateStart) && listed.ends_with(After) &&
           listed.substr(DateStart, listed.size() - DateStart - After.size())
                   .find_first_of("\r\n") == std::string_view::npos;
}

} // namespace

TTextComparison::TTextComparison(TInputFile& listing)
    : Listing(listing), Buffer(ComparedBlock + LongestHeader) {}

// count must not exceed Buffer's size, which the callers' limits ensure. Text is moved to the
// front only when no room is left behind it, so pointers into Buffer do not outlast a call.
std::size_t TTextComparison::Held(std::size_t count) {
    while (End - Begin < count && !ListingEnded) {
        if (Begin == End)
            Begin = End = 0;
        else if (End == Buffer.size()) {
            std::memmove(Buffer.data(), Buffer.data() + Begin, End - Begin);
            End -= Begin;
            Begin = 0;
        }
        const std::size_t Read = Listing.Read(
            {reinterpret_cast<std::uint8_t*>(Buffer.data()) + End, Buffer.size() - End});
        End += Read;
        ListingEnded = Read == 0;
    }
    return std::min(count, End - Begin);
}

void TTextComparison::CompareHeader() {
    const std::size_t Available = Held(LongestHeader);
    const char* const Start = Buffer.data() + Begin;
    const void* const Break = std::memchr(Start, '\n', Available);
    const std::size_t Length =
        Break == nullptr ? Available : static_cast<const char*>(Break) - Start + 1;
    Different = !SameHeaderBesideDate(Header, {Start, Length});
    Begin += Length;
    if (!Different)
        Line = 2;
}

void TTextComparison::Compare(const char* text, std::size_t size) {
    while (size != 0 && !Different) {
        const std::size_t Count = Held(std::min(size, ComparedBlock));
        const char* const Listed = Buffer.data() + Begin;
        std::size_t Same = Count;
        if (std::memcmp(text, Listed, Count) != 0)
            Same = static_cast<std::size_t>(std::mismatch(text, text + Count, Listed).first - text);
        Line += std::count(text, text + Same, '\n');
        // A Count of 0 means the listing ended while text was still to come.
        if (Same != Count || Count == 0) {
            Different = true;
            return;
        }
        Begin += Count;
        text += Count;
        size -= Count;
    }
}

void TTextComparison::Write(std::span<const char> data) {
    const char* Text = data.data();
    std::size_t Size = data.size();
    if (!HeaderDone) {
        const void* const Break = std::memchr(Text, '\n', Size);
        const std::size_t Taken =
            Break == nullptr ? Size : static_cast<const char*>(Break) - Text + 1;
        Header.append(Text, Taken);
        Text += Taken;
        Size -= Taken;
        if (Break == nullptr)
            return;
        HeaderDone = true;
        CompareHeader();
    }
    Compare(Text, Size);
}

void TTextComparison::Close() {
    // A text without any line break is still waiting in Header and is compared only now.
    if (!HeaderDone && !Header.empty()) {
        HeaderDone = true;
        CompareHeader();
    }
    if (!Different && Held(1) != 0)
        Different = true;
}

} // namespace dblist
