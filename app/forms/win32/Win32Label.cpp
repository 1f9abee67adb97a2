// The label: a static control of one line that shows its caption shortened
// where it does not fit, with a tooltip from its form's tooltip window.
#include "FormsBackend.h"
#include "Win32Forms.h"

#include "Win32Text.h"

namespace dblist {

namespace {

// Measures text in a window's font.
class TTextMeasure {
  public:
    explicit TTextMeasure(HWND window) : Window(window), Dc(::GetDC(window)) {
        const auto Font = reinterpret_cast<HGDIOBJ>(::SendMessageW(window, WM_GETFONT, 0, 0));
        Old = ::SelectObject(Dc, Font != nullptr ? Font : ::GetStockObject(SYSTEM_FONT));
    }
    ~TTextMeasure() {
        ::SelectObject(Dc, Old);
        ::ReleaseDC(Window, Dc);
    }
    TTextMeasure(const TTextMeasure&) = delete;
    TTextMeasure& operator=(const TTextMeasure&) = delete;

    // As the label draws it: with its own flags, so that a caption of more
    // than one script is measured in the fonts each part is drawn in.
    int WidthOf(const std::string& text) const {
        const std::wstring Wide = WideFromUtf8(text);
        const bool Wrap = (::GetWindowLongPtrW(Window, GWL_STYLE) & SS_TYPEMASK) == SS_LEFT;
        RECT Bounds{0, 0, 0x3FFFFFFF, 0};
        ::DrawTextW(Dc, Wide.c_str(), static_cast<int>(Wide.size()), &Bounds,
                    DT_CALCRECT | DT_LEFT | DT_EXPANDTABS | DT_NOPREFIX |
                        (Wrap ? DT_WORDBREAK : DT_SINGLELINE));
        return Bounds.right - Bounds.left;
    }
    // How tall a line of the font is.
    int LineHeight() const {
        TEXTMETRICW Metrics{};
        ::GetTextMetricsW(Dc, &Metrics);
        return Metrics.tmHeight;
    }

  private:
    HWND Window;
    HDC Dc;
    HGDIOBJ Old;
};

// The label's tooltip, or none when tip is empty. A label not yet on a form
// gets it once it is placed there.
void ShowToolTip(HWND label, const std::string& tip) {
    const TNativeForm* Form = FormOf(label);
    if (Form == nullptr || Form->ToolTip == nullptr)
        return;
    TTTOOLINFOW Tool = ToolOf(*Form, label);
    ::SendMessageW(Form->ToolTip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&Tool));
    if (tip.empty())
        return;
    std::wstring Text = WideFromUtf8(tip);
    Tool.lpszText = Text.data();
    ::SendMessageW(Form->ToolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&Tool));
}

TNativeLabel& NativeLabelOf(const TLabel& label) {
    return static_cast<TNativeLabel&>(label.Native());
}

} // namespace

// The tooltip window watches the label's own mouse messages.
TTTOOLINFOW ToolOf(const TNativeForm& form, HWND label) {
    TTTOOLINFOW Tool{};
    // The size every version of the common controls takes.
    Tool.cbSize = TTTOOLINFOW_V2_SIZE;
    Tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    Tool.hwnd = form.Window;
    Tool.uId = reinterpret_cast<UINT_PTR>(label);
    return Tool;
}

void TNativeLabel::FitLineHeight() {
    if (Window == nullptr)
        return;
    RECT Bounds;
    ::GetWindowRect(Window, &Bounds);
    const int Line = TTextMeasure(Window).LineHeight();
    if (Bounds.bottom - Bounds.top < Line)
        ::SetWindowPos(Window, nullptr, 0, 0, Bounds.right - Bounds.left, Line,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TNativeLabel::ShowCaption() {
    if (Window == nullptr)
        return;
    RECT Client;
    ::GetClientRect(Window, &Client);
    const TTextMeasure Measure(Window);
    const std::string Shown =
        ShortenedToFit(Caption, Client.right,
                       [&Measure](const std::string& text) { return Measure.WidthOf(text); });
    ::SetWindowTextW(Window, WideFromUtf8(Shown).c_str());
    ShowToolTip(Window, !Hint.empty() ? Hint : Shown != Caption ? Caption : std::string());
}

// No caption carries a keyboard accelerator, so '&' shows as it is. The
// label takes the mouse (SS_NOTIFY), so that its tooltip can show.
TLabel::TLabel()
    : TControl(NewChild<TNativeLabel>(WC_STATICW, SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY)) {}
std::string TLabel::Caption() const {
    return NativeLabelOf(*this).Caption;
}
void TLabel::SetCaption(const std::string& caption) {
    NativeLabelOf(*this).Caption = caption;
    NativeLabelOf(*this).ShowCaption();
}
void TLabel::SetHint(const std::string& hint) {
    NativeLabelOf(*this).Hint = hint;
    NativeLabelOf(*this).ShowCaption();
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
