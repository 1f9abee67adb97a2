// The form: a top-level window whose procedure hands each message to a
// handler of its own.
#include "Win32Forms.h"

#include "Win32Text.h"

#include <shellapi.h>

#include <set>
#include <stdexcept>

namespace dblist {

namespace {

LRESULT OnCommand(TNativeForm& form, WPARAM wParam, LPARAM lParam) {
    HandleCommand(form.Window, wParam, lParam);
    return 0;
}

// The number of the focused push button, so that Enter clicks it.
LRESULT OnGetDefaultId(const TNativeForm& form) {
    HWND Focus = ::GetFocus();
    if (Focus == nullptr || !::IsChild(form.Window, Focus) ||
        dynamic_cast<TButton*>(ControlOf(Focus)) == nullptr)
        return 0;
    return MAKELRESULT(::GetDlgCtrlID(Focus), DC_HASDEFID);
}

// The focus goes back where it was when another window (a dialog, a
// message box) took it.
LRESULT OnActivate(TNativeForm& form, WORD state) {
    if (state == WA_INACTIVE)
        form.SaveFocus();
    else
        form.RestoreFocus();
    return 0;
}

LRESULT OnSize(TNativeForm& form) {
    UpdateScrollBars(form);
    return 0;
}

LRESULT OnScroll(TNativeForm& form, int bar, WPARAM wParam) {
    ScrollByRequest(form, bar, LOWORD(wParam));
    return 0;
}

// The form moved to a monitor of another DPI: the window takes the size the
// system suggests.
LRESULT OnDpiChanged(TNativeForm& form, WPARAM wParam, LPARAM lParam) {
    UseDpi(form, LOWORD(wParam));
    const RECT& Suggested = *reinterpret_cast<const RECT*>(lParam);
    ::SetWindowPos(form.Window, nullptr, Suggested.left, Suggested.top,
                   Suggested.right - Suggested.left, Suggested.bottom - Suggested.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateScrollBars(form);
    return 0;
}

std::vector<std::string> DroppedPaths(HDROP drop) {
    std::vector<std::string> Paths;
    const UINT Count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT At = 0; At < Count; ++At) {
        std::wstring Path(::DragQueryFileW(drop, At, nullptr, 0) + 1, L'\0');
        Path.resize(::DragQueryFileW(drop, At, Path.data(), static_cast<UINT>(Path.size())));
        Paths.push_back(Utf8FromWide(Path));
    }
    return Paths;
}

LRESULT OnDropFiles(const TNativeForm& form, WPARAM wParam) {
    const auto Drop = reinterpret_cast<HDROP>(wParam);
    auto* Form = static_cast<TForm*>(ControlOf(form.Window));
    Application->HandleEvent([&] {
        const std::vector<std::string> Paths = DroppedPaths(Drop);
        if (!form.Busy && !Paths.empty() && Form->OnDropFiles)
            Form->OnDropFiles(Form, Paths);
    });
    ::DragFinish(Drop);
    return 0;
}

// Not while a task runs; the main form's closing ends the program.
LRESULT OnClose(const TNativeForm& form) {
    if (form.Busy)
        return 0;
    ::ShowWindow(form.Window, SW_HIDE);
    if (IsRunningMainForm(form.Window))
        ::PostQuitMessage(0);
    return 0;
}

LRESULT OnNcDestroy(TNativeForm& form, WPARAM wParam, LPARAM lParam) {
    HWND Window = form.Window;
    for (const wchar_t* Property : {ControlProperty, FormProperty, NavigatesProperty})
        ::RemovePropW(Window, Property);
    if (form.Font != nullptr)
        ::DeleteObject(form.Font);
    form.Font = nullptr;
    form.Window = nullptr;
    return ::DefWindowProcW(Window, WM_NCDESTROY, wParam, lParam);
}

std::unique_ptr<TNativeControl> NewForm() {
    RegisterClasses();
    auto Form = std::make_unique<TNativeForm>();
    Form->Window = ::CreateWindowExW(WS_EX_CONTROLPARENT, FormClass, L"", WS_OVERLAPPEDWINDOW,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                     nullptr, nullptr, Instance(), nullptr);
    if (Form->Window == nullptr)
        throw std::runtime_error("Cannot create a window");
    Form->Dpi = SystemDpiFor(Form->Window);
    Form->Font = NewFormFont(Form->Dpi);
    // Owned by the form, it goes with it. No caption has an accelerator.
    Form->ToolTip = ::CreateWindowExW(
        WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Form->Window, nullptr, Instance(), nullptr);
    ::SetPropW(Form->Window, FormProperty, Form.get());
    ::SetPropW(Form->Window, NavigatesProperty, Form->Window);
    return Form;
}

} // namespace

LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TNativeForm* Form = FormOf(window);
    if (Form == nullptr)
        return ::DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_COMMAND:
        return OnCommand(*Form, wParam, lParam);
    case DM_GETDEFID:
        return OnGetDefaultId(*Form);
    case WM_ACTIVATE:
        return OnActivate(*Form, LOWORD(wParam));
    case WM_SIZE:
        return OnSize(*Form);
    case WM_HSCROLL:
        return OnScroll(*Form, SB_HORZ, wParam);
    case WM_VSCROLL:
        return OnScroll(*Form, SB_VERT, wParam);
    case WM_DPICHANGED:
        return OnDpiChanged(*Form, wParam, lParam);
    case WM_DROPFILES:
        return OnDropFiles(*Form, wParam);
    case WM_CLOSE:
        return OnClose(*Form);
    case WM_NCDESTROY:
        return OnNcDestroy(*Form, wParam, lParam);
    default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

void TNativeForm::SaveFocus() {
    HWND Focus = ::GetFocus();
    if (Focus != nullptr && ::IsChild(Window, Focus))
        SavedFocus = Focus;
}

void TNativeForm::RestoreFocus() const {
    if (SavedFocus != nullptr && ::IsWindow(SavedFocus) && !Busy)
        ::SetFocus(SavedFocus);
}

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
    ShowProgramIcon(Window);
    ::ShowWindow(Window, SW_SHOWNORMAL);
    ::UpdateWindow(Window);
}

void TForm::Close() {
    ::SendMessageW(WindowOf(*this), WM_CLOSE, 0, 0);
}

void TForm::PlaceForm(const TLayoutRow& row) {
    TNativeForm& Form = NativeFormOf(*this);
    // Where the layout puts it first: that monitor's DPI sizes it.
    ::SetWindowPos(Form.Window, nullptr, row.Left, row.Top, 0, 0,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
    if (const UINT Dpi = SystemDpiFor(Form.Window); Dpi != Form.Dpi)
        UseDpi(Form, Dpi);
    ::SetWindowPos(Form.Window, nullptr, row.Left, row.Top, Scaled(row.Width, Form.Dpi),
                   Scaled(row.Height, Form.Dpi), SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::PlaceControl(TControl& control, TControl* parent, const TLayoutRow& row) {
    ::SetParent(WindowOf(control), WindowOf(parent != nullptr ? *parent : *this));
    control.SetBounds(row.Left, row.Top, row.Width, row.Height);
}

void TForm::SetScrollExtent(int width, int height) {
    TNativeForm& Form = NativeFormOf(*this);
    Form.Extent96 = {width, height};
    UpdateScrollBars(Form);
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
    NativeFormOf(*this).SavedFocus = stops.empty() ? nullptr : WindowOf(*stops.front());
}

} // namespace dblist
