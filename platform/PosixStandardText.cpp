#include "StandardText.h"

namespace dblist {

// Through the C library: the C++ streams' set-up alone would take longer
// than converting a small file.
void WriteStandardText(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

// A terminal here reads UTF-8 as it is.
bool WriteConsoleText(std::FILE*, std::string_view) {
    return false;
}

std::string StandardTextBytes(std::string_view text) {
    return std::string(text);
}

} // namespace dblist
