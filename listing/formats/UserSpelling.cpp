/*
 * Turns the user's printf-like byte form into a prefix, a kind of digits and a suffix, checks the
 * other pieces of a spelling, and fills {name} and {len} into the surrounding text. One parser,
 * Parse, serves both the check and the reading, so the two cannot disagree on what a form is.
 * WhyNotUserSpelling comes first: ReadByteForm drops the parser's reason, and WhyNotReadable
 * relies on it in turn. The checks return nothing for a good spelling and otherwise the message of
 * the first fault found. No state is kept between calls.
 */
#include "UserSpelling.h"

#include <array>

namespace dblist {
namespace {

// The conversions a form takes, what they write and the narrowest width of
// the zeros that make every byte as wide.
struct TConversion {
    char Letter;
    // Padded is used when the form gives a width, Short when it gives none.
    TLineDigits Padded, Short;
    std::size_t Width;
};
// The widths are those of the byte 255: "255", "ff" and "377". d and u share their digits because
// a byte has no sign; x and X differ only in the UpperCase that Parse sets.
constexpr std::array<TConversion, 5> Conversions = {{
    {'d', TLineDigits::PaddedDecimal, TLineDigits::Decimal, 3},
    {'u', TLineDigits::PaddedDecimal, TLineDigits::Decimal, 3},
    {'x', TLineDigits::Hex, TLineDigits::ShortHex, 2},
    {'X', TLineDigits::Hex, TLineDigits::ShortHex, 2},
    {'o', TLineDigits::Octal, TLineDigits::ShortOctal, 3},
}};

const TConversion* ConversionOf(char letter) {
    for (const TConversion& Conversion : Conversions)
        if (Conversion.Letter == letter)
            return &Conversion;
    return nullptr;
}

// The most zeros a form may ask for: an entry holds 16 characters.
constexpr std::size_t WidestForm = 16;

// Reads form into a byte form, or says why it is none.
std::optional<std::string> Parse(std::string_view form, TByteForm* read) {
    std::string Before, After;
    bool Converted = false;
    TByteForm Form;
    for (std::size_t At = 0; At < form.size(); ++At) {
        // Bound once per turn of the loop, so the turn that reads the conversion still holds
        // Before after Converted is set. The extra zeros appended at its end therefore land in the
        // prefix.
        std::string& Text = Converted ? After : Before;
        if (form[At] != '%') {
            Text += form[At];
            continue;
        }
        if (At + 1 < form.size() && form[At + 1] == '%') {
            Text += '%';
            ++At;
            continue;
        }
        // Start stays on the '%' so that messages can quote the conversion from there, while At
        // moves past it.
        const std::size_t Start = At++;
        // Only the first zero is the flag; further ones count as digits of the width, so "%002X"
        // reads as "%02X".
        const bool Zeros = At < form.size() && form[At] == '0';
        if (Zeros)
            ++At;
        std::size_t Width = 0;
        // The cap at 100 keeps a long run of digits from overflowing, and is still above
        // WidestForm, so such a width is refused all the same.
        for (; At < form.size() && form[At] >= '0' && form[At] <= '9'; ++At)
            Width = std::min<std::size_t>(Width * 10 + std::size_t(form[At] - '0'), 100);
        // Null both for an unknown letter and for a form that ends inside its conversion, such as
        // "$%".
        const TConversion* const Conversion = At < form.size() ? ConversionOf(form[At]) : nullptr;
        if (Conversion == nullptr) {
            // Shown up to its conversion, if any: "%#x", "%.2d", "%hhx".
            const std::size_t Letter = form.find_first_of("diouxXcsfFeEgGaApn", At);
            // With no letter left, the rest of the form is quoted.
            const std::size_t End = Letter == std::string_view::npos ? form.size() : Letter + 1;
            return "--byte: '" + std::string(form.substr(Start, End - Start)) +
                   "' is none of %d, %u, %x, %X and %o, with at most a 0 flag and a width";
        }
        const std::string Shown(form.substr(Start, At + 1 - Start));
        if (Converted)
            return "--byte: one conversion, not two ('" + Shown + "' is the second)";
        Converted = true;
        // "%2X" would write 5 as " 5"; the message offers "%02X" or "%X" instead.
        if (Width != 0 && !Zeros)
            return "--byte: '" + Shown + "' pads with spaces; write %0" + std::to_string(Width) +
                   Conversion->Letter + " for zeros, or %" + Conversion->Letter;
        // "%02d" would write 7 as "07" but 200 as "200". A 0 flag without a width, "%0X", has
        // Width 0 and is refused here too.
        if (Zeros && Width < Conversion->Width)
            return "--byte: '" + Shown + "' leaves some bytes wider than others; write %0" +
                   std::to_string(Conversion->Width) + Conversion->Letter + " or %" +
                   Conversion->Letter;
        if (Width > WidestForm)
            return "--byte: '" + Shown + "' is wider than an entry's " +
                   std::to_string(WidestForm) + " characters";
        // Width 0 means no flag either, since a flag without a width was refused above. A "%04X"
        // takes the padded two digits, and the 4 - 2 = 2 zeros left over go to the prefix.
        Form.Digits = Width == 0 ? Conversion->Short : Conversion->Padded;
        Form.UpperCase = Conversion->Letter == 'X';
        // Zeros past the widest byte's digits are the same for every byte.
        Text += std::string(Width == 0 ? 0 : Width - Conversion->Width, '0');
    }
    if (!Converted)
        return "--byte: no conversion; write the byte as %02X, %d or %03o, such as '$%02X'";
    Form.Prefix = Before;
    Form.Suffix = After;
    // Written only once the whole form has passed, so after a refusal the caller's form keeps its
    // defaults.
    if (read != nullptr)
        *read = Form;
    return std::nullopt;
}

// Why text holds a placeholder other than {name} and {len}: "{word}" of
// lower case letters is one, any other brace is text.
std::optional<std::string> WhyNotPlaceholders(const std::string& option, std::string_view text) {
    // The search goes on from the character after each brace, not after the word, so in "{{name}"
    // the first brace is text and the second still begins a placeholder.
    for (std::size_t At = text.find('{'); At != std::string_view::npos;
         At = text.find('{', At + 1)) {
        std::size_t End = At + 1;
        while (End < text.size() && text[End] >= 'a' && text[End] <= 'z')
            ++End;
        // "{}", "{Name}" and an unclosed "{len" are plain text, so that code with braces can stand
        // around the lines; "{size}" is refused.
        if (End == At + 1 || End == text.size() || text[End] != '}')
            continue;
        const std::string_view Word = text.substr(At, End + 1 - At);
        if (Word != "{name}" && Word != "{len}")
            return option + ": '" + std::string(Word) + "' is no placeholder; {name} and {len} are";
    }
    return std::nullopt;
}

std::optional<std::string> WhyTooLong(const std::string& option, std::string_view text,
                                      std::size_t most) {
    if (text.size() <= most)
        return std::nullopt;
    return option + ": at most " + std::to_string(most) + " characters, not " +
           std::to_string(text.size());
}

} // namespace

std::optional<std::string> WhyNotByteForm(std::string_view form) {
    return Parse(form, nullptr);
}

TByteForm ReadByteForm(std::string_view form) {
    TByteForm Form;
    // The reason is ignored: a form that is none gives a default TByteForm, which looks like a
    // valid one. Callers check with WhyNotByteForm first.
    Parse(form, &Form);
    return Form;
}

std::optional<std::string> WhyNotUserSpelling(const TUserSpelling& spelling) {
    // Must come before ReadByteForm below, which needs a form that parses.
    if (std::optional<std::string> Why = WhyNotByteForm(spelling.Byte))
        return Why;
    if (std::optional<std::string> Why = WhyTooLong("--line-start", spelling.LineStart, 16))
        return Why;
    if (std::optional<std::string> Why = WhyTooLong("--line-end", spelling.LineEnd, 16))
        return Why;
    const TByteForm Form = ReadByteForm(spelling.Byte);
    // Counts the widest entry, including zeros that Parse moved to the prefix: "%016X" with "," is
    // 14 zeros, two digits and the comma, 17 characters, and is refused.
    const std::size_t Entry = Form.Prefix.size() + MostDigits(Form.Digits) + Form.Suffix.size() +
                              spelling.Separator.size();
    if (Entry > 16)
        return "--byte and --separator: a byte with its separator takes at most 16 characters, "
               "not " +
               std::to_string(Entry);
    if (std::optional<std::string> Why = WhyNotPlaceholders("--before", spelling.Before))
        return Why;
    return WhyNotPlaceholders("--after", spelling.After);
}

// Looks at Before alone: a {len} in After is filled in once the lines are written and the count is
// known.
bool LengthBefore(const TUserSpelling& spelling) {
    return spelling.Before.find("{len}") != std::string::npos;
}

bool NamesData(const TUserSpelling& spelling) {
    return spelling.Before.find("{name}") != std::string::npos ||
           spelling.After.find("{name}") != std::string::npos;
}

std::optional<std::string> WhyNotReadable(const TUserSpelling& spelling) {
    // The test for empty guards back(), which has no defined result on an empty string. An empty
    // Before is fine, as the lines then begin the listing.
    if (spelling.LineEnd.empty() || spelling.LineEnd.back() != '\n')
        return std::string("reading lines back, --line-end must end with a line break");
    if (!spelling.Before.empty() && spelling.Before.back() != '\n')
        return std::string("reading lines back, --before must end with a line break");
    const TByteForm Form = ReadByteForm(spelling.Byte);
    // With "%d" and nothing between, the bytes 1, 23 and 12, 3 both read "123". A prefix or suffix
    // parts them as well as a separator does.
    if (!DigitsOfOneWidth(Form.Digits) && spelling.Separator.empty() && Form.Prefix.empty() &&
        Form.Suffix.empty())
        return "reading lines back, '" + spelling.Byte +
               "' needs a --separator: its bytes vary in width";
    return std::nullopt;
}

// Goes through text once and never looks again at what it put in, so a name that itself holds
// "{len}" stays as it is. Other braces are copied as text.
std::string WithPlaceholders(std::string_view text, std::string_view name, std::int64_t total) {
    std::string Text;
    for (std::size_t At = 0; At < text.size();) {
        if (text.substr(At).starts_with("{name}")) {
            Text += name;
            At += 6;
        } else if (text.substr(At).starts_with("{len}")) {
            Text += std::to_string(total);
            At += 5;
        } else
            Text += text[At++];
    }
    return Text;
}

} // namespace dblist
