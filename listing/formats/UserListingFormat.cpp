// Lines of the user's own spelling: the text before them, the lines as the
// line engine writes them, and the text after them, {name} and {len} put in.
#include "EInOutError.h"
#include "FileSystem.h"
#include "FormatInputs.h"
#include "LineListingFormat.h"
#include "ListingOptions.h"

#include <stdexcept>

namespace dblist {
namespace {

EInOutError SourceChanged(const std::string& sourceName, std::int64_t total) {
    return EInOutError(ErrorReadBeyondEnd,
                       std::string(SourceChangedText) + ": --before's {len} says " +
                           std::to_string(total) + " bytes",
                       sourceName);
}

// The text before the lines holds the total: the format is made for it
// and refuses any other count, as an object is.
TListingFormat FixedToTotal(TListingFormat format, std::int64_t total,
                            const std::string& sourceName) {
    format.FixedTotal = total;
    format.Lines = [Lines = std::move(format.Lines), total, sourceName](
                       std::span<const std::uint8_t> block, std::int64_t offset, char* out) {
        if (offset + static_cast<std::int64_t>(block.size()) > total)
            throw SourceChanged(sourceName, total);
        return Lines(block, offset, out);
    };
    format.End = [End = std::move(format.End), total, sourceName](std::int64_t count) {
        if (count != total)
            throw SourceChanged(sourceName, total);
        return End(count);
    };
    return format;
}

} // namespace

TListingFormat UserListingFormat(const TFormatInputs& inputs) {
    const TUserSpelling& User = inputs.Spelling;
    if (const std::optional<std::string> Why = WhyNotUserSpelling(User))
        throw std::invalid_argument(*Why);
    const TByteForm Form = ReadByteForm(User.Byte);
    const TLineSpelling Spelling{User.LineStart, User.LineStart, Form.Prefix, Form.Suffix,
                                 User.Separator, User.LineEnd,   "",          Form.UpperCase,
                                 Form.Digits};
    const std::string Name = inputs.DataName;
    const bool Fixed = LengthBefore(User);
    if (Fixed && inputs.Total == UnknownSize)
        throw EInOutError(ErrorInvalidParameter,
                          "--before's {len} needs the source's size before it is read; this "
                          "source has none",
                          inputs.SourceName);
    TListingFormat Format =
        LineListingFormat(WithPlaceholders(User.Before, Name, Fixed ? inputs.Total : 0), Spelling,
                          inputs.Choice.ColumnsOrDefault(), inputs.Writing,
                          [Name, After = User.After](std::int64_t total) {
                              return WithPlaceholders(After, Name, total);
                          });
    return Fixed ? FixedToTotal(std::move(Format), inputs.Total, inputs.SourceName) : Format;
}

} // namespace dblist
