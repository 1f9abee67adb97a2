// The label: a static control of one line.
#include "Win32Forms.h"

#include <commctrl.h>

namespace dblist {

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
    HWND Window = WindowOf(*this);
    const LONG_PTR Style = ::GetWindowLongPtrW(Window, GWL_STYLE) & ~LONG_PTR{SS_TYPEMASK};
    const bool Wrap = (settings & TLayoutRow::WordWrap) != 0;
    ::SetWindowLongPtrW(Window, GWL_STYLE, Style | (Wrap ? SS_LEFT : SS_LEFTNOWORDWRAP));
    ::InvalidateRect(Window, nullptr, TRUE);
}

} // namespace dblist
