#include "ListingDecoder.h"

#include "EInOutError.h"
#include "FormatReaders.h"
#include "FormatTable.h"
#include "LineReader.h"

#include <memory>

namespace dblist {
namespace {

// Whether a line of text begins with word, after blanks, and a blank.
bool SomeLineBegins(std::string_view text, std::string_view word) {
    for (std::size_t At = 0; At < text.size();) {
        std::size_t Start = At;
        while (Start < text.size() && (text[Start] == ' ' || text[Start] == '\t'))
            ++Start;
        if (text.size() - Start > word.size()) {
            bool Same = true;
            for (std::size_t Char = 0; Char < word.size() && Same; ++Char)
                Same = text[Start + Char] == word[Char];
            const char After = text[Start + word.size()];
            if (Same && (After == ' ' || After == '\t'))
                return true;
        }
        const std::size_t Break = text.find('\n', At);
        if (Break == std::string_view::npos)
            break;
        At = Break + 1;
    }
    return false;
}

[[noreturn]] void Refuse(const std::string& listingName, std::int64_t line, std::size_t column,
                         const std::string& expected, TOutputFormat format) {
    throw EInOutError(ErrorInvalidNumericInput,
                      "expected " + expected + ", reading it as -f " +
                          std::string(FormatName(format)),
                      listingName + ":" + std::to_string(line) + ":" + std::to_string(column));
}

} // namespace

std::optional<TOutputFormat> RecogniseListingFormat(std::string_view text) {
    // The modules' headers name C's declarations in a comment: they are
    // told apart first.
    if (SomeLineBegins(text, ".ascii") || SomeLineBegins(text, ".section"))
        return TOutputFormat::Gas;
    if (text.find("\n.segment \"RODATA\"") != std::string_view::npos)
        return TOutputFormat::Ca65;
    if (SomeLineBegins(text, "defb") || text.find("_len: equ ") != std::string_view::npos)
        return TOutputFormat::Z80asm;
    // The lines' own spelling, as -f lines writes it unless told otherwise;
    // an empty text is its listing of an empty source.
    if (text.empty() || SomeLineBegins(text, ".byte"))
        return TOutputFormat::Lines;
    if (text.find("%ifidn __OUTPUT_FORMAT__") != std::string_view::npos)
        return TOutputFormat::Nasm;
    if (text.find(" SEGMENT") != std::string_view::npos ||
        text.find("IFNDEF RAX") != std::string_view::npos)
        return TOutputFormat::Masm;
    if (text.find("unsigned char") != std::string_view::npos)
        return TOutputFormat::C;
    // A DB listing edited by hand may spell DB in lower case, as NASM does.
    if (text.starts_with(";;Source File:"))
        return TOutputFormat::Db;
    if (SomeLineBegins(text, "dq") || SomeLineBegins(text, "db"))
        return TOutputFormat::Nasm;
    if (SomeLineBegins(text, "DQ"))
        return TOutputFormat::Masm;
    if (SomeLineBegins(text, "DB") || text.find(" DB ") != std::string_view::npos)
        return TOutputFormat::Db;
    // A DB listing of an empty source without its header (--no-header):
    // line breaks, or its label and its length (nothing at all is taken
    // above as -f lines', the same empty source).
    if (text.find_first_not_of("\r\n") == std::string_view::npos ||
        text.find("_len EQU ") != std::string_view::npos)
        return TOutputFormat::Db;
    return std::nullopt;
}

TOutputFormat DecodeListing(TInputFile& listing, const std::string& listingName,
                            std::optional<TOutputFormat> format, const TByteSink& sink,
                            const TUserSpelling& spelling) {
    TLineReader Lines(listing);
    if (!format) {
        format = RecogniseListingFormat(Lines.Ahead().substr(0, 64 * 1024));
        if (!format)
            throw EInOutError(ErrorInvalidNumericInput,
                              "this text shows no format dblist-cli writes; name it with -f",
                              listingName + ":1:1");
    }
    if (!FormatRow(*format).ReadBack)
        throw EInOutError(ErrorInvalidNumericInput,
                          "an object file is not read back here; objcopy -O binary -j .rodata "
                          "gives its data",
                          listingName);
    auto Bytes = std::make_unique<TDecodedBytes>(sink);
    const std::unique_ptr<TFormatReader> Reader = FormatReader(*format, spelling, *Bytes);
    try {
        for (std::string_view Line;;) {
            std::int64_t Written = 0;
            const std::size_t Taken = Reader->WrittenData(Lines.Buffered(), Written);
            Lines.Skip(Taken, Written);
            if (!Lines.Next(Line))
                break;
            Reader->Line(Line, Lines.LineNumber());
        }
        Reader->End(Lines.LineNumber());
    } catch (const TDataFault& Fault) {
        Refuse(listingName, Fault.Line != 0 ? Fault.Line : Lines.LineNumber(), Fault.Column,
               Fault.Expected, *format);
    }
    Bytes->Flush();
    return *format;
}

} // namespace dblist
