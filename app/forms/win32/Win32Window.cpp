// The backend's windows: their classes, what ties a window to its control,
// and the thread's one message loop.
#include "Win32Forms.h"

#include <commctrl.h>

#include <optional>

namespace dblist {

namespace {

const wchar_t ParkingClass[] = L"dblist.Parking";

void RegisterClass(const wchar_t* name, WNDPROC procedure, HBRUSH background) {
    WNDCLASSEXW Class{};
    Class.cbSize = sizeof Class;
    Class.style = CS_HREDRAW | CS_VREDRAW;
    Class.lpfnWndProc = procedure;
    Class.hInstance = Instance();
    Class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    Class.hbrBackground = background;
    Class.lpszClassName = name;
    ::RegisterClassExW(&Class);
}

// Hands a message to its window: keyboard navigation (Tab, Enter, Esc)
// first for the windows that have it, the window procedure for the rest.
void DispatchQueued(MSG& message) {
    if (message.hwnd != nullptr) {
        HWND Root = ::GetAncestor(message.hwnd, GA_ROOT);
        if (Root != nullptr && ::GetPropW(Root, NavigatesProperty) != nullptr &&
            ::IsDialogMessageW(Root, &message))
            return;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
}

} // namespace

void RegisterClasses() {
    static const bool Registered = [] {
        INITCOMMONCONTROLSEX Controls{sizeof Controls,
                                      ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
        ::InitCommonControlsEx(&Controls);
        const auto Face = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        RegisterClass(FormClass, FormProcedure, Face);
        RegisterClass(ParkingClass, ::DefWindowProcW, Face);
        RegisterClass(ProgressClass, ProgressProcedure, Face);
        return true;
    }();
    (void)Registered;
}

HWND ParkingWindow() {
    static HWND Window = nullptr;
    if (Window == nullptr) {
        RegisterClasses();
        Window = ::CreateWindowExW(0, ParkingClass, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr,
                                   nullptr, Instance(), nullptr);
    }
    return Window;
}

HINSTANCE Instance() {
    return ::GetModuleHandleW(nullptr);
}

std::wstring TextOf(HWND window) {
    std::wstring Text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    Text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(window, Text.data(), static_cast<int>(Text.size()))));
    return Text;
}

TControl* ControlOf(HWND window) {
    return static_cast<TControl*>(::GetPropW(window, ControlProperty));
}

TNativeControl* NativeOf(HWND window) {
    TControl* Control = window != nullptr ? ControlOf(window) : nullptr;
    return Control != nullptr ? &Control->Native() : nullptr;
}

TNativeForm* FormOf(HWND window) {
    HWND Root = window != nullptr ? ::GetAncestor(window, GA_ROOT) : nullptr;
    return Root != nullptr ? static_cast<TNativeForm*>(::GetPropW(Root, FormProperty)) : nullptr;
}

int RunMessageLoop(const std::function<bool()>& done) {
    std::optional<int> QuitCode;
    MSG Message;
    while (!done || !done()) {
        const BOOL Got = ::GetMessageW(&Message, nullptr, 0, 0);
        if (Got == 0) {
            QuitCode = static_cast<int>(Message.wParam);
            if (!done)
                break;
        } else if (Got > 0) {
            DispatchQueued(Message);
        }
    }
    if (done && QuitCode)
        ::PostQuitMessage(*QuitCode);
    return QuitCode.value_or(0);
}

} // namespace dblist
