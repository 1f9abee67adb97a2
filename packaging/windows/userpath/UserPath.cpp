#include "UserPath.h"

#include <algorithm>

namespace dblist {

namespace {

constexpr const wchar_t* Key = L"Environment";
constexpr const wchar_t* Name = L"Path";
constexpr const wchar_t* Where = L"HKCU\\Environment\\Path";

// The system's words for an error code, and the code.
std::wstring SystemText(LSTATUS code) {
    wchar_t* Text = nullptr;
    const DWORD Length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&Text), 0, nullptr);
    std::wstring Words;
    if (Text != nullptr) {
        Words.assign(Text, Length);
        ::LocalFree(Text);
    }
    while (!Words.empty() && (Words.back() == L'\n' || Words.back() == L'\r' ||
                              Words.back() == L' ' || Words.back() == L'.'))
        Words.pop_back();
    return (Words.empty() ? L"" : Words + L" ") + L"(error " + std::to_wstring(code) + L")";
}

EPathError Failure(const wchar_t* step, LSTATUS code) {
    return EPathError(std::wstring(step) + L" " + Where + L": " + SystemText(code) + L".");
}

// An open registry key, closed when it goes.
class TKey {
  public:
    TKey() = default;
    TKey(const TKey&) = delete;
    TKey& operator=(const TKey&) = delete;
    ~TKey() {
        if (Handle != nullptr)
            ::RegCloseKey(Handle);
    }
    HKEY* operator&() { return &Handle; }
    operator HKEY() const { return Handle; }

  private:
    HKEY Handle = nullptr;
};

// The value's type and data; nothing when there is no such value. Read
// again should it grow between asking its size and reading it.
std::optional<std::pair<DWORD, std::vector<BYTE>>> ReadValue(HKEY key) {
    for (;;) {
        DWORD Type = 0, Size = 0;
        LSTATUS Status = ::RegQueryValueExW(key, Name, nullptr, &Type, nullptr, &Size);
        if (Status == ERROR_FILE_NOT_FOUND)
            return std::nullopt;
        if (Status != ERROR_SUCCESS)
            throw Failure(L"Cannot read", Status);
        std::vector<BYTE> Data(Size + 1);
        Status = ::RegQueryValueExW(key, Name, nullptr, &Type, Data.data(), &Size);
        if (Status == ERROR_MORE_DATA)
            continue;
        if (Status == ERROR_FILE_NOT_FOUND)
            return std::nullopt;
        if (Status != ERROR_SUCCESS)
            throw Failure(L"Cannot read", Status);
        Data.resize(Size);
        return std::pair{Type, std::move(Data)};
    }
}

} // namespace

TPathValue PathValueOf(DWORD type, const std::vector<BYTE>& data) {
    std::wstring Units(data.size() / sizeof(wchar_t), L'\0');
    std::copy_n(data.begin(), Units.size() * sizeof(wchar_t),
                reinterpret_cast<BYTE*>(Units.data()));
    Units.resize(std::min(Units.find(L'\0'), Units.size()));
    const auto TextBytes = static_cast<std::ptrdiff_t>(Units.size() * sizeof(wchar_t));
    return {type, std::move(Units), std::vector<BYTE>(data.begin() + TextBytes, data.end())};
}

std::vector<BYTE> DataOf(const TPathValue& value) {
    const auto* Text = reinterpret_cast<const BYTE*>(value.Text.data());
    std::vector<BYTE> Data(Text, Text + value.Text.size() * sizeof(wchar_t));
    Data.insert(Data.end(), value.Rest.begin(), value.Rest.end());
    return Data;
}

std::optional<TPathValue> ReadUserPath() {
    TKey Environment;
    const LSTATUS Status =
        ::RegOpenKeyExW(HKEY_CURRENT_USER, Key, 0, KEY_QUERY_VALUE, &Environment);
    if (Status == ERROR_FILE_NOT_FOUND)
        return std::nullopt;
    if (Status != ERROR_SUCCESS)
        throw Failure(L"Cannot read", Status);
    const auto Value = ReadValue(Environment);
    if (!Value)
        return std::nullopt;
    if (Value->first != REG_SZ && Value->first != REG_EXPAND_SZ)
        throw EPathError(std::wstring(Where) + L" is not text (registry type " +
                         std::to_wstring(Value->first) + L"); it is left as it is.");
    return PathValueOf(Value->first, Value->second);
}

void WriteUserPath(const TPathValue& value) {
    TKey Environment;
    LSTATUS Status = ::RegCreateKeyExW(HKEY_CURRENT_USER, Key, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                       KEY_SET_VALUE, nullptr, &Environment, nullptr);
    if (Status != ERROR_SUCCESS)
        throw Failure(L"Cannot write", Status);
    const std::vector<BYTE> Data = DataOf(value);
    Status = ::RegSetValueExW(Environment, Name, 0, value.Type, Data.data(),
                              static_cast<DWORD>(Data.size()));
    if (Status != ERROR_SUCCESS)
        throw Failure(L"Cannot write", Status);
}

void DeleteUserPath() {
    TKey Environment;
    LSTATUS Status = ::RegOpenKeyExW(HKEY_CURRENT_USER, Key, 0, KEY_SET_VALUE, &Environment);
    if (Status == ERROR_SUCCESS)
        Status = ::RegDeleteValueW(Environment, Name);
    if (Status != ERROR_SUCCESS && Status != ERROR_FILE_NOT_FOUND)
        throw Failure(L"Cannot delete", Status);
}

void AnnounceEnvironmentChange() {
    DWORD_PTR Answer = 0;
    ::SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                          reinterpret_cast<LPARAM>(L"Environment"), SMTO_ABORTIFHUNG, 5000,
                          &Answer);
}

} // namespace dblist
