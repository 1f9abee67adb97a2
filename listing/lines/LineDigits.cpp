#include "LineDigits.h"

namespace dblist {

std::string ByteDigitsText(std::uint8_t value, TLineDigits digits, bool upperCase) {
    const unsigned Base = digits == TLineDigits::Hex || digits == TLineDigits::ShortHex       ? 16
                          : digits == TLineDigits::Octal || digits == TLineDigits::ShortOctal ? 8
                                                                                              : 10;
    const char* const Symbols = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string Text;
    for (unsigned Rest = value; Rest != 0 || Text.empty(); Rest /= Base)
        Text.insert(Text.begin(), Symbols[Rest % Base]);
    if (DigitsOfOneWidth(digits))
        Text.insert(0, MostDigits(digits) - Text.size(), '0');
    return Text;
}

} // namespace dblist
