// The program: its title, its icon and its message loop.
#include "Win32Forms.h"

#include "Win32Text.h"

namespace dblist {

namespace {

// The main form while TApplication::Run runs.
HWND RunningMainWindow = nullptr;
HICON BigIcon = nullptr, SmallIcon = nullptr;
HHOOK IconHook = nullptr;

// Every window of the thread that becomes active without an icon of its
// own gets the program's: the progress window, the message boxes and the
// file dialogs too, which the system makes.
LRESULT CALLBACK MarkActivatedWindow(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        const auto Window = reinterpret_cast<HWND>(wParam);
        if (::SendMessageW(Window, WM_GETICON, ICON_SMALL, 0) == 0)
            ShowProgramIcon(Window);
    }
    return ::CallNextHookEx(IconHook, code, wParam, lParam);
}

std::wstring ExecutablePath() {
    std::wstring Path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD Length =
            ::GetModuleFileNameW(nullptr, Path.data(), static_cast<DWORD>(Path.size()));
        if (Length < Path.size()) {
            Path.resize(Length);
            return Path;
        }
        Path.resize(Path.size() * 2);
    }
}

} // namespace

bool IsRunningMainForm(HWND window) {
    return window != nullptr && window == RunningMainWindow;
}

void ShowProgramIcon(HWND window) {
    if (BigIcon != nullptr)
        ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(BigIcon));
    if (SmallIcon != nullptr)
        ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(SmallIcon));
}

TApplication::TApplication(int&, char**) : Native(std::make_unique<TNativeApplication>()) {
    RegisterClasses();
    ApplicationTitle = ApplicationTitleFor(Utf8FromWide(ExecutablePath()));
    Application = this;
}

TApplication::~TApplication() {
    MainForm.reset();
    if (IconHook != nullptr && ::UnhookWindowsHookEx(IconHook))
        IconHook = nullptr;
    if (Application == this)
        Application = nullptr;
}

void TApplication::SetIcon(const std::string& name) {
    const std::wstring Name = WideFromUtf8(name);
    const auto Load = [&](int width, int height) {
        return static_cast<HICON>(::LoadImageW(Instance(), Name.c_str(), IMAGE_ICON,
                                               ::GetSystemMetrics(width),
                                               ::GetSystemMetrics(height), LR_DEFAULTCOLOR));
    };
    BigIcon = Load(SM_CXICON, SM_CYICON);
    SmallIcon = Load(SM_CXSMICON, SM_CYSMICON);
    if (IconHook == nullptr)
        IconHook =
            ::SetWindowsHookExW(WH_CBT, MarkActivatedWindow, nullptr, ::GetCurrentThreadId());
}

int TApplication::Run() {
    MainForm->Show();
    RunningMainWindow = WindowOf(*MainForm);
    const int ExitCode = RunMessageLoop();
    RunningMainWindow = nullptr;
    return ExitCode;
}

} // namespace dblist
