/*
 * Holds the C declarations and section alignment that the assembler modules share.
 */
#include "ModuleText.h"

#include "DataLayout.h"

#include <algorithm>

namespace dblist {

std::string CDeclarations(const std::string& name, const TFormatChoice& choice,
                          std::int64_t total) {
    return "extern const unsigned char " + name + "[]; extern const " +
           LengthType(WideLength(choice, total)) + " " + name + "_len;";
}

std::size_t ModuleSectionAlignment(const TFormatChoice& choice) {
    // A data alignment of 1 gives 4, while 16 stays 16.
    return std::max<std::size_t>(choice.AlignmentOrDefault(), 4);
}

} // namespace dblist
