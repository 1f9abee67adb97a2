// The form's client area: controls placed at the monitor's DPI, and scroll
// bars while the window is smaller than they need.
#include "Win32Forms.h"

#include <algorithm>
#include <optional>

namespace dblist {

namespace {

void ScrollTo(TNativeForm& form, POINT to) {
    const int Dx = form.Scroll.x - to.x, Dy = form.Scroll.y - to.y;
    form.Scroll = to;
    if (Dx != 0 || Dy != 0)
        ::ScrollWindowEx(form.Window, Dx, Dy, nullptr, nullptr, nullptr, nullptr,
                         SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

BOOL CALLBACK PlaceAgain(HWND child, LPARAM) {
    if (TNativeControl* Child = NativeOf(child))
        PlaceNative(*Child);
    return TRUE;
}

// The position a scroll request leads to, from the bar's state; none for a
// request that moves nothing (the end of a drag).
std::optional<int> RequestedPosition(const SCROLLINFO& bar, WORD request, int line) {
    switch (request) {
    case SB_LINEUP:
        return bar.nPos - line;
    case SB_LINEDOWN:
        return bar.nPos + line;
    case SB_PAGEUP:
        return bar.nPos - static_cast<int>(bar.nPage);
    case SB_PAGEDOWN:
        return bar.nPos + static_cast<int>(bar.nPage);
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        return bar.nTrackPos;
    case SB_TOP:
        return bar.nMin;
    case SB_BOTTOM:
        return bar.nMax;
    default:
        return std::nullopt;
    }
}

} // namespace

// The monitor's DPI where the system tells it (Windows 10 and later), the
// system's otherwise.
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

void UseDpi(TNativeForm& form, UINT dpi) {
    form.Dpi = dpi;
    const HFONT Old = form.Font;
    form.Font = NewFormFont(dpi);
    ScrollTo(form, {0, 0});
    ::EnumChildWindows(form.Window, PlaceAgain, 0);
    // Only once no control uses it any more.
    if (Old != nullptr)
        ::DeleteObject(Old);
}

// Directly on the form, a control is shifted by how far the form is
// scrolled.
void PlaceNative(TNativeControl& native) {
    HWND Window = native.Window;
    if (Window == nullptr || !native.Placed)
        return;
    const TNativeForm* Form = FormOf(Window);
    const UINT Dpi = Form != nullptr ? Form->Dpi : 96;
    POINT Shift{};
    if (Form != nullptr && ::GetAncestor(Window, GA_PARENT) == Form->Window)
        Shift = Form->Scroll;
    const RECT& B = native.Bounds96;
    ::MoveWindow(Window, Scaled(B.left, Dpi) - Shift.x, Scaled(B.top, Dpi) - Shift.y,
                 Scaled(B.right - B.left, Dpi), Scaled(B.bottom - B.top, Dpi), TRUE);
    if (Form != nullptr && Form->Font != nullptr)
        ::SendMessageW(Window, WM_SETFONT, reinterpret_cast<WPARAM>(Form->Font), TRUE);
    native.AfterPlacing();
}

// The scroll position stays within the new range.
void UpdateScrollBars(TNativeForm& form) {
    if (form.UpdatingScrollBars)
        return;
    form.UpdatingScrollBars = true;
    // Showing one bar narrows the client area, which may call for the other.
    for (int Round = 0; Round < 2; ++Round) {
        RECT Client;
        ::GetClientRect(form.Window, &Client);
        const int Extent[] = {Scaled(form.Extent96.cx, form.Dpi),
                              Scaled(form.Extent96.cy, form.Dpi)};
        const int Page[] = {Client.right, Client.bottom};
        POINT To = form.Scroll;
        for (int Bar : {SB_HORZ, SB_VERT}) {
            SCROLLINFO Info{};
            Info.cbSize = sizeof Info;
            Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            Info.nMin = 0;
            Info.nMax = std::max(Extent[Bar] - 1, 0);
            Info.nPage = static_cast<UINT>(std::max(Page[Bar], 0));
            Info.nPos = Bar == SB_HORZ ? form.Scroll.x : form.Scroll.y;
            ::SetScrollInfo(form.Window, Bar, &Info, TRUE);
            Info.fMask = SIF_POS;
            ::GetScrollInfo(form.Window, Bar, &Info);
            (Bar == SB_HORZ ? To.x : To.y) = Info.nPos;
        }
        ScrollTo(form, To);
    }
    form.UpdatingScrollBars = false;
}

void ScrollByRequest(TNativeForm& form, int bar, WORD request) {
    SCROLLINFO Info{};
    Info.cbSize = sizeof Info;
    Info.fMask = SIF_ALL;
    ::GetScrollInfo(form.Window, bar, &Info);
    const std::optional<int> Position = RequestedPosition(Info, request, Scaled(16, form.Dpi));
    if (!Position)
        return;
    Info.fMask = SIF_POS;
    Info.nPos = *Position;
    // The bar keeps the position within its range.
    ::SetScrollInfo(form.Window, bar, &Info, TRUE);
    ::GetScrollInfo(form.Window, bar, &Info);
    POINT To = form.Scroll;
    (bar == SB_HORZ ? To.x : To.y) = Info.nPos;
    ScrollTo(form, To);
}

} // namespace dblist
