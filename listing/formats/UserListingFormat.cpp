// Lines of the user's own spelling: the text before them, the lines as the
// line engine writes them, and the text after them, {name} and {len} put in.
#include "FormatInputs.h"
#include "LineListingFormat.h"

#include <stdexcept>

namespace dblist {

TListingFormat UserListingFormat(const TFormatInputs& inputs) {
    const TUserSpelling& User = inputs.Spelling;
    if (const std::optional<std::string> Why = WhyNotUserSpelling(User))
        throw std::invalid_argument(*Why);
    const TByteForm Form = ReadByteForm(User.Byte);
    const TLineSpelling Spelling{User.LineStart, User.LineStart, Form.Prefix, Form.Suffix,
                                 User.Separator, User.LineEnd,   "",          Form.UpperCase,
                                 Form.Digits};
    const std::string Name = inputs.DataName;
    return LineListingFormat(WithPlaceholders(User.Before, Name, 0), Spelling,
                             inputs.Choice.ColumnsOrDefault(), inputs.Writing,
                             [Name, After = User.After](std::int64_t total) {
                                 return WithPlaceholders(After, Name, total);
                             });
}

} // namespace dblist
