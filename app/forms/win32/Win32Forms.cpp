// The form layer over the plain Windows API: user32 windows and controls,
// comctl32's progress bar, comdlg32's file dialogs and shell32's drops.
#include "Win32Forms.h"

#include "FormTesting.h"
#include "FormsBackend.h"
#include "Win32Text.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <exception>
#include <set>
#include <stdexcept>
#include <thread>

namespace dblist {

namespace {

const wchar_t FormClass[] = L"dblist.Form";
const wchar_t ParkingClass[] = L"dblist.Parking";
const wchar_t ProgressClass[] = L"dblist.Progress";
const wchar_t MarkerClass[] = L"dblist.Marker";
// The control a window stands for, and the windows whose keyboard
// navigation (Tab, Enter, Esc) the backend's loops handle.
const wchar_t ControlProperty[] = L"dblist.Control";
const wchar_t NavigatesProperty[] = L"dblist.Navigates";

// Child controls get numbers of their own, above IDOK and IDCANCEL, so that
// a command's number never reads as the keyboard's Enter or Esc.
int NextControlId = 100;

// The main form while TApplication::Run runs: closing it ends the loop.
HWND RunningMainWindow = nullptr;
HICON BigIcon = nullptr, SmallIcon = nullptr;

HINSTANCE Instance() {
    return ::GetModuleHandleW(nullptr);
}

int Scaled(int pixels, UINT dpi) {
    return ::MulDiv(pixels, static_cast<int>(dpi), 96);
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

// The form a window lies in, or null.
TNativeControl* FormNativeOf(HWND window) {
    TNativeControl* Native = window != nullptr ? NativeOf(::GetAncestor(window, GA_ROOT)) : nullptr;
    return Native != nullptr && Native->IsForm ? Native : nullptr;
}

// The DPI a window is shown at: the monitor's where the system tells it
// (Windows 10 and later), the system's otherwise.
UINT SystemDpiFor(HWND window) {
    using TGetDpiForWindow = UINT(WINAPI*)(HWND);
    static const auto GetDpi = reinterpret_cast<TGetDpiForWindow>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"user32"), "GetDpiForWindow")));
    if (GetDpi != nullptr && window != nullptr) {
        if (const UINT Dpi = GetDpi(window); Dpi != 0)
            return Dpi;
    }
    const HDC Screen = ::GetDC(nullptr);
    const int Dpi = ::GetDeviceCaps(Screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, Screen);
    return Dpi > 0 ? static_cast<UINT>(Dpi) : 96;
}

// The system's dialog font at 8 points, in any script: the captions are
// Chinese whatever the system's code page.
HFONT NewFormFont(UINT dpi) {
    return ::CreateFontW(-::MulDiv(8, static_cast<int>(dpi), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                         FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Shell Dlg");
}

// Runs the layer's code from a window procedure: nothing may leave it into
// the system's code, whatever is thrown.
template <typename TAction>
void Guarded(TAction&& action) {
    try {
        action();
    } catch (const std::exception& Error) {
        if (Application != nullptr)
            Application->ShowException(Error);
    } catch (...) {
        if (Application != nullptr)
            Application->ShowException(std::runtime_error("Unexpected failure"));
    }
}

// ---- commands from controls ---------------------------------------------------

struct TIdSearch {
    int Id;
    HWND Found;
};

BOOL CALLBACK MatchId(HWND child, LPARAM data) {
    auto* Search = reinterpret_cast<TIdSearch*>(data);
    if (::GetDlgCtrlID(child) != Search->Id)
        return TRUE;
    Search->Found = child;
    return FALSE;
}

HWND FindById(HWND root, int id) {
    TIdSearch Search{id, nullptr};
    ::EnumChildWindows(root, MatchId, reinterpret_cast<LPARAM>(&Search));
    return Search.Found;
}

// A control's notification, arriving at its parent (the form or a group
// box), or a command from the keyboard (Enter), which names the control by
// its number only.
void HandleCommand(HWND parent, WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) != BN_CLICKED)
        return;
    HWND Control = reinterpret_cast<HWND>(lParam);
    if (Control == nullptr)
        Control = FindById(::GetAncestor(parent, GA_ROOT), LOWORD(wParam));
    auto* Button = Control != nullptr ? dynamic_cast<TButton*>(ControlOf(Control)) : nullptr;
    if (Button != nullptr && Button->OnClick && Application != nullptr)
        Application->HandleEvent([Button] { Button->OnClick(Button); });
}

// Every control's window procedure: commands from the controls a group box
// holds go where the form's go; the rest is the standard control's.
LRESULT CALLBACK ControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TNativeControl* Native = NativeOf(window);
    const WNDPROC Standard = Native != nullptr ? Native->StandardProcedure : nullptr;
    if (Native == nullptr || Standard == nullptr)
        return ::DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_COMMAND:
        Guarded([&] { HandleCommand(window, wParam, lParam); });
        return 0;
    case WM_NCDESTROY: {
        ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Standard));
        ::RemovePropW(window, ControlProperty);
        Native->Window = nullptr;
        return ::CallWindowProcW(Standard, window, message, wParam, lParam);
    }
    default:
        return ::CallWindowProcW(Standard, window, message, wParam, lParam);
    }
}

// ---- scrolling ----------------------------------------------------------------

void ScrollTo(HWND form, TNativeControl& native, POINT to) {
    const int Dx = native.Scroll.x - to.x, Dy = native.Scroll.y - to.y;
    native.Scroll = to;
    if (Dx != 0 || Dy != 0)
        ::ScrollWindowEx(form, Dx, Dy, nullptr, nullptr, nullptr, nullptr,
                         SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

// Shows a scroll bar for each direction in which the client area is smaller
// than the controls, and keeps the scroll position within the new range.
void UpdateScrollBars(HWND form, TNativeControl& native) {
    if (native.UpdatingScrollBars)
        return;
    native.UpdatingScrollBars = true;
    // Showing one bar narrows the client area, which may call for the other.
    for (int Round = 0; Round < 2; ++Round) {
        RECT Client;
        ::GetClientRect(form, &Client);
        const int Extent[] = {Scaled(native.Extent96.cx, native.Dpi),
                              Scaled(native.Extent96.cy, native.Dpi)};
        const int Page[] = {Client.right, Client.bottom};
        POINT To = native.Scroll;
        for (int Bar : {SB_HORZ, SB_VERT}) {
            SCROLLINFO Info{};
            Info.cbSize = sizeof Info;
            Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            Info.nMin = 0;
            Info.nMax = std::max(Extent[Bar] - 1, 0);
            Info.nPage = static_cast<UINT>(std::max(Page[Bar], 0));
            Info.nPos = Bar == SB_HORZ ? native.Scroll.x : native.Scroll.y;
            ::SetScrollInfo(form, Bar, &Info, TRUE);
            Info.fMask = SIF_POS;
            ::GetScrollInfo(form, Bar, &Info);
            (Bar == SB_HORZ ? To.x : To.y) = Info.nPos;
        }
        ScrollTo(form, native, To);
    }
    native.UpdatingScrollBars = false;
}

void HandleScroll(HWND form, TNativeControl& native, int bar, WORD request) {
    SCROLLINFO Info{};
    Info.cbSize = sizeof Info;
    Info.fMask = SIF_ALL;
    ::GetScrollInfo(form, bar, &Info);
    const int Line = Scaled(16, native.Dpi);
    int Position = Info.nPos;
    switch (request) {
    case SB_LINEUP:
        Position -= Line;
        break;
    case SB_LINEDOWN:
        Position += Line;
        break;
    case SB_PAGEUP:
        Position -= static_cast<int>(Info.nPage);
        break;
    case SB_PAGEDOWN:
        Position += static_cast<int>(Info.nPage);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        Position = Info.nTrackPos;
        break;
    case SB_TOP:
        Position = Info.nMin;
        break;
    case SB_BOTTOM:
        Position = Info.nMax;
        break;
    default:
        return;
    }
    Info.fMask = SIF_POS;
    Info.nPos = Position;
    ::SetScrollInfo(form, bar, &Info, TRUE);
    ::GetScrollInfo(form, bar, &Info);
    POINT To = native.Scroll;
    (bar == SB_HORZ ? To.x : To.y) = Info.nPos;
    ScrollTo(form, native, To);
}

// ---- placing ------------------------------------------------------------------

// Places a control from its bounds at 96 dpi: scaled to the form's DPI and,
// directly on the form, shifted by how far the form is scrolled.
void PlaceNative(TNativeControl& native) {
    HWND Window = native.Window;
    if (Window == nullptr || !native.Placed)
        return;
    TNativeControl* Form = FormNativeOf(Window);
    const UINT Dpi = Form != nullptr ? Form->Dpi : 96;
    POINT Shift{};
    if (Form != nullptr && ::GetAncestor(Window, GA_PARENT) == Form->Window)
        Shift = Form->Scroll;
    const RECT& B = native.Bounds96;
    ::MoveWindow(Window, Scaled(B.left, Dpi) - Shift.x, Scaled(B.top, Dpi) - Shift.y,
                 Scaled(B.right - B.left, Dpi), Scaled(B.bottom - B.top, Dpi), TRUE);
    if (Form != nullptr && Form->Font != nullptr)
        ::SendMessageW(Window, WM_SETFONT, reinterpret_cast<WPARAM>(Form->Font), TRUE);
}

BOOL CALLBACK PlaceAgain(HWND child, LPARAM) {
    if (TNativeControl* Child = NativeOf(child))
        PlaceNative(*Child);
    return TRUE;
}

// The form moved to a monitor of another DPI: a new font, every control
// placed anew, the window at the size the system suggests.
void ChangeDpi(HWND form, TNativeControl& native, UINT dpi, const RECT& suggested) {
    native.Dpi = dpi;
    const HFONT Old = native.Font;
    native.Font = NewFormFont(dpi);
    ScrollTo(form, native, {0, 0});
    ::EnumChildWindows(form, PlaceAgain, 0);
    if (Old != nullptr)
        ::DeleteObject(Old);
    ::SetWindowPos(form, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateScrollBars(form, native);
}

// ---- the form's window --------------------------------------------------------

void HandleDrop(HWND window, TNativeControl& native, HDROP drop) {
    std::vector<std::string> Paths;
    const UINT Count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT At = 0; At < Count; ++At) {
        std::wstring Path(::DragQueryFileW(drop, At, nullptr, 0) + 1, L'\0');
        Path.resize(::DragQueryFileW(drop, At, Path.data(), static_cast<UINT>(Path.size())));
        Paths.push_back(Utf8FromWide(Path));
    }
    ::DragFinish(drop);
    auto* Form = static_cast<TForm*>(ControlOf(window));
    if (native.Busy || Paths.empty() || !Form->OnDropFiles || Application == nullptr)
        return;
    Application->HandleEvent([&] { Form->OnDropFiles(Form, Paths); });
}

// The number of the focused push button, so that Enter clicks it.
LRESULT DefaultButtonId(HWND form) {
    HWND Focus = ::GetFocus();
    if (Focus == nullptr || !::IsChild(form, Focus) ||
        dynamic_cast<TButton*>(ControlOf(Focus)) == nullptr)
        return 0;
    return MAKELRESULT(::GetDlgCtrlID(Focus), DC_HASDEFID);
}

LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TNativeControl* Native = NativeOf(window);
    if (Native == nullptr)
        return ::DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_COMMAND:
        Guarded([&] { HandleCommand(window, wParam, lParam); });
        return 0;
    case DM_GETDEFID:
        return DefaultButtonId(window);
    case WM_ACTIVATE:
        // The focus goes back where it was when another window (a dialog,
        // a message box) took it.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND Focus = ::GetFocus();
            if (Focus != nullptr && ::IsChild(window, Focus))
                Native->SavedFocus = Focus;
        } else if (Native->SavedFocus != nullptr && ::IsWindow(Native->SavedFocus) &&
                   !Native->Busy) {
            ::SetFocus(Native->SavedFocus);
        }
        return 0;
    case WM_SIZE:
        UpdateScrollBars(window, *Native);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        HandleScroll(window, *Native, message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
        return 0;
    case WM_DPICHANGED:
        ChangeDpi(window, *Native, LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_DROPFILES:
        Guarded([&] { HandleDrop(window, *Native, reinterpret_cast<HDROP>(wParam)); });
        return 0;
    case WM_CLOSE:
        // Not while a task runs; the main form's closing ends the program.
        if (Native->Busy)
            return 0;
        ::ShowWindow(window, SW_HIDE);
        if (window == RunningMainWindow)
            ::PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        ::RemovePropW(window, ControlProperty);
        ::RemovePropW(window, NavigatesProperty);
        if (Native->Font != nullptr)
            ::DeleteObject(Native->Font);
        Native->Font = nullptr;
        Native->Window = nullptr;
        return ::DefWindowProcW(window, message, wParam, lParam);
    default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

// Posted to the marker window, so that a loop knows when the window
// procedures have seen everything posted before it.
const UINT MarkerMessage = WM_APP + 1;
WPARAM MarkersPosted = 0, MarkersSeen = 0;

LRESULT CALLBACK MarkerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == MarkerMessage) {
        MarkersSeen = std::max(MarkersSeen, wParam);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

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

LRESULT CALLBACK ProgressProcedure(HWND, UINT, WPARAM, LPARAM);

void RegisterClasses() {
    static const bool Registered = [] {
        INITCOMMONCONTROLSEX Controls{sizeof Controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
        ::InitCommonControlsEx(&Controls);
        const auto Face = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        RegisterClass(FormClass, FormProcedure, Face);
        RegisterClass(ParkingClass, ::DefWindowProcW, Face);
        RegisterClass(ProgressClass, ProgressProcedure, Face);
        RegisterClass(MarkerClass, MarkerProcedure, nullptr);
        return true;
    }();
    (void)Registered;
}

// Where controls wait, hidden, until the layout gives them their parent.
HWND ParkingWindow() {
    static HWND Window = nullptr;
    if (Window == nullptr) {
        RegisterClasses();
        Window = ::CreateWindowExW(0, ParkingClass, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr,
                                   nullptr, Instance(), nullptr);
    }
    return Window;
}

HWND MarkerWindow() {
    static HWND Window = nullptr;
    if (Window == nullptr) {
        RegisterClasses();
        Window = ::CreateWindowExW(0, MarkerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   Instance(), nullptr);
    }
    return Window;
}

std::unique_ptr<TNativeControl> NewChild(const wchar_t* windowClass, DWORD style,
                                         DWORD extendedStyle = 0) {
    auto Native = std::make_unique<TNativeControl>();
    Native->Window = ::CreateWindowExW(
        extendedStyle, windowClass, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, ParkingWindow(),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(NextControlId++)), Instance(), nullptr);
    if (Native->Window == nullptr)
        throw std::runtime_error("Cannot create a control");
    return Native;
}

} // namespace

UINT DpiOf(HWND window) {
    const TNativeControl* Form = FormNativeOf(window);
    return Form != nullptr ? Form->Dpi : 96;
}

POINT ScrollOffsetOf(const TForm& form) {
    return form.Native().Scroll;
}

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

void DrainQueue() {
    const WPARAM Marker = ++MarkersPosted;
    ::PostMessageW(MarkerWindow(), MarkerMessage, Marker, 0);
    MSG Message;
    while (MarkersSeen < Marker) {
        const BOOL Got = ::GetMessageW(&Message, nullptr, 0, 0);
        if (Got == 0) {
            // The program is ending: the loop that runs it must see that too.
            ::PostQuitMessage(static_cast<int>(Message.wParam));
            return;
        }
        if (Got > 0)
            DispatchQueued(Message);
    }
}

void ClickLikeAUser(HWND window) {
    const HWND Root = ::GetAncestor(window, GA_ROOT);
    for (HWND At = window;; At = ::GetAncestor(At, GA_PARENT)) {
        if (!::IsWindowVisible(At) || !::IsWindowEnabled(At))
            return;
        if (At == Root)
            break;
    }
    RECT Client;
    ::GetClientRect(window, &Client);
    const LPARAM Middle = MAKELPARAM(Client.right / 2, Client.bottom / 2);
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, Middle);
    ::PostMessageW(window, WM_LBUTTONUP, 0, Middle);
    DrainQueue();
}

// ---- controls -------------------------------------------------------------------

TControl::TControl(std::unique_ptr<TNativeControl> native) : Handle(std::move(native)) {
    HWND Window = Handle->Window;
    ::SetPropW(Window, ControlProperty, this);
    if (!Handle->IsForm) {
        Handle->StandardProcedure = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
            Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlProcedure)));
    }
}

TControl::~TControl() {
    if (Handle->Window != nullptr)
        ::DestroyWindow(Handle->Window);
}

bool TControl::Enabled() const {
    return ::IsWindowEnabled(Handle->Window) != FALSE;
}
void TControl::SetEnabled(bool enabled) {
    ::EnableWindow(Handle->Window, enabled ? TRUE : FALSE);
}
void TControl::SetBounds(int left, int top, int width, int height) {
    Handle->Bounds96 = {left, top, left + width, top + height};
    Handle->Placed = true;
    PlaceNative(*Handle);
}
void TControl::ApplySettings(unsigned settings) {
    SetEnabled((settings & TLayoutRow::Disabled) == 0);
}

namespace {

std::string CaptionOf(const TControl& control) {
    return Utf8FromWide(TextOf(WindowOf(control)));
}
void SetCaptionOf(const TControl& control, const std::string& caption) {
    ::SetWindowTextW(WindowOf(control), WideFromUtf8(caption).c_str());
}

// The control's style bits in mask replaced by bits.
void SetStyle(HWND window, LONG_PTR mask, LONG_PTR bits) {
    const LONG_PTR Style = ::GetWindowLongPtrW(window, GWL_STYLE);
    ::SetWindowLongPtrW(window, GWL_STYLE, (Style & ~mask) | bits);
    ::InvalidateRect(window, nullptr, TRUE);
}

} // namespace

// A group box holds controls: Tab goes into it.
TGroupBox::TGroupBox() : TControl(NewChild(WC_BUTTONW, BS_GROUPBOX, WS_EX_CONTROLPARENT)) {}
std::string TGroupBox::Caption() const {
    return CaptionOf(*this);
}
void TGroupBox::SetCaption(const std::string& caption) {
    SetCaptionOf(*this, caption);
}

// No caption carries a keyboard accelerator, so '&' shows as it is.
TLabel::TLabel() : TControl(NewChild(WC_STATICW, SS_LEFTNOWORDWRAP | SS_NOPREFIX)) {}
std::string TLabel::Caption() const {
    return CaptionOf(*this);
}
void TLabel::SetCaption(const std::string& caption) {
    SetCaptionOf(*this, caption);
}
bool TLabel::WordWrap() const {
    return (::GetWindowLongPtrW(WindowOf(*this), GWL_STYLE) & SS_TYPEMASK) == SS_LEFT;
}
void TLabel::ApplySettings(unsigned settings) {
    TControl::ApplySettings(settings);
    // A label of one line: wrapped text below it is cut off by its height.
    const bool Wrap = (settings & TLayoutRow::WordWrap) != 0;
    SetStyle(WindowOf(*this), SS_TYPEMASK, Wrap ? SS_LEFT : SS_LEFTNOWORDWRAP);
}

TButton::TButton() : TControl(NewChild(WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP)) {}
std::string TButton::Caption() const {
    return CaptionOf(*this);
}
void TButton::SetCaption(const std::string& caption) {
    SetCaptionOf(*this, caption);
}

// Each radio button is alone in its group.
TRadioButton::TRadioButton()
    : TControl(NewChild(WC_BUTTONW, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP)) {}
std::string TRadioButton::Caption() const {
    return CaptionOf(*this);
}
void TRadioButton::SetCaption(const std::string& caption) {
    SetCaptionOf(*this, caption);
}
bool TRadioButton::Checked() const {
    return ::SendMessageW(WindowOf(*this), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
void TRadioButton::ApplySettings(unsigned settings) {
    TControl::ApplySettings(settings);
    const bool Check = (settings & TLayoutRow::Checked) != 0;
    ::SendMessageW(WindowOf(*this), BM_SETCHECK, Check ? BST_CHECKED : BST_UNCHECKED, 0);
}

// ---- file dialogs -------------------------------------------------------------

// The system's dialog keeps nothing between showings: the layer hands it the
// path last confirmed each time.
class TNativeDialog {};

TFileDialog::TFileDialog(TFileDialogKind kind)
    : Kind(kind), Native(std::make_unique<TNativeDialog>()) {}

TFileDialog::~TFileDialog() = default;

bool TFileDialog::ExecuteNative(std::string& confirmed) {
    // Paths of up to 259 characters, as the system's own limit.
    std::wstring Buffer(MAX_PATH, L'\0');
    const std::wstring Prefilled = WideFromUtf8(Path).substr(0, MAX_PATH - 1);
    std::copy(Prefilled.begin(), Prefilled.end(), Buffer.begin());
    OPENFILENAMEW Dialog{};
    Dialog.lStructSize = sizeof Dialog;
    Dialog.hwndOwner = ::GetActiveWindow();
    Dialog.lpstrFile = Buffer.data();
    Dialog.nMaxFile = MAX_PATH;
    // Explorer style, resizable, without the read-only box; neither the name
    // nor its folder need exist, and an existing listing is replaced without
    // a question. The current folder stays where it was.
    Dialog.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    const BOOL Confirmed =
        Kind == TFileDialogKind::Open ? ::GetOpenFileNameW(&Dialog) : ::GetSaveFileNameW(&Dialog);
    if (!Confirmed)
        return false;
    confirmed = Utf8FromWide(Buffer.c_str());
    return true;
}

// ---- forms ------------------------------------------------------------------------

namespace {

std::unique_ptr<TNativeControl> NewForm() {
    RegisterClasses();
    auto Native = std::make_unique<TNativeControl>();
    Native->IsForm = true;
    Native->Window = ::CreateWindowExW(WS_EX_CONTROLPARENT, FormClass, L"", WS_OVERLAPPEDWINDOW,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                       nullptr, nullptr, Instance(), nullptr);
    if (Native->Window == nullptr)
        throw std::runtime_error("Cannot create a window");
    Native->Dpi = SystemDpiFor(Native->Window);
    Native->Font = NewFormFont(Native->Dpi);
    ::SetPropW(Native->Window, NavigatesProperty, Native->Window);
    return Native;
}

} // namespace

TForm::TForm() : TControl(NewForm()) {}

std::string TForm::Caption() const {
    return CaptionOf(*this);
}
void TForm::SetCaption(const std::string& caption) {
    SetCaptionOf(*this, caption);
}

void TForm::Show() {
    HWND Window = WindowOf(*this);
    ::DragAcceptFiles(Window, OnDropFiles ? TRUE : FALSE);
    if (BigIcon != nullptr)
        ::SendMessageW(Window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(BigIcon));
    if (SmallIcon != nullptr)
        ::SendMessageW(Window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(SmallIcon));
    ::ShowWindow(Window, SW_SHOWNORMAL);
    ::UpdateWindow(Window);
}

void TForm::Close() {
    ::SendMessageW(WindowOf(*this), WM_CLOSE, 0, 0);
}

void TForm::PlaceForm(const TLayoutRow& row) {
    HWND Window = WindowOf(*this);
    TNativeControl& Form = Native();
    // Where the layout puts it first: that monitor's DPI sizes it.
    ::SetWindowPos(Window, nullptr, row.Left, row.Top, 0, 0,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
    const UINT Dpi = SystemDpiFor(Window);
    if (Dpi != Form.Dpi) {
        Form.Dpi = Dpi;
        ::DeleteObject(Form.Font);
        Form.Font = NewFormFont(Dpi);
    }
    ::SetWindowPos(Window, nullptr, row.Left, row.Top, Scaled(row.Width, Dpi),
                   Scaled(row.Height, Dpi), SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::PlaceControl(TControl& control, TControl* parent, const TLayoutRow& row) {
    ::SetParent(WindowOf(control), WindowOf(parent != nullptr ? *parent : *this));
    control.SetBounds(row.Left, row.Top, row.Width, row.Height);
}

void TForm::SetScrollExtent(int width, int height) {
    Native().Extent96 = {width, height};
    UpdateScrollBars(WindowOf(*this), Native());
}

void TForm::SetTabOrder(const std::vector<TControl*>& stops) {
    // The keyboard visits the controls in each parent by their order among
    // their siblings: each stop, and each parent on its way up to the form,
    // goes behind the ones before it, in the order Tab should take.
    HWND Window = WindowOf(*this);
    std::set<HWND> Ordered;
    for (TControl* Stop : stops) {
        std::vector<HWND> Chain;
        for (HWND At = WindowOf(*Stop); At != nullptr && At != Window;
             At = ::GetAncestor(At, GA_PARENT))
            Chain.insert(Chain.begin(), At);
        for (HWND At : Chain)
            if (Ordered.insert(At).second)
                ::SetWindowPos(At, HWND_BOTTOM, 0, 0, 0, 0,
                               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // The first stop has the focus when the form first becomes active.
    Native().SavedFocus = stops.empty() ? nullptr : WindowOf(*stops.front());
}

// ---- work in the background -------------------------------------------------------

namespace {

const UINT TaskDoneMessage = WM_APP + 2;
const UINT_PTR ShowTimer = 1, RefreshTimer = 2;
constexpr int ProgressScale = 10000;

// The progress window and what its window procedure and RunWithProgress
// share.
struct TProgressWindow final : TProgressView {
    TTaskProgress& Progress;
    const TProgressTexts& Texts;
    HWND Form;
    HWND Window = nullptr, Label = nullptr, Bar = nullptr, Cancel = nullptr;
    bool Finished = false;
    std::exception_ptr WatchFailure;

    TProgressWindow(TTaskProgress& progress, const TProgressTexts& texts, HWND form)
        : Progress(progress), Texts(texts), Form(form) {}

    void Update() {
        const std::int64_t Done = Progress.DoneSoFar(), Total = Progress.TotalToDo();
        const std::wstring Text = WideFromUtf8(Texts.Label(Done, Total));
        if (TextOf(Label) != Text)
            ::SetWindowTextW(Label, Text.c_str());
        const auto Position =
            Total > 0 ? static_cast<WPARAM>(Done * ProgressScale / Total) : WPARAM{0};
        ::SendMessageW(Bar, PBM_SETPOS, Position, 0);
    }

    void RequestCancel() {
        Progress.RequestCancel();
        ::ShowWindow(Window, SW_HIDE);
    }

    std::string Caption() const override { return Utf8FromWide(TextOf(Window)); }
    std::string Text() const override { return Utf8FromWide(TextOf(Label)); }
    int Position() const override {
        return static_cast<int>(::SendMessageW(Bar, PBM_GETPOS, 0, 0));
    }
    int Maximum() const override {
        return static_cast<int>(::SendMessageW(Bar, PBM_GETRANGE, FALSE, 0));
    }
    std::string CancelCaption() const override { return Utf8FromWide(TextOf(Cancel)); }
    void ClickCancel() override { ClickLikeAUser(Cancel); }
};

LRESULT CALLBACK ProgressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* State = reinterpret_cast<TProgressWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (State == nullptr)
        return ::DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case TaskDoneMessage:
        State->Finished = true;
        return 0;
    case WM_TIMER:
        if (wParam == RefreshTimer) {
            State->Update();
        } else if (wParam == ShowTimer) {
            ::KillTimer(window, ShowTimer);
            if (State->Finished || State->Progress.CancelRequested())
                return 0;
            State->Update();
            ::ShowWindow(window, SW_SHOW);
            ::SetForegroundWindow(window);
            if (TUserStandIn* StandIn = CurrentUserStandIn()) {
                try {
                    StandIn->WatchProgress(*State);
                } catch (...) {
                    State->WatchFailure = std::current_exception();
                }
            }
        }
        return 0;
    case WM_COMMAND:
        // The cancel button, or Esc.
        if (LOWORD(wParam) == IDCANCEL)
            State->RequestCancel();
        return 0;
    case WM_CLOSE:
        State->RequestCancel();
        return 0;
    default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

// Builds the (hidden) progress window, centred on the form, at its DPI and
// in its font.
void CreateProgressWindow(TProgressWindow& state, const TProgressTexts& texts) {
    const TNativeControl* Form = NativeOf(state.Form);
    const UINT Dpi = Form != nullptr ? Form->Dpi : 96;
    const HFONT Font = Form != nullptr ? Form->Font : nullptr;
    const auto S = [Dpi](int pixels) { return Scaled(pixels, Dpi); };
    const DWORD Style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const DWORD ExtendedStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    RECT Outer{0, 0, S(320), S(97)};
    ::AdjustWindowRectEx(&Outer, Style, FALSE, ExtendedStyle);
    RECT Owner;
    ::GetWindowRect(state.Form, &Owner);
    const int Width = Outer.right - Outer.left, Height = Outer.bottom - Outer.top;
    state.Window = ::CreateWindowExW(
        ExtendedStyle, ProgressClass, WideFromUtf8(Application->Title()).c_str(), Style,
        (Owner.left + Owner.right - Width) / 2, (Owner.top + Owner.bottom - Height) / 2, Width,
        Height, state.Form, nullptr, Instance(), nullptr);
    if (state.Window == nullptr)
        throw std::runtime_error("Cannot create the progress window");
    ::SetPropW(state.Window, NavigatesProperty, state.Window);
    const auto Child = [&](const wchar_t* windowClass, DWORD style, int id, RECT at,
                           const std::string& text) {
        HWND Window = ::CreateWindowExW(
            0, windowClass, WideFromUtf8(text).c_str(), WS_CHILD | WS_VISIBLE | style, S(at.left),
            S(at.top), S(at.right), S(at.bottom), state.Window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
        if (Font != nullptr)
            ::SendMessageW(Window, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
        return Window;
    };
    state.Label = Child(WC_STATICW, SS_LEFTNOWORDWRAP | SS_NOPREFIX, -1, {12, 12, 296, 16},
                        texts.Label(0, 0));
    state.Bar = Child(PROGRESS_CLASSW, 0, -1, {12, 34, 296, 18}, "");
    ::SendMessageW(state.Bar, PBM_SETRANGE32, 0, ProgressScale);
    state.Cancel =
        Child(WC_BUTTONW, BS_DEFPUSHBUTTON | WS_TABSTOP, IDCANCEL, {233, 62, 75, 23}, texts.Cancel);
    ::SetWindowLongPtrW(state.Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
}

} // namespace

bool RunWithProgress(TForm& form, const TProgressTexts& texts, std::chrono::milliseconds delay,
                     const std::function<bool(TTaskProgress&)>& task) {
    HWND FormWindow = WindowOf(form);
    TNativeControl& Form = form.Native();
    TTaskProgress Progress;
    TProgressWindow State(Progress, texts, FormWindow);
    CreateProgressWindow(State, texts);

    // The form takes no input meanwhile, and keeps its focus for later.
    HWND Focus = ::GetFocus();
    if (Focus != nullptr && ::IsChild(FormWindow, Focus))
        Form.SavedFocus = Focus;
    Form.Busy = true;
    ::EnableWindow(FormWindow, FALSE);

    const auto DelayMs = static_cast<UINT>(
        std::clamp<std::chrono::milliseconds::rep>(delay.count(), 1, USER_TIMER_MAXIMUM));
    ::SetTimer(State.Window, ShowTimer, DelayMs, nullptr);
    ::SetTimer(State.Window, RefreshTimer, 50, nullptr);

    bool Result = false;
    std::exception_ptr Failure;
    HWND Notify = State.Window;
    std::thread Worker([&, Notify] {
        try {
            Result = task(Progress);
        } catch (...) {
            Failure = std::current_exception();
        }
        ::PostMessageW(Notify, TaskDoneMessage, 0, 0);
    });
    // The form goes on painting: the loop runs until the task is done.
    bool QuitAsked = false;
    int QuitCode = 0;
    MSG Message;
    while (!State.Finished) {
        const BOOL Got = ::GetMessageW(&Message, nullptr, 0, 0);
        if (Got == 0) {
            QuitAsked = true;
            QuitCode = static_cast<int>(Message.wParam);
        } else if (Got > 0) {
            DispatchQueued(Message);
        }
    }
    Worker.join();

    ::KillTimer(State.Window, ShowTimer);
    ::KillTimer(State.Window, RefreshTimer);
    // The form takes over from its progress window while this program still
    // has the foreground: once the window is gone, the system would make
    // nothing active, and the keyboard would reach nothing.
    ::EnableWindow(FormWindow, TRUE);
    Form.Busy = false;
    if (::IsWindowVisible(FormWindow))
        ::SetForegroundWindow(FormWindow);
    ::DestroyWindow(State.Window);
    if (::IsWindowVisible(FormWindow)) {
        ::SetActiveWindow(FormWindow);
        if (Form.SavedFocus != nullptr && ::IsWindow(Form.SavedFocus))
            ::SetFocus(Form.SavedFocus);
    }
    if (QuitAsked)
        ::PostQuitMessage(QuitCode);
    if (Failure)
        std::rethrow_exception(Failure);
    if (State.WatchFailure)
        std::rethrow_exception(State.WatchFailure);
    return Result;
}

// ---- the application ------------------------------------------------------------

TApplication::TApplication(int&, char**) : Native(std::make_unique<TNativeApplication>()) {
    RegisterClasses();
    std::wstring Path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD Length =
            ::GetModuleFileNameW(nullptr, Path.data(), static_cast<DWORD>(Path.size()));
        if (Length < Path.size()) {
            Path.resize(Length);
            break;
        }
        Path.resize(Path.size() * 2);
    }
    ApplicationTitle = ApplicationTitleFor(Utf8FromWide(Path));
    Application = this;
}

TApplication::~TApplication() {
    MainForm.reset();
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
    Native->BigIcon = BigIcon = Load(SM_CXICON, SM_CYICON);
    Native->SmallIcon = SmallIcon = Load(SM_CXSMICON, SM_CYSMICON);
}

int TApplication::Run() {
    MainForm->Show();
    RunningMainWindow = WindowOf(*MainForm);
    MSG Message;
    while (::GetMessageW(&Message, nullptr, 0, 0) > 0)
        DispatchQueued(Message);
    RunningMainWindow = nullptr;
    return static_cast<int>(Message.wParam);
}

void ShowNativeMessage(TMessageKind kind, const std::string& caption, const std::string& text) {
    const std::wstring Caption = WideFromUtf8(caption), Text = WideFromUtf8(text);
    if (kind == TMessageKind::Error) {
        // Modal for the whole program: every window of it waits.
        HWND Active = ::GetActiveWindow();
        ::MessageBoxW(nullptr, Text.c_str(), Caption.c_str(), MB_OK | MB_ICONSTOP | MB_TASKMODAL);
        if (Active != nullptr && ::IsWindow(Active))
            ::SetActiveWindow(Active);
    } else {
        ::MessageBoxW(::GetActiveWindow(), Text.c_str(), Caption.c_str(), MB_OK | MB_APPLMODAL);
    }
}

} // namespace dblist
