// The controls over user32's own: group boxes, buttons and radio buttons,
// and what every control shares. (Labels are in Win32Label.cpp.)
#include "Win32Forms.h"

#include "Win32Text.h"

#include <commctrl.h>

#include <stdexcept>

namespace dblist {

namespace {

// Child controls get numbers of their own, above IDOK and IDCANCEL, so that
// a command's number never reads as the keyboard's Enter or Esc.
int NextControlId = 100;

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

// Every control's window procedure: commands from the controls a group box
// holds go where the form's go; the rest is the standard control's.
LRESULT CALLBACK ControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TNativeControl* Native = NativeOf(window);
    const WNDPROC Standard = Native != nullptr ? Native->StandardProcedure : nullptr;
    if (Standard == nullptr)
        return ::DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_COMMAND:
        HandleCommand(window, wParam, lParam);
        return 0;
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Standard));
        ::RemovePropW(window, ControlProperty);
        Native->Window = nullptr;
        return ::CallWindowProcW(Standard, window, message, wParam, lParam);
    default:
        return ::CallWindowProcW(Standard, window, message, wParam, lParam);
    }
}

} // namespace

void HandleCommand(HWND parent, WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) != BN_CLICKED)
        return;
    HWND Control = reinterpret_cast<HWND>(lParam);
    if (Control == nullptr)
        Control = FindById(::GetAncestor(parent, GA_ROOT), LOWORD(wParam));
    auto* Button = Control != nullptr ? dynamic_cast<TButton*>(ControlOf(Control)) : nullptr;
    if (Button != nullptr && Button->OnClick)
        Application->HandleEvent([Button] { Button->OnClick(Button); });
}

void CreateChild(TNativeControl& native, const wchar_t* windowClass, DWORD style,
                 DWORD extendedStyle) {
    native.Window = ::CreateWindowExW(
        extendedStyle, windowClass, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, ParkingWindow(),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(NextControlId++)), Instance(), nullptr);
    if (native.Window == nullptr)
        throw std::runtime_error("Cannot create a control");
    native.StandardProcedure = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        native.Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlProcedure)));
}

std::string CaptionOf(const TControl& control) {
    return Utf8FromWide(TextOf(WindowOf(control)));
}
void SetCaptionOf(const TControl& control, const std::string& caption) {
    ::SetWindowTextW(WindowOf(control), WideFromUtf8(caption).c_str());
}

TControl::TControl(std::unique_ptr<TNativeControl> native) : Handle(std::move(native)) {
    ::SetPropW(Handle->Window, ControlProperty, this);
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

// A group box holds controls: Tab goes into it.
TGroupBox::TGroupBox() : TControl(NewChild(WC_BUTTONW, BS_GROUPBOX, WS_EX_CONTROLPARENT)) {}
std::string TGroupBox::Caption() const {
    return CaptionOf(*this);
}
void TGroupBox::SetCaption(const std::string& caption) {
    SetCaptionOf(*this, caption);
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

} // namespace dblist
