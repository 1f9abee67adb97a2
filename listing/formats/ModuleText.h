// What the module formats (NASM, MASM, GNU as) say alike.
#pragma once

#include "OutputFormat.h"

#include <cstddef>
#include <string>

namespace dblist {

// The declarations a C or C++ program reads the data through:
// "extern const unsigned char logo[]; extern const unsigned int logo_len;",
// the length's type that of a wide one where the inputs make it so (for
// standard input, of unknown size, the narrow one unless asked).
std::string CDeclarations(const std::string& name, const TFormatChoice& choice, std::int64_t total);

// The alignment of a module's section: the data's, and at least the 4 that
// the length after the data needs.
std::size_t ModuleSectionAlignment(const TFormatChoice& choice);

} // namespace dblist
