// The Win32 backend's side of the form layer: the window behind each
// control. Only the backend and its own tests include this.
#pragma once

#include "Forms.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace dblist {

class TNativeControl {
  public:
    // Null once the window is gone (destroyed with its parent).
    HWND Window = nullptr;
    // Where the layer last placed the control, at 96 dpi, so that it can be
    // placed again when the window moves to a monitor of another DPI.
    RECT Bounds96{};
    bool Placed = false;
    // The window procedure the backend's own one passes the rest to.
    WNDPROC StandardProcedure = nullptr;

    // A form's own state.
    bool IsForm = false;
    UINT Dpi = 96;
    HFONT Font = nullptr;
    // What the client area must show before it scrolls (at 96 dpi), and how
    // far it is scrolled (in device pixels).
    SIZE Extent96{};
    POINT Scroll{};
    bool UpdatingScrollBars = false;
    // The control that gets the focus back when the form is activated again.
    HWND SavedFocus = nullptr;
    // True while a task runs in the background: the form takes no input.
    bool Busy = false;
};

class TNativeApplication {
  public:
    HICON BigIcon = nullptr;
    HICON SmallIcon = nullptr;
};

inline HWND WindowOf(const TControl& control) {
    return control.Native().Window;
}

// The DPI the form containing window is shown at (96 outside a form).
UINT DpiOf(HWND window);

// How far the form's client area is scrolled, in device pixels.
POINT ScrollOffsetOf(const TForm& form);

// Hands a message from the queue to its window the way the program's own
// loops do: keyboard navigation (Tab, Enter, Esc) first for the layer's
// windows, the window procedure for the rest.
void DispatchQueued(MSG& message);

// Lets the thread handle what is queued and what arrives until the window
// procedures have seen everything posted before this call.
void DrainQueue();

// Presses and releases the left mouse button over the middle of window, as
// a user's click arrives: nothing reaches a window that is hidden or
// disabled, itself or through a window it lies in.
void ClickLikeAUser(HWND window);

} // namespace dblist
