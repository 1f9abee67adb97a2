// The Win32 backend's side of the form layer: the window behind each
// control, the form's own state, and what the backend's files share. Only
// the backend and its own tests include this.
#pragma once

#include "Forms.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>

namespace dblist {

class TNativeControl {
  public:
    virtual ~TNativeControl() = default;
    // Runs once the control has its place and its form's font.
    virtual void AfterPlacing() {}

    // Null once the window is gone (destroyed with its parent).
    HWND Window = nullptr;
    // Where the layer last placed the control, at 96 dpi, so that it can be
    // placed again when the window moves to a monitor of another DPI.
    RECT Bounds96{};
    bool Placed = false;
    // The standard control's window procedure, which the backend's own
    // passes the rest to.
    WNDPROC StandardProcedure = nullptr;
};

class TNativeLabel final : public TNativeControl {
  public:
    void AfterPlacing() override {
        FitLineHeight();
        ShowCaption();
    }
    // Makes the label as tall as a line of its font where its stored height
    // is less, so that no letter is cut; its place stays.
    void FitLineHeight();
    // Shows the caption as it fits the label's width in its font, and the
    // tooltip that goes with it.
    void ShowCaption();

    std::string Caption, Hint;
};

class TNativeForm final : public TNativeControl {
  public:
    // Keeps the control that has the focus, if it is the form's, for
    // RestoreFocus.
    void SaveFocus();
    // Gives the focus back to the control kept, unless the form is busy.
    void RestoreFocus() const;

    UINT Dpi = 96;
    HFONT Font = nullptr;
    // What the client area must show before it scrolls (at 96 dpi), and how
    // far it is scrolled (in device pixels).
    SIZE Extent96{};
    POINT Scroll{};
    bool UpdatingScrollBars = false;
    // The control that gets the focus back when the form is active again;
    // at first the first stop of the tab order.
    HWND SavedFocus = nullptr;
    // True while a task runs in the background: the form takes no input.
    bool Busy = false;
    // Shows the labels' tooltips.
    HWND ToolTip = nullptr;
};

// Empty: the program's icons are kept where every form finds them
// (ShowProgramIcon), and the message loop is the thread's.
class TNativeApplication {};

inline HWND WindowOf(const TControl& control) {
    return control.Native().Window;
}
inline TNativeForm& NativeFormOf(const TForm& form) {
    return static_cast<TNativeForm&>(form.Native());
}

// ---- windows and the message loop (Win32Window.cpp) ------------------------

// What the backend's windows carry: the control a window stands for, the
// form's state on a form, and a mark on the windows whose keyboard
// navigation (Tab, Enter, Esc) the loop handles.
inline constexpr wchar_t ControlProperty[] = L"dblist.Control";
inline constexpr wchar_t FormProperty[] = L"dblist.Form";
inline constexpr wchar_t NavigatesProperty[] = L"dblist.Navigates";

inline constexpr wchar_t FormClass[] = L"dblist.Form";
inline constexpr wchar_t ProgressClass[] = L"dblist.Progress";
LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ProgressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Registers the backend's window classes and the common controls, once.
void RegisterClasses();
// Where controls wait, hidden, until the layout gives them their parent.
HWND ParkingWindow();

HINSTANCE Instance();
std::wstring TextOf(HWND window);
// The control a window stands for, its native side, and the form a window
// lies in; each null where there is none.
TControl* ControlOf(HWND window);
TNativeControl* NativeOf(HWND window);
TNativeForm* FormOf(HWND window);

// The thread's one message loop: every loop of the backend runs it.
// Without done it runs until the program is asked to end (WM_QUIT) and
// returns the exit code. With done it runs until done() holds; a request
// to end that came meanwhile is made again, for the loop outside it.
int RunMessageLoop(const std::function<bool()>& done = {});

// ---- controls (Win32Controls.cpp) -------------------------------------------

// Gives native a window of windowClass, hidden in the parking window, whose
// messages go through the backend's control procedure.
void CreateChild(TNativeControl& native, const wchar_t* windowClass, DWORD style,
                 DWORD extendedStyle = 0);
template <typename TNative = TNativeControl>
std::unique_ptr<TNativeControl> NewChild(const wchar_t* windowClass, DWORD style,
                                         DWORD extendedStyle = 0) {
    auto Native = std::make_unique<TNative>();
    CreateChild(*Native, windowClass, style, extendedStyle);
    return Native;
}
std::string CaptionOf(const TControl& control);
void SetCaptionOf(const TControl& control, const std::string& caption);
// A control's notification at its parent (the form or a group box), or
// Enter's command, which names the control by its number only: a click on
// a button runs its OnClick.
void HandleCommand(HWND parent, WPARAM wParam, LPARAM lParam);

// ---- labels (Win32Label.cpp) ------------------------------------------------

// What names a label to its form's tooltip window.
TTTOOLINFOW ToolOf(const TNativeForm& form, HWND label);
// How far the ink of text reaches, from the left, as the label draws it.
int DrawnWidth(HWND label, const std::string& text);

// ---- scrolling and DPI (Win32Scrolling.cpp) -------------------------------

inline int Scaled(int pixels, UINT dpi) {
    return ::MulDiv(pixels, static_cast<int>(dpi), 96);
}
// The DPI a window is shown at.
UINT SystemDpiFor(HWND window);
// The form's font at dpi.
HFONT NewFormFont(UINT dpi);
// Gives the form the font of dpi, and its controls their places and font
// at that DPI.
void UseDpi(TNativeForm& form, UINT dpi);
// Places a control from its bounds at 96 dpi, at its form's DPI and scroll
// position, in its form's font.
void PlaceNative(TNativeControl& native);
// Shows a scroll bar for each direction in which the client area is
// smaller than the controls.
void UpdateScrollBars(TNativeForm& form);
// Scrolls as a click on the scroll bar (SB_HORZ, SB_VERT) asks.
void ScrollByRequest(TNativeForm& form, int bar, WORD request);

// ---- the application (Win32Application.cpp) -------------------------------

// Closing this window ends TApplication::Run.
bool IsRunningMainForm(HWND window);
// Marks the window with the program's icon, once one is set.
void ShowProgramIcon(HWND window);

} // namespace dblist
