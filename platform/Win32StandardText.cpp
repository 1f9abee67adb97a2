#include "StandardText.h"
#include "Win32Text.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace dblist {

// A console reads bytes in its own code page, so it is given UTF-16.
bool WriteConsoleText(std::FILE* stream, std::string_view text) {
    std::fflush(stream);
    const HANDLE Handle = ::GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD Mode = 0;
    if (!::GetConsoleMode(Handle, &Mode))
        return false;
    const std::wstring Wide = WideFromUtf8(std::string(text));
    for (std::size_t Done = 0; Done < Wide.size();) {
        DWORD Written = 0;
        const auto Want = static_cast<DWORD>(std::min<std::size_t>(Wide.size() - Done, 1u << 14));
        if (!::WriteConsoleW(Handle, Wide.data() + Done, Want, &Written, nullptr) || Written == 0)
            break;
        Done += Written;
    }
    return true;
}

// Anything but a console gets the bytes through the C library, whose text
// mode ends lines in CR LF.
void WriteStandardText(std::FILE* stream, std::string_view text) {
    if (WriteConsoleText(stream, text))
        return;
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

std::string StandardTextBytes(std::string_view text) {
    std::string Bytes;
    Bytes.reserve(text.size() + text.size() / 32);
    for (const char Char : text) {
        if (Char == '\n')
            Bytes += '\r';
        Bytes += Char;
    }
    return Bytes;
}

} // namespace dblist
