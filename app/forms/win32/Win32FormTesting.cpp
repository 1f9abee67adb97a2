// Simulated user input on the Win32 backend: mouse and keyboard messages
// posted to the thread's queue, where the program's loops take them as they
// take the real ones; nothing reaches a window that real input could not.
#include "FormTesting.h"
#include "Win32Forms.h"

#include "Win32Text.h"

#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace dblist {

namespace {

// Posted to the marker window, so that DrainQueue knows when the window
// procedures have seen everything posted before it.
const wchar_t MarkerClass[] = L"dblist.Marker";
const UINT MarkerMessage = WM_APP + 1;
WPARAM MarkersPosted = 0, MarkersSeen = 0;

LRESULT CALLBACK MarkerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == MarkerMessage) {
        MarkersSeen = std::max(MarkersSeen, wParam);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

HWND MarkerWindow() {
    static const HWND Window = [] {
        WNDCLASSEXW Class{};
        Class.cbSize = sizeof Class;
        Class.lpfnWndProc = MarkerProcedure;
        Class.hInstance = Instance();
        Class.lpszClassName = MarkerClass;
        ::RegisterClassExW(&Class);
        return ::CreateWindowExW(0, MarkerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 Instance(), nullptr);
    }();
    return Window;
}

// Lets the thread handle what is queued and what arrives until the window
// procedures have seen everything posted before this call.
void DrainQueue() {
    const WPARAM Marker = ++MarkersPosted;
    ::PostMessageW(MarkerWindow(), MarkerMessage, Marker, 0);
    RunMessageLoop([Marker] { return MarkersSeen >= Marker; });
}

// The window and every window it lies in are shown and enabled: real input
// reaches nothing else.
bool TakesInput(HWND window) {
    const HWND Root = ::GetAncestor(window, GA_ROOT);
    for (HWND At = window;; At = ::GetAncestor(At, GA_PARENT)) {
        if (At == nullptr || !::IsWindowVisible(At) || !::IsWindowEnabled(At))
            return false;
        if (At == Root)
            return true;
    }
}

// Presses and releases the left mouse button over the middle of window, as
// a user's click arrives.
void ClickLikeAUser(HWND window) {
    if (!TakesInput(window))
        return;
    RECT Client;
    ::GetClientRect(window, &Client);
    const LPARAM Middle = MAKELPARAM(Client.right / 2, Client.bottom / 2);
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, Middle);
    ::PostMessageW(window, WM_LBUTTONUP, 0, Middle);
    DrainQueue();
}

TScreenRect Rect(const RECT& rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

} // namespace

void ShowAndActivate(TForm& form) {
    HWND Window = WindowOf(form);
    form.Show();
    ::SetForegroundWindow(Window);
    ::SetActiveWindow(Window);
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (::GetActiveWindow() != Window || !::IsWindowVisible(Window)) {
        if (std::chrono::steady_clock::now() > Deadline)
            throw std::runtime_error("the form did not become active");
        ProcessEventsFor(std::chrono::milliseconds(10));
    }
    DrainQueue();
}

// A timer of the thread's own wakes the loop when the time is up.
void ProcessEventsFor(std::chrono::milliseconds time) {
    const auto Deadline = std::chrono::steady_clock::now() + time;
    const auto Milliseconds = static_cast<UINT>(
        std::clamp<std::chrono::milliseconds::rep>(time.count(), 1, USER_TIMER_MAXIMUM));
    const UINT_PTR Timer = ::SetTimer(nullptr, 0, Milliseconds, nullptr);
    RunMessageLoop([Deadline] { return std::chrono::steady_clock::now() >= Deadline; });
    ::KillTimer(nullptr, Timer);
}

void ClickWithMouse(TControl& control) {
    ClickLikeAUser(WindowOf(control));
}

void PressTab() {
    HWND Target = ::GetFocus();
    if (Target == nullptr)
        throw std::runtime_error("no control has the focus");
    const UINT Scan = ::MapVirtualKeyW(VK_TAB, MAPVK_VK_TO_VSC);
    ::PostMessageW(Target, WM_KEYDOWN, VK_TAB, static_cast<LPARAM>(1 | (Scan << 16)));
    ::PostMessageW(Target, WM_KEYUP, VK_TAB,
                   static_cast<LPARAM>(1 | (Scan << 16) | (1u << 30) | (1u << 31)));
    DrainQueue();
}

void TProgressView::ClickCancel() {
    ClickLikeAUser(CancelButton().Window);
}

bool HasFocus(const TControl& control) {
    return ::GetFocus() == WindowOf(control);
}

bool AskToClose(TForm& form) {
    HWND Window = WindowOf(form);
    // The close box of a window that takes no input cannot be clicked.
    if (!TakesInput(Window))
        return false;
    ::PostMessageW(Window, WM_SYSCOMMAND, SC_CLOSE, 0);
    DrainQueue();
    return !::IsWindowVisible(Window);
}

bool IsVisible(const TControl& control) {
    return ::IsWindowVisible(WindowOf(control)) != FALSE;
}

void ResizeForm(TForm& form, int width, int height) {
    ::SetWindowPos(WindowOf(form), nullptr, 0, 0, width, height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    DrainQueue();
}

TScrollBars ScrollBarsOf(const TForm& form) {
    const LONG_PTR Style = ::GetWindowLongPtrW(WindowOf(form), GWL_STYLE);
    return {(Style & WS_HSCROLL) != 0, (Style & WS_VSCROLL) != 0};
}

bool DropFiles(TForm& form, const std::vector<std::string>& paths) {
    HWND Window = WindowOf(form);
    // The shell drops only on a window that takes files and input.
    if (paths.empty() || !TakesInput(Window) ||
        (::GetWindowLongPtrW(Window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) == 0)
        return false;
    std::wstring Names;
    for (const std::string& Path : paths)
        Names += WideFromUtf8(Path) + L'\0';
    Names += L'\0';
    const std::size_t Bytes = sizeof(DROPFILES) + Names.size() * sizeof(wchar_t);
    HGLOBAL Memory = ::GlobalAlloc(GHND, Bytes);
    if (Memory == nullptr)
        throw std::runtime_error("out of memory for a drop");
    auto* Drop = static_cast<DROPFILES*>(::GlobalLock(Memory));
    Drop->pFiles = sizeof(DROPFILES);
    RECT Client;
    ::GetClientRect(Window, &Client);
    Drop->pt = {Client.right / 2, Client.bottom / 2};
    Drop->fNC = FALSE;
    Drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(Drop) + sizeof(DROPFILES), Names.data(),
                Names.size() * sizeof(wchar_t));
    ::GlobalUnlock(Memory);
    // The form frees it with DragFinish.
    if (!::PostMessageW(Window, WM_DROPFILES, reinterpret_cast<WPARAM>(Memory), 0)) {
        ::GlobalFree(Memory);
        return false;
    }
    DrainQueue();
    return true;
}

std::string ShownText(const TLabel& label) {
    return Utf8FromWide(TextOf(WindowOf(label)));
}

// The mouse resting on the label's middle: the tool of the window the
// system finds there.
std::string ToolTipOf(const TLabel& label) {
    HWND Window = WindowOf(label);
    const TNativeForm* Form = FormOf(Window);
    if (Form == nullptr || Form->ToolTip == nullptr)
        return "";
    RECT Bounds;
    ::GetWindowRect(Window, &Bounds);
    const POINT Middle{(Bounds.left + Bounds.right) / 2, (Bounds.top + Bounds.bottom) / 2};
    TTTOOLINFOW Tool = ToolOf(*Form, ::WindowFromPoint(Middle));
    if (!::SendMessageW(Form->ToolTip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&Tool)))
        return "";
    std::wstring Text(std::size_t{1} << 15, L'\0');
    Tool.lpszText = Text.data();
    ::SendMessageW(Form->ToolTip, TTM_GETTEXTW, Text.size(), reinterpret_cast<LPARAM>(&Tool));
    return Utf8FromWide(Text.c_str());
}

// As the label draws its text: how far its ink reaches.
int TextWidth(const TControl& control, const std::string& text) {
    return DrawnWidth(WindowOf(control), text);
}

int LineHeight(const TControl& control) {
    HWND Window = WindowOf(control);
    const HDC Dc = ::GetDC(Window);
    const auto Font = reinterpret_cast<HGDIOBJ>(::SendMessageW(Window, WM_GETFONT, 0, 0));
    const HGDIOBJ Old = ::SelectObject(Dc, Font != nullptr ? Font : ::GetStockObject(SYSTEM_FONT));
    TEXTMETRICW Metrics{};
    ::GetTextMetricsW(Dc, &Metrics);
    ::SelectObject(Dc, Old);
    ::ReleaseDC(Window, Dc);
    return Metrics.tmHeight;
}

TScreenRect ScreenBounds(const TControl& control) {
    RECT Bounds;
    ::GetWindowRect(WindowOf(control), &Bounds);
    return Rect(Bounds);
}

TScreenRect ClientScreenBounds(const TControl& control) {
    HWND Window = WindowOf(control);
    RECT Client;
    ::GetClientRect(Window, &Client);
    POINT Origin{0, 0};
    ::ClientToScreen(Window, &Origin);
    // A form's controls count from where its scrolled client area starts.
    if (const auto* Form = dynamic_cast<const TForm*>(&control)) {
        const POINT Scroll = NativeFormOf(*Form).Scroll;
        Origin.x -= Scroll.x;
        Origin.y -= Scroll.y;
    }
    return {Origin.x, Origin.y, Client.right, Client.bottom};
}

} // namespace dblist
