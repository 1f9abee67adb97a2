// What only the Win32 backend has: the labels in the font Wine gives the
// Chinese captions once SimSun is replaced, as its README advises, a
// shortened caption as the display shows it, and the program's icon on every
// window.
#include "FormTesting.h"
#include "FormsBackend.h"
#include "Unit1.h"
#include "Win32Forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace dblist;

namespace {

// The 8-point font of the form at 96 dpi, in the face Wine draws the
// captions in under zh-CN with the font replacement.
class TReplacementFont {
  public:
    explicit TReplacementFont(const wchar_t* face = L"Noto Sans CJK SC")
        : Font(::CreateFontW(-::MulDiv(8, 96, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face)) {}
    ~TReplacementFont() { ::DeleteObject(Font); }
    TReplacementFont(const TReplacementFont&) = delete;
    TReplacementFont& operator=(const TReplacementFont&) = delete;
    HFONT Font;
};

class Win32WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Form = std::make_unique<TForm1>();
        ShowAndActivate(*Form);
        FormFont = NativeFormOf(*Form).Font;
    }
    // Gives every control of the form the font, as a new DPI does.
    void UseFont(HFONT font) {
        TNativeForm& Native = NativeFormOf(*Form);
        Native.Font = font;
        for (TLabel* Label : Labels())
            PlaceNative(Label->Native());
    }
    std::vector<TLabel*> Labels() const { return {Form->Label1, Form->Label2, Form->Label3}; }
    // The form's own font back, before the test's goes.
    void TearDown() override {
        UseFont(FormFont);
        Form.reset();
    }

    std::unique_ptr<TForm1> Form;
    HFONT FormFont = nullptr;
};

// In a font whose line is taller than the stored 13 pixels, each label is
// as tall as the line, so that descenders and underscores show; it stays
// where the layout puts it, and the labels 24 pixels apart do not meet.
TEST_F(Win32WindowTest, LabelIsAsTallAsItsFontsLine) {
    const TReplacementFont Tall;
    UseFont(Tall.Font);
    int Bottom = 0;
    for (TLabel* Label : Labels()) {
        const int Line = LineHeight(*Label);
        ASSERT_GT(Line, 13) << "the replacement font's line is taller than the stored height";
        const TScreenRect Bounds = ScreenBounds(*Label);
        EXPECT_EQ(Bounds.Height, Line);
        EXPECT_EQ(Bounds.Left, ClientScreenBounds(*Form->GroupBox1).Left + 96);
        EXPECT_GE(Bounds.Top, Bottom);
        Bottom = Bounds.Bottom();
    }
}

// A caption of two scripts, the Chinese prefix and a Latin name, shortened
// to fit: drawn as the label draws it, the text fits its label and ends with
// the name's extension.
TEST_F(Win32WindowTest, MixedCaptionShortenedFitsItsLabelAndKeepsTheExtension) {
    const TReplacementFont Tall, Latin(L"Tahoma");
    const std::string Name = std::string(80 - 8, 'x') + "_end.bin";
    for (const HFONT Font : {FormFont, Tall.Font, Latin.Font}) {
        UseFont(Font);
        Form->Label1->SetCaption("文件名:" + Name);
        const std::string Shown = ShownText(*Form->Label1);
        SCOPED_TRACE(Shown);
        EXPECT_NE(Shown, Form->Label1->Caption());
        EXPECT_TRUE(Shown.starts_with("文件名:x"));
        EXPECT_TRUE(Shown.ends_with("_end.bin"));
        EXPECT_LE(TextWidth(*Form->Label1, Shown), ScreenBounds(*Form->Label1).Width);
    }
}

// A window's client area as the display shows it, 0xRRGGBB a pixel, row by
// row.
struct TPicture {
    int Width = 0, Height = 0;
    std::vector<std::uint32_t> Pixels;
    std::uint32_t At(int column, int row) const {
        return Pixels[static_cast<std::size_t>(row) * Width + column] & 0xFFFFFF;
    }
};

TPicture PictureOf(HWND window) {
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RECT Client;
    ::GetClientRect(window, &Client);
    TPicture Picture{Client.right, Client.bottom, {}};
    BITMAPINFO Format{};
    Format.bmiHeader.biSize = sizeof Format.bmiHeader;
    Format.bmiHeader.biWidth = Picture.Width;
    Format.bmiHeader.biHeight = -Picture.Height;
    Format.bmiHeader.biPlanes = 1;
    Format.bmiHeader.biBitCount = 32;
    Format.bmiHeader.biCompression = BI_RGB;
    const HDC Shown = ::GetDC(window);
    void* Bits = nullptr;
    const HBITMAP Copy = ::CreateDIBSection(Shown, &Format, DIB_RGB_COLORS, &Bits, nullptr, 0);
    const HDC Memory = ::CreateCompatibleDC(Shown);
    const HGDIOBJ Old = ::SelectObject(Memory, Copy);
    ::BitBlt(Memory, 0, 0, Picture.Width, Picture.Height, Shown, 0, 0, SRCCOPY);
    ::GdiFlush();
    const auto* First = static_cast<const std::uint32_t*>(Bits);
    Picture.Pixels.assign(First, First + static_cast<std::size_t>(Picture.Width) * Picture.Height);
    ::SelectObject(Memory, Old);
    ::DeleteDC(Memory);
    ::DeleteObject(Copy);
    ::ReleaseDC(window, Shown);
    return Picture;
}

// One past the rightmost column that shows something other than background,
// or 0.
int InkRight(const TPicture& picture, std::uint32_t background) {
    int Right = 0;
    for (int Row = 0; Row < picture.Height; ++Row)
        for (int Column = Right; Column < picture.Width; ++Column)
            if (picture.At(Column, Row) != background)
                Right = Column + 1;
    return Right;
}

// A caption shortened to fit shows whole as the display draws it, to the last
// letter of the extension: under Wine's X11 driver, the letters of Wine's
// Tahoma (en-US) are drawn some wider and some narrower than GDI measures
// them. The line is drawn again in a label with room for it, to see where
// its ink ends. tests/window_win32_display.sh runs this on Xvfb.
TEST_F(Win32WindowTest, ShortenedCaptionShowsWholeOnTheDisplay) {
    const std::string Name = "a_very_long_file_name_" + std::string(80 - 30, 'y') + "_end.bin";
    Form->Label1->SetCaption("文件名:" + Name);
    const std::string Shown = ShownText(*Form->Label1);
    SCOPED_TRACE(Shown);
    ASSERT_NE(Shown, Form->Label1->Caption());
    ASSERT_TRUE(Shown.ends_with("_end.bin"));
    const HWND Label = WindowOf(*Form->Label1);
    const TPicture Narrow = PictureOf(Label);

    Form->Label1->SetBounds(0, 16, 320, 13);
    Form->Label1->SetCaption(Shown);
    ASSERT_EQ(ShownText(*Form->Label1), Shown);
    const TPicture Roomy = PictureOf(Label);
    const std::uint32_t Background = Roomy.At(Roomy.Width - 1, 0);
    const int Ink = InkRight(Roomy, Background);
    if (Ink == 0)
        GTEST_SKIP() << "this display keeps no picture of its windows (Wine's null graphics "
                        "driver); tests/window_win32_display.sh runs the test on Xvfb";
    EXPECT_LE(Ink, Narrow.Width) << "the line shown reaches past its label";
    ASSERT_EQ(Narrow.Height, Roomy.Height);
    int Differing = 0;
    for (int Row = 0; Row < Narrow.Height; ++Row)
        for (int Column = 0; Column < Narrow.Width; ++Column)
            Differing += Narrow.At(Column, Row) != Roomy.At(Column, Row);
    EXPECT_EQ(Differing, 0) << "the label shows the line as it is drawn with room";
}

// The icon a window shows in its title bar.
HICON IconOf(HWND window) {
    return reinterpret_cast<HICON>(::SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
}

// What the timer below runs, on the thread that shows a modal box.
thread_local std::function<void()> OnTimer;
void CALLBACK RunOnTimer(HWND, UINT, UINT_PTR, DWORD) {
    OnTimer();
}

// The message boxes, plain and for errors, show the program's icon in their
// title bars, as the form does.
TEST_F(Win32WindowTest, MessageBoxesShowTheProgramsIcon) {
    Application->SetIcon("dblist");
    ShowAndActivate(*Form);
    ASSERT_NE(IconOf(WindowOf(*Form)), nullptr);
    for (const TMessageKind Kind : {TMessageKind::Plain, TMessageKind::Error}) {
        const std::wstring Caption = L"dblist icon test";
        HICON Shown = nullptr;
        bool Found = false;
        // The box is modal: a timer on this thread looks at it and closes it.
        OnTimer = [&] {
            HWND Box = ::FindWindowW(L"#32770", Caption.c_str());
            if (Box == nullptr)
                return;
            Found = true;
            Shown = IconOf(Box);
            ::PostMessageW(Box, WM_COMMAND, IDOK, 0);
        };
        const UINT_PTR Timer = ::SetTimer(nullptr, 0, 50, RunOnTimer);
        ShowNativeMessage(Kind, "dblist icon test", "text");
        ::KillTimer(nullptr, Timer);
        EXPECT_TRUE(Found);
        EXPECT_NE(Shown, nullptr);
    }
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    TApplication App(argc, argv);
    return RUN_ALL_TESTS();
}
