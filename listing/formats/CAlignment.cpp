/*
 * Builds a preprocessor chain that leaves the choice of alignment spelling to whichever compiler
 * later reads the listing.
 */
#include "CAlignment.h"

namespace dblist {

std::string CAlignedAs(std::size_t alignment) {
    if (alignment == 0)
        return std::string();
    const std::string Bytes = std::to_string(alignment);
    // Order matters: the standard spellings are tried before the extensions. MSVC reports
    // __cplusplus as 199711L by default, so its C++ falls through to __declspec.
    const std::string Lines[] = {
        "#if defined(__cplusplus) && __cplusplus >= 201103L",
        "alignas(" + Bytes + ")",
        "#elif !defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L",
        "_Alignas(" + Bytes + ")",
        "#elif defined(__GNUC__)",
        "__attribute__((aligned(" + Bytes + ")))",
        "#elif defined(_MSC_VER)",
        "__declspec(align(" + Bytes + "))",
        "#else",
        "#error \"the data is to be aligned to " + Bytes +
            " bytes: this compiler takes an alignment from C11 or C++11 on\"",
        "#endif",
    };
    std::string Text;
    for (const std::string& Line : Lines)
        Text += Line + "\n";
    return Text;
}

} // namespace dblist
