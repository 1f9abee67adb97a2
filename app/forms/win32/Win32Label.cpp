// The label: a static control of one line that shows its caption shortened
// where it does not fit, with a tooltip from its form's tooltip window.
#include "FormsBackend.h"
#include "Win32Forms.h"

#include "Win32Text.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace dblist {

namespace {

// A white picture for the display of a device context, to draw black text
// on in that context's font, and to find where the text's ink ends.
class TInkPicture {
  public:
    TInkPicture(HDC like, int width, int height)
        : Width(width), Height(height), Memory(::CreateCompatibleDC(like)),
          Picture(::CreateCompatibleBitmap(like, width, height)) {
        if (!Valid())
            return;
        OldPicture = ::SelectObject(Memory, Picture);
        OldFont = ::SelectObject(Memory, ::GetCurrentObject(like, OBJ_FONT));
        const RECT All{0, 0, width, height};
        ::FillRect(Memory, &All, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::SetTextColor(Memory, RGB(0, 0, 0));
        ::SetBkMode(Memory, TRANSPARENT);
    }
    ~TInkPicture() {
        if (Memory != nullptr && Picture != nullptr) {
            ::SelectObject(Memory, OldFont);
            ::SelectObject(Memory, OldPicture);
        }
        if (Picture != nullptr)
            ::DeleteObject(Picture);
        if (Memory != nullptr)
            ::DeleteDC(Memory);
    }
    TInkPicture(const TInkPicture&) = delete;
    TInkPicture& operator=(const TInkPicture&) = delete;

    bool Valid() const { return Memory != nullptr && Picture != nullptr; }
    HDC Dc() const { return Memory; }
    // One past the rightmost column that is not white, or 0.
    int InkRight() const {
        ::GdiFlush();
        BITMAPINFO Format{};
        Format.bmiHeader.biSize = sizeof Format.bmiHeader;
        Format.bmiHeader.biWidth = Width;
        Format.bmiHeader.biHeight = -Height;
        Format.bmiHeader.biPlanes = 1;
        Format.bmiHeader.biBitCount = 32;
        Format.bmiHeader.biCompression = BI_RGB;
        std::vector<std::uint32_t> Pixels(static_cast<std::size_t>(Width) * Height);
        // GetDIBits wants the picture out of its context.
        ::SelectObject(Memory, OldPicture);
        const int Rows =
            ::GetDIBits(Memory, Picture, 0, Height, Pixels.data(), &Format, DIB_RGB_COLORS);
        ::SelectObject(Memory, Picture);
        int Right = 0;
        for (int Row = 0; Row < Rows; ++Row)
            for (int Column = Width; Column-- > Right;)
                if ((Pixels[static_cast<std::size_t>(Row) * Width + Column] & 0xFFFFFF) !=
                    0xFFFFFF) {
                    Right = Column + 1;
                    break;
                }
        return Right;
    }

  private:
    int Width, Height;
    HDC Memory;
    HBITMAP Picture;
    HGDIOBJ OldPicture = nullptr, OldFont = nullptr;
};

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

    // How wide text is as the label draws it: as wide as GDI measures it,
    // which is where a label that wraps breaks the line, or as far as its ink
    // reaches if that is further. The ink is seen by drawing the text with the
    // label's own flags into a picture made for the label's display: no
    // measure says it, as Wine's X11 driver places the letters of its Tahoma
    // by the advances of their monochrome pictures, some wider and some
    // narrower than GDI measures them.
    int WidthOf(const std::string& text) const {
        const std::wstring Wide = WideFromUtf8(text);
        RECT Measured{0, 0, 0x3FFFFFFF, 0};
        ::DrawTextW(Dc, Wide.c_str(), static_cast<int>(Wide.size()), &Measured,
                    DT_CALCRECT | Flags());
        // Room for letters drawn wider than measured, and for overhangs.
        const int Width = 2 * Measured.right + 4 * LineHeight(), Height = Measured.bottom;
        if (Wide.empty() || Height <= 0)
            return Measured.right;
        const TInkPicture Picture(Dc, Width, Height);
        if (!Picture.Valid())
            return Measured.right;
        RECT Area{0, 0, Width, Height};
        ::DrawTextW(Picture.Dc(), Wide.c_str(), static_cast<int>(Wide.size()), &Area, Flags());
        return std::max<int>(Measured.right, Picture.InkRight());
    }
    // How tall a line of the font is.
    int LineHeight() const {
        TEXTMETRICW Metrics{};
        ::GetTextMetricsW(Dc, &Metrics);
        return Metrics.tmHeight;
    }

  private:
    // As the static control draws its text.
    UINT Flags() const {
        const bool Wrap = (::GetWindowLongPtrW(Window, GWL_STYLE) & SS_TYPEMASK) == SS_LEFT;
        return DT_LEFT | DT_EXPANDTABS | DT_NOPREFIX | (Wrap ? DT_WORDBREAK : DT_SINGLELINE);
    }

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

int DrawnWidth(HWND label, const std::string& text) {
    return TTextMeasure(label).WidthOf(text);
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
