// Listens as Explorer does for word that the environment changed: a hidden
// top-level window, which broadcasts reach. Prints "listening" once the
// window is there, and exits with 0 when WM_SETTINGCHANGE comes for
// "Environment", or with 1 after a minute without it.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

constexpr UINT_PTR GiveUp = 1;

LRESULT CALLBACK Listen(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTINGCHANGE && lParam != 0 &&
        std::wcscmp(reinterpret_cast<const wchar_t*>(lParam), L"Environment") == 0) {
        ::PostQuitMessage(0);
        return 0;
    }
    if (message == WM_TIMER && wParam == GiveUp) {
        ::PostQuitMessage(1);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int main() {
    WNDCLASSW Class{};
    Class.lpfnWndProc = Listen;
    Class.hInstance = ::GetModuleHandleW(nullptr);
    Class.lpszClassName = L"SettingChangeListener";
    if (::RegisterClassW(&Class) == 0)
        return 2;
    const HWND Window = ::CreateWindowW(Class.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 0, 0,
                                        nullptr, nullptr, Class.hInstance, nullptr);
    if (Window == nullptr)
        return 2;
    ::SetTimer(Window, GiveUp, 60000, nullptr);
    std::puts("listening");
    std::fflush(stdout);
    MSG Message;
    while (::GetMessageW(&Message, nullptr, 0, 0) > 0)
        ::DispatchMessageW(&Message);
    return static_cast<int>(Message.wParam);
}
