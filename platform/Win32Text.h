// Conversions between the UTF-8 the program keeps and the UTF-16 and ANSI
// code page of the Windows API.
#pragma once

#include <string>

namespace dblist {

std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);

} // namespace dblist
