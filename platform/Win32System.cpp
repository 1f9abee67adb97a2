#include "System.h"
#include "Win32Text.h"

#include <windows.h>

#include <shellapi.h>

namespace dblist {

std::wstring WideFromUtf8(const std::string& text) {
    if (text.empty())
        return {};
    const int Size =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring Wide(static_cast<std::size_t>(Size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), Wide.data(),
                          Size);
    return Wide;
}

namespace {

std::string NarrowFromWide(UINT codePage, const std::wstring& text) {
    if (text.empty())
        return {};
    const int Size = ::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string Narrow(static_cast<std::size_t>(Size), '\0');
    ::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), Narrow.data(),
                          Size, nullptr, nullptr);
    return Narrow;
}

} // namespace

std::string Utf8FromWide(const std::wstring& text) {
    return NarrowFromWide(CP_UTF8, text);
}

std::vector<std::string> CommandLineArguments(int, char**) {
    int Count = 0;
    LPWSTR* Words = ::CommandLineToArgvW(::GetCommandLineW(), &Count);
    std::vector<std::string> Arguments;
    for (int At = 1; At < Count; ++At)
        Arguments.push_back(Utf8FromWide(Words[At]));
    ::LocalFree(Words);
    return Arguments;
}

std::optional<std::string> EnvironmentVariable(const char* name) {
    const std::wstring Name = WideFromUtf8(name);
    const DWORD Size = ::GetEnvironmentVariableW(Name.c_str(), nullptr, 0);
    if (Size == 0)
        return std::nullopt;
    std::wstring Value(Size, L'\0');
    Value.resize(::GetEnvironmentVariableW(Name.c_str(), Value.data(), Size));
    return Utf8FromWide(Value);
}

bool StandardErrorIsTerminal() {
    DWORD Mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &Mode) != 0;
}

void GuardStandardStreams() {}

std::string SystemText(const std::string& text) {
    return NarrowFromWide(CP_ACP, WideFromUtf8(text));
}

} // namespace dblist
