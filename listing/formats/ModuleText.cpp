#include "ModuleText.h"

#include <algorithm>

namespace dblist {

std::string CDeclarations(const std::string& name) {
    return "extern const unsigned char " + name + "[]; extern const unsigned int " + name + "_len;";
}

std::size_t ModuleSectionAlignment(const TFormatChoice& choice) {
    return std::max<std::size_t>(choice.AlignmentOrDefault(), 4);
}

} // namespace dblist
