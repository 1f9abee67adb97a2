// The window as a user drives it, on whichever backend the form layer is
// built with: clicks, keys and drops go in as the backend's own input, a
// stand-in answers the file dialogs and notes the message boxes, and the
// listings land on disk.
#include "EInOutError.h"
#include "FakeFileSystem.h"
#include "FileSizeLimit.h"
#include "FormTesting.h"
#include "FormsBackend.h"
#include "ListingText.h"
#include "TestSupport.h"
#include "Unit1.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <regex>
#include <utility>

namespace dblist {
// How failures show these.
void PrintTo(const TScreenRect& rect, std::ostream* out) {
    *out << rect.Width << "x" << rect.Height << " at (" << rect.Left << ", " << rect.Top << ")";
}
void PrintTo(const TScrollBars& bars, std::ostream* out) {
    *out << (bars.Horizontal ? "horizontal" : "no horizontal") << " and "
         << (bars.Vertical ? "vertical" : "no vertical") << " scroll bar";
}
} // namespace dblist

using namespace dblist;
using namespace dblist::test;
using namespace std::chrono_literals;

namespace {

struct TBox {
    TMessageKind Kind;
    std::string Caption, Text;
};

// Answers the file dialogs in turn, notes every message box, and hands the
// progress window to the test. A dialog or progress window nobody expected
// is noted as a surprise (and cancelled), so that a test fails, not hangs.
class TStandIn final : public TUserStandIn {
  public:
    void ChooseFile(const std::string& path) { Answers.push_back(path); }
    void CancelFileDialog() { Answers.push_back(std::nullopt); }
    // What to do once the progress window appears.
    std::function<void(TProgressView&)> OnProgress;

    // The message boxes shown since the last call.
    std::vector<TBox> TakeBoxes() { return std::exchange(Boxes, {}); }

    std::vector<std::string> Prefilled;
    std::vector<std::string> Surprises;
    int ProgressShown = 0;

    std::optional<std::string> AnswerFileDialog(TFileDialogKind kind,
                                                const std::string& prefilled) override {
        Prefilled.push_back(prefilled);
        if (Answers.empty()) {
            Surprises.push_back(kind == TFileDialogKind::Open ? "open dialog" : "save dialog");
            return std::nullopt;
        }
        auto Answer = Answers.front();
        Answers.pop_front();
        return Answer;
    }
    void AcknowledgeMessage(TMessageKind kind, const std::string& caption,
                            const std::string& text) override {
        Boxes.push_back({kind, caption, text});
    }
    void WatchProgress(TProgressView& view) override {
        ++ProgressShown;
        if (OnProgress)
            OnProgress(view);
        else
            Surprises.push_back("progress window: " + view.Text());
    }

    bool AllAnswered() const { return Answers.empty(); }

  private:
    std::deque<std::optional<std::string>> Answers;
    std::vector<TBox> Boxes;
};

using TStep = TFakeFileSystem::TStep;
using TLabels = std::vector<std::string>;

const TLabels StartLabels = {"文件名:", "文件大小:", "预期大小:"};
const TLabels LabelsOfA = {"文件名:a.bin", "文件大小:25 Bytes", "预期大小:108"};
const std::string Done = "生成完毕！";
const std::string NoSuchFile = "无法打开文件！请检查路径";

class WindowTest : public TScratchTest {
  protected:
    void SetUp() override {
        TScratchTest::SetUp();
        WriteBytes(Path("a.bin"), CountingBytes(25));
        Form = std::make_unique<TForm1>(Files);
        DefaultDelay = Form->ProgressDelay;
        // Only the tests of long conversions see the progress window,
        // however slow the machine.
        Form->ProgressDelay = 1h;
        SetUserStandIn(&User);
        ShowAndActivate(*Form);
    }

    void TearDown() override {
        SetUserStandIn(nullptr);
        Form.reset();
        EXPECT_TRUE(User.AllAnswered()) << "a dialog the test answered never opened";
        EXPECT_EQ(User.Surprises, std::vector<std::string>());
        EXPECT_EQ(User.TakeBoxes().size(), 0u) << "message boxes the test did not look at";
        TScratchTest::TearDown();
    }

    // The control of that name in the stored layout, the form included.
    const TControl* ControlNamed(const std::string& name) const {
        for (const TLayoutRow& Row : Form->StoredLayout())
            if (*Row.Parent == '\0' && Row.Name == name)
                return Form.get();
        return dynamic_cast<const TControl*>(Form->FindComponent(name));
    }

    TLabels Labels() const {
        return {Form->Label1->Caption(), Form->Label2->Caption(), Form->Label3->Caption()};
    }

    // Selects path with "选择".
    void Select(const std::string& path) {
        User.ChooseFile(path);
        ClickWithMouse(*Form->Button1);
    }
    // Saves the listing of the source shown to path with "处理".
    void Convert(const std::string& path) {
        User.ChooseFile(path);
        ClickWithMouse(*Form->Button2);
    }

    // The message boxes the last action showed, as "kind: text", each
    // captioned with the application's title.
    std::vector<std::string> Boxes() {
        std::vector<std::string> Shown;
        for (const TBox& Box : User.TakeBoxes()) {
            EXPECT_EQ(Box.Caption, Application->Title()) << Box.Text;
            Shown.push_back((Box.Kind == TMessageKind::Plain ? "message: " : "error: ") + Box.Text);
        }
        return Shown;
    }

    // The window still works after what went before: "处理" converts the
    // 25-byte a.bin the labels show into a new listing and says so.
    void ExpectTheWindowGoesOn() {
        ASSERT_EQ(Labels(), LabelsOfA);
        ASSERT_TRUE(Form->Button2->Enabled());
        Convert(File("goes-on.asm"));
        EXPECT_EQ(Boxes(), std::vector<std::string>{"message: " + Done});
        EXPECT_SAME_TEXT(DbLinesOf("goes-on.asm"), ReferenceDbLines(CountingBytes(25)));
    }

    // A listing without its header line (which holds the time).
    std::string DbLinesOf(const std::string& name) const {
        const std::string Listing = ReadText(Path(name));
        const auto LineEnd = Listing.find("\r\n");
        return LineEnd == std::string::npos ? "<no header in " + name + ">"
                                            : Listing.substr(LineEnd + 2);
    }

    // The machine's files, through steps that a test can slow down or fail.
    TFakeFileSystem Files{HostFileSystem()};
    TStandIn User;
    std::unique_ptr<TForm1> Form;
    std::chrono::milliseconds DefaultDelay{};
};

// ---- layout and keyboard ---------------------------------------------------

// Every control sits on the screen where the stored layout puts it: inside
// its parent's client area, at the stored offset and size, with its caption
// and settings; the form at its stored place and outer size.
TEST_F(WindowTest, ControlsAppearWhereTheStoredLayoutPutsThem) {
    ASSERT_FALSE(Form->StoredLayout().empty());
    for (const TLayoutRow& Row : Form->StoredLayout()) {
        SCOPED_TRACE(Row.Name);
        const TControl* Control = ControlNamed(Row.Name);
        ASSERT_NE(Control, nullptr);
        EXPECT_EQ(Control->Caption(), Row.Caption);
        EXPECT_TRUE(IsVisible(*Control));
        if (*Row.Parent == '\0') {
            EXPECT_EQ(ScreenBounds(*Control),
                      (TScreenRect{Row.Left, Row.Top, Row.Width, Row.Height}));
            continue;
        }
        const TControl* Parent = ControlNamed(Row.Parent);
        ASSERT_NE(Parent, nullptr);
        const TScreenRect Client = ClientScreenBounds(*Parent);
        // A label is as tall as its font's line where that is more.
        const bool IsLabel = dynamic_cast<const TLabel*>(Control) != nullptr;
        const int Height = IsLabel ? std::max(Row.Height, LineHeight(*Control)) : Row.Height;
        EXPECT_EQ(ScreenBounds(*Control),
                  (TScreenRect{Client.Left + Row.Left, Client.Top + Row.Top, Row.Width, Height}));
        EXPECT_EQ(Control->Enabled(), (Row.Settings & TLayoutRow::Disabled) == 0);
        if (const auto* Radio = dynamic_cast<const TRadioButton*>(Control)) {
            EXPECT_EQ(Radio->Checked(), (Row.Settings & TLayoutRow::Checked) != 0);
        }
        if (const auto* Label = dynamic_cast<const TLabel*>(Control)) {
            EXPECT_EQ(Label->WordWrap(), (Row.Settings & TLayoutRow::WordWrap) != 0);
        }
    }
}

// At its stored size the window shows every control whole, each inside its
// parent, and no two controls of one parent cover each other.
TEST_F(WindowTest, ControlsFitTheirParentsAndNoneOverlaps) {
    std::vector<std::pair<std::string, const TControl*>> Controls;
    for (const TLayoutRow& Row : Form->StoredLayout())
        if (*Row.Parent != '\0')
            Controls.emplace_back(Row.Parent, ControlNamed(Row.Name));
    ASSERT_GT(Controls.size(), 1u);
    for (const auto& [ParentName, Control] : Controls) {
        const TScreenRect Inner = ScreenBounds(*Control);
        const TScreenRect Outer = ClientScreenBounds(*ControlNamed(ParentName));
        SCOPED_TRACE(Control->Caption() + " in " + ParentName);
        EXPECT_GE(Inner.Left, Outer.Left);
        EXPECT_GE(Inner.Top, Outer.Top);
        EXPECT_LE(Inner.Right(), Outer.Right());
        EXPECT_LE(Inner.Bottom(), Outer.Bottom());
        for (const auto& [OtherParent, Other] : Controls) {
            if (Other == Control || OtherParent != ParentName)
                continue;
            const TScreenRect B = ScreenBounds(*Other);
            EXPECT_TRUE(Inner.Right() <= B.Left || B.Right() <= Inner.Left ||
                        Inner.Bottom() <= B.Top || B.Bottom() <= Inner.Top)
                << "covers " << Other->Caption();
        }
    }
}

// The form shows scroll bars only while it is smaller than its controls,
// which keep their places.
TEST_F(WindowTest, ScrollBarsAppearOnlyWhileTheFormIsTooSmall) {
    const TScreenRect Stored = ScreenBounds(*Form);
    const TScreenRect Button = ScreenBounds(*Form->Button2);
    const struct {
        int Width, Height;
        TScrollBars Expected;
    } Cases[] = {
        {Stored.Width, Stored.Height, {false, false}},
        // (Room to spare for the other scroll bar, which takes some.)
        {Stored.Width / 2, Stored.Height * 2, {true, false}},
        {Stored.Width * 2, Stored.Height / 2, {false, true}},
        {Stored.Width / 2, Stored.Height / 2, {true, true}},
        {Stored.Width * 2, Stored.Height * 2, {false, false}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::to_string(Case.Width) + "x" + std::to_string(Case.Height));
        ResizeForm(*Form, Case.Width, Case.Height);
        EXPECT_EQ(ScreenBounds(*Form).Width, Case.Width);
        EXPECT_EQ(ScreenBounds(*Form).Height, Case.Height);
        EXPECT_EQ(ScrollBarsOf(*Form), Case.Expected);
        EXPECT_EQ(ScreenBounds(*Form->Button2), Button) << "a control moved";
    }
}

// The focus starts on "选择"; Tab goes through the options to "处理" once it
// is enabled, and back round.
TEST_F(WindowTest, FocusStartsOnSelectAndTabVisitsTheGroupsInTurn) {
    const auto TabVisits = [](const std::vector<TControl*>& stops) {
        for (TControl* Stop : stops) {
            PressTab();
            EXPECT_TRUE(HasFocus(*Stop)) << "Tab to " << Stop->Caption();
        }
    };
    EXPECT_TRUE(HasFocus(*Form->Button1));
    EXPECT_FALSE(Form->Button2->Enabled());
    TabVisits({Form->RadioButton1, Form->RadioButton2, Form->Button1});

    Select(File("a.bin"));
    ASSERT_TRUE(Form->Button2->Enabled());
    // The focus is back on "选择" once its dialog has closed.
    EXPECT_TRUE(HasFocus(*Form->Button1));
    TabVisits({Form->RadioButton1, Form->RadioButton2, Form->Button2, Form->Button1});
}

TEST_F(WindowTest, TitlesFollowTheExecutableAndTheStoredCaption) {
    EXPECT_EQ(Form->Caption(), "Form1");
    // The tests run as dblist_window_tests (.exe on Windows).
    EXPECT_EQ(Application->Title(), "dblist_window_tests");

    const std::string Sep(1, static_cast<char>(std::filesystem::path::preferred_separator));
    const struct {
        std::string Executable, Title;
    } Cases[] = {
        {Sep + "usr" + Sep + "bin" + Sep + "dblist", "dblist"},
        {Sep + "opt" + Sep + "MY.TOOL.EXE", "My"},
        {"x" + Sep + "DbList-GUI", "Dblist-gui"},
        {"x" + Sep + "a.b" + Sep + "TOOL", "Tool"},
        {"Converter.bin", "Converter"},
        {"x" + Sep + ".hidden", ""},
        {"x" + Sep + "Übersicht.exe", "Übersicht"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ApplicationTitleFor(Case.Executable), Case.Title) << Case.Executable;
}

// ---- selecting -------------------------------------------------------------

// The labels show the file selected last, and only that one, whatever came
// before; sizes beyond 32 bits come out whole.
TEST_F(WindowTest, SelectShowsTheNameSizeAndEstimateOfTheLastSelection) {
    WriteBytes(Path("empty.bin"), {});
    WriteSparseFile(Path("3gib.bin"), std::int64_t(3) << 30);
    const struct {
        const char* What;
        std::vector<std::string> Selections;
        TLabels Expected;
    } Cases[] = {
        {"one file", {"a.bin"}, LabelsOfA},
        {"an empty file", {"empty.bin"}, {"文件名:empty.bin", "文件大小:0 Bytes", "预期大小:0"}},
        {"a second file replaces the first",
         {"a.bin", "empty.bin"},
         {"文件名:empty.bin", "文件大小:0 Bytes", "预期大小:0"}},
        {"the same file twice shows it once", {"a.bin", "a.bin"}, LabelsOfA},
        {"a sparse file of 3 GiB",
         {"a.bin", "3gib.bin"},
         {"文件名:3gib.bin", "文件大小:3221225472 Bytes", "预期大小:17394617538"}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        // A window of its own, with nothing selected yet.
        Form = std::make_unique<TForm1>(Files);
        ShowAndActivate(*Form);
        for (const std::string& Name : Case.Selections)
            Select(File(Name));
        EXPECT_EQ(Labels(), Case.Expected);
        EXPECT_TRUE(Form->Button2->Enabled());
        EXPECT_EQ(Boxes(), std::vector<std::string>());
        // The open dialog opens with the path last confirmed in it.
        User.CancelFileDialog();
        ClickWithMouse(*Form->Button1);
        EXPECT_EQ(User.Prefilled.back(), File(Case.Selections.back()));
    }
}

TEST_F(WindowTest, CancellingTheOpenDialogChangesNothing) {
    for (const bool Selected : {false, true}) {
        if (Selected)
            Select(File("a.bin"));
        User.CancelFileDialog();
        ClickWithMouse(*Form->Button1);
        EXPECT_EQ(Labels(), Selected ? LabelsOfA : StartLabels);
        EXPECT_EQ(Form->Button2->Enabled(), Selected);
        EXPECT_EQ(Boxes(), std::vector<std::string>());
    }
}

// A name that is not there, or a file that cannot be read, is refused with a
// message; the labels, "处理" and the file it converts stay as they were,
// while the open dialog remembers the name typed.
TEST_F(WindowTest, SelectionThatFailsChangesNothingButTheDialogsMemory) {
    const struct {
        const char* Name;
        int OpenFailure;
        std::string Box;
    } Cases[] = {
        {"none.bin", 0, "message: " + NoSuchFile},
        {"no/none.bin", 0, "message: " + NoSuchFile},
        {"locked.bin", ErrorAccessDenied, "error: File access denied."},
    };
    WriteBytes(Path("locked.bin"), {'x'});
    for (const bool SelectedBefore : {false, true}) {
        if (SelectedBefore)
            Select(File("a.bin"));
        for (const auto& Case : Cases) {
            SCOPED_TRACE(Case.Name);
            const TLabels Before = Labels();
            Files.FailingStep = Case.OpenFailure != 0 ? TStep::Open : TStep::None;
            Files.FailingCode = Case.OpenFailure;
            Select(File(Case.Name));
            Files.FailingStep = TStep::None;
            EXPECT_EQ(Boxes(), std::vector<std::string>{Case.Box});
            EXPECT_EQ(Labels(), Before);
            EXPECT_EQ(Form->Button2->Enabled(), SelectedBefore);
            User.CancelFileDialog();
            ClickWithMouse(*Form->Button1);
            EXPECT_EQ(User.Prefilled.back(), File(Case.Name));
            if (SelectedBefore)
                ExpectTheWindowGoesOn();
        }
    }
}

// ---- converting ------------------------------------------------------------

TEST_F(WindowTest, ConvertWritesTheListingOverAnyFileThereAndSaysSo) {
    Select(File("a.bin"));
    WriteBytes(Path("out.asm"), TBytes(5000, 'x'));
    Convert(File("out.asm"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"message: " + Done});
    EXPECT_TRUE(ReadText(Path("out.asm")).starts_with(";;Source File: a.bin Generate Date: "));
    EXPECT_SAME_TEXT(DbLinesOf("out.asm"), ReferenceDbLines(CountingBytes(25)));
    EXPECT_EQ(Labels(), LabelsOfA);

    // The save dialog opens with the path last confirmed in it.
    User.CancelFileDialog();
    ClickWithMouse(*Form->Button2);
    EXPECT_EQ(User.Prefilled.back(), File("out.asm"));
}

TEST_F(WindowTest, CancellingTheSaveDialogWritesAndShowsNothing) {
    Select(File("a.bin"));
    User.CancelFileDialog();
    ClickWithMouse(*Form->Button2);
    EXPECT_EQ(Boxes(), std::vector<std::string>());
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
        Names.push_back(PathText(Entry.path().filename()));
    EXPECT_EQ(Names, std::vector<std::string>{"a.bin"});
}

TEST_F(WindowTest, ConversionThatFailsShowsTheErrorBoxAndNoCompletion) {
    Select(File("a.bin"));
    const struct {
        const char* Listing;
        bool DiskFull;
        const char* Box;
    } Cases[] = {
        {"no/out.asm", false, "error: Invalid filename."},
        {"full.asm", true, "error: Disk full."},
        {"a.bin", false, "error: Source and listing are the same file."},
    };
    Files.FailingCode = ErrorDiskFull;
    const TFileSizeLimit Limit(1 << 20);
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Listing);
        Files.FailingStep = Case.DiskFull ? TStep::Write : TStep::None;
        Convert(File(Case.Listing));
        Files.FailingStep = TStep::None;
        EXPECT_EQ(Boxes(), std::vector<std::string>{Case.Box});
    }
    EXPECT_EQ(ReadBytes(Path("a.bin")), CountingBytes(25));
    ExpectTheWindowGoesOn();
}

// A failure on the worker thread reaches the error box all the same, and
// what reached the disk stays.
TEST_F(WindowTest, FailurePartWayThroughALongConversionReachesTheErrorBox) {
    WriteSparseFile(Path("big.bin"), 16 << 20);
    Select(File("big.bin"));
    Files.FailingStep = TStep::Write;
    Files.FailingCode = ErrorDiskFull;
    Files.WriteLimit = 10'000'000;
    Convert(File("big.asm"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"error: Disk full."});
    EXPECT_EQ(std::filesystem::file_size(Path("big.asm")), 10'000'000u);
}

// The same on the machine's disk, here held to 4 MiB: the write that fails
// is the writer thread's, several parts in, and the listing keeps all that
// reached the disk.
TEST_F(WindowTest, FailureMegabytesIntoTheDiskKeepsWhatReachedIt) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows cannot hold a process's files to a size";
#endif
    const TBytes Source = RandomBytes(2 << 20, 4); // a listing of 11 MB
    WriteBytes(Path("big.bin"), Source);
    Select(File("big.bin"));
    {
        const TFileSizeLimit Limit(4 << 20);
        Convert(File("big.asm"));
    }
    EXPECT_EQ(Boxes(), std::vector<std::string>{"error: I/O error 223."});
    ASSERT_EQ(std::filesystem::file_size(Path("big.asm")), std::uintmax_t{4 << 20});
    const std::string Written = DbLinesOf("big.asm");
    EXPECT_SAME_TEXT(Written, ReferenceDbLines(Source).substr(0, Written.size()));
}

// ---- long conversions ------------------------------------------------------

// The done and total bytes of a progress text, or -1 and -1.
std::pair<std::int64_t, std::int64_t> ProgressOf(const std::string& text) {
    static const std::regex Pattern("正在生成：([0-9]+) / ([0-9]+) Bytes");
    std::smatch Match;
    if (!std::regex_match(text, Match, Pattern))
        return {-1, -1};
    return {std::stoll(Match[1]), std::stoll(Match[2])};
}

TEST_F(WindowTest, LongConversionShowsItsProgressAndTakesNoInputMeanwhile) {
    Form->ProgressDelay = DefaultDelay;
    const std::int64_t Size = 16 << 20;
    WriteSparseFile(Path("big.bin"), Size);
    Select(File("big.bin"));
    const TLabels Selected = Labels();
    // A quarter of the source, then the conversion waits for the window.
    Files.HoldReadsAfter(16);
    const auto Start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration ShownAfter{};
    User.OnProgress = [&](TProgressView& View) {
        ShownAfter = std::chrono::steady_clock::now() - Start;
        EXPECT_EQ(View.Caption(), Application->Title());
        EXPECT_EQ(View.CancelCaption(), "取消");
        // The window takes no input: no second action starts (the stand-in
        // would note its dialog), and it does not close.
        ClickWithMouse(*Form->Button1);
        ClickWithMouse(*Form->Button2);
        EXPECT_FALSE(AskToClose(*Form));
        EXPECT_TRUE(IsVisible(*Form));

        // The text gives the bytes done and goes on counting once the
        // conversion goes on; the bar shows the same share.
        const std::int64_t DoneAtFirst = ProgressOf(View.Text()).first;
        Files.ReleaseReads();
        const auto Deadline = std::chrono::steady_clock::now() + 1min;
        while (ProgressOf(View.Text()).first <= DoneAtFirst &&
               std::chrono::steady_clock::now() < Deadline)
            ProcessEventsFor(20ms);
        const auto [DoneBytes, Total] = ProgressOf(View.Text());
        EXPECT_EQ(Total, Size) << View.Text();
        EXPECT_GT(DoneBytes, DoneAtFirst) << View.Text();
        ASSERT_GT(View.Maximum(), 0);
        const double Share = static_cast<double>(DoneBytes) / static_cast<double>(Size);
        EXPECT_NEAR(View.Position(), Share * View.Maximum(), 1.0 + View.Maximum() / 1000.0)
            << View.Text();
    };
    Convert(File("big.asm"));

    EXPECT_EQ(User.ProgressShown, 1);
    EXPECT_GE(ShownAfter, DefaultDelay);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"message: " + Done});
    EXPECT_EQ(Labels(), Selected);
    const std::string Listing = DbLinesOf("big.asm");
    EXPECT_EQ(Listing.size(), std::size_t(Size / 10 * 54 + 5 * 6 + 4));
    EXPECT_TRUE(Listing.ends_with("\r\nDB 000h,000h,000h,000h,000h,000h"));
}

TEST_F(WindowTest, CancellingStopsTheConversionAndRemovesTheListing) {
    Form->ProgressDelay = DefaultDelay;
    WriteSparseFile(Path("huge.bin"), 16 << 20);
    Select(File("huge.bin"));
    // A few reads, then the conversion waits for the window; the read held
    // goes on once the user has cancelled.
    Files.HoldReadsAfter(4);
    int ReadsAtCancel = 0;
    User.OnProgress = [&](TProgressView& View) {
        ASSERT_TRUE(Files.WaitUntilAReadIsHeld());
        ReadsAtCancel = Files.ReadCalls;
        View.ClickCancel();
        Files.ReleaseReads();
    };
    Convert(File("huge.asm"));

    EXPECT_EQ(User.ProgressShown, 1);
    EXPECT_GT(ReadsAtCancel, 0);
    EXPECT_EQ(Files.ReadCalls - ReadsAtCancel, 1) << "the conversion stops after the read held";
    EXPECT_EQ(Boxes(), std::vector<std::string>()) << "no completion message";
    EXPECT_FALSE(std::filesystem::exists(Path("huge.asm")));
    Select(File("a.bin"));
    ExpectTheWindowGoesOn();
}

// A source changed while the window converts it, held after a few reads:
// bytes appended meanwhile are converted too, but a source that shrank at
// any moment fails with the error box, also when it grew again past its size
// before the window looked.
TEST_F(WindowTest, ASourceThatShrinksWhileConvertedFailsAndOneAppendedToIsConvertedWhole) {
    constexpr std::size_t Size = 4 << 20;
    const TBytes Source = RandomBytes(Size, 61), Other = RandomBytes(Size * 2, 62);
    constexpr int ReadsBeforeTheChange = 4;
    static_assert(ListingReadSize * ReadsBeforeTheChange < Size * 3 / 4, "cut above the reads");
    Form->ProgressDelay = DefaultDelay;
    const auto Rewrite = [&](std::size_t count, std::ios::openmode mode) {
        std::ofstream Out(Path("big.bin"), std::ios::binary | mode);
        Out.write(reinterpret_cast<const char*>(Other.data()), static_cast<std::streamsize>(count));
    };
    const TBytes Appended(Other.begin(), Other.begin() + 5000);
    TBytes Grown = Source;
    Grown.insert(Grown.end(), Appended.begin(), Appended.end());
    const struct {
        const char* What;
        std::function<void()> Change;
        const TBytes* Listed; // the bytes listed, or none for the error box
    } Cases[] = {
        {"left as it was", [] {}, &Source},
        {"appended to", [&] { Rewrite(Appended.size(), std::ios::app); }, &Grown},
        {"truncated above the read position",
         [&] { std::filesystem::resize_file(Path("big.bin"), Size * 3 / 4); }, nullptr},
        {"truncated to zero", [&] { std::filesystem::resize_file(Path("big.bin"), 0); }, nullptr},
        {"rewritten smaller", [&] { Rewrite(Size / 2, std::ios::trunc); }, nullptr},
        {"rewritten at its size", [&] { Rewrite(Size, std::ios::trunc); }, nullptr},
        {"rewritten larger", [&] { Rewrite(Size * 2, std::ios::trunc); }, nullptr},
        {"cut below the read position, then grown past its size",
         [&] {
             std::filesystem::resize_file(Path("big.bin"), ListingReadSize);
             Rewrite(Size, std::ios::app);
         },
         nullptr},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        WriteBytes(Path("big.bin"), Source);
        Select(File("big.bin"));
        Files.HoldReadsAfter(ReadsBeforeTheChange);
        User.OnProgress = [&](TProgressView&) {
            ASSERT_TRUE(Files.WaitUntilAReadIsHeld());
            Case.Change();
            Files.ReleaseReads();
        };
        Convert(File("big.asm"));
        EXPECT_EQ(User.ProgressShown, 1);
        User.ProgressShown = 0;
        if (Case.Listed) {
            EXPECT_EQ(Boxes(), std::vector<std::string>{"message: " + Done});
            EXPECT_SAME_TEXT(DbLinesOf("big.asm"), ReferenceDbLines(*Case.Listed));
        } else {
            EXPECT_EQ(Boxes(), std::vector<std::string>{"error: Read beyond end of file."});
        }
    }
}

// ---- dropping files --------------------------------------------------------

// One file dropped is selected as "选择" selects it; a folder, several files
// or a name that is gone are refused with a message and change nothing.
TEST_F(WindowTest, DropSelectsOneFileAndRefusesAnythingElse) {
    WriteBytes(Path("b.bin"), {'b'});
    const struct {
        const char* What;
        std::vector<std::string> Dropped;
        std::vector<std::string> Boxes;
    } Refused[] = {
        {"a folder", {PathText(Folder)}, {"message: 不能拖入文件夹，请拖入一个文件"}},
        {"two files", {File("a.bin"), File("b.bin")}, {"message: 一次只能拖入一个文件"}},
        {"a name that is gone", {File("gone.bin")}, {"message: " + NoSuchFile}},
    };
    for (const bool SelectedBefore : {false, true}) {
        if (SelectedBefore) {
            ASSERT_TRUE(DropFiles(*Form, {File("a.bin")}));
            EXPECT_EQ(Boxes(), std::vector<std::string>());
            EXPECT_EQ(Labels(), LabelsOfA);
            EXPECT_TRUE(Form->Button2->Enabled());
        }
        for (const auto& Case : Refused) {
            SCOPED_TRACE(Case.What);
            const TLabels Before = Labels();
            EXPECT_TRUE(DropFiles(*Form, Case.Dropped));
            EXPECT_EQ(Boxes(), Case.Boxes);
            EXPECT_EQ(Labels(), Before);
            EXPECT_EQ(Form->Button2->Enabled(), SelectedBefore);
        }
    }
    ExpectTheWindowGoesOn();
}

// ---- labels ----------------------------------------------------------------

const std::string Ellipsis = "…";

// What a label shows of its caption: all of it, or its start and its end
// around an ellipsis.
struct TShownCaption {
    bool Whole;
    std::string Start, End;
};

// What label shows, checked to fit the label's width in its font, and to be
// made of the caption's start and end.
TShownCaption ShownCaptionOf(const TLabel& label) {
    const std::string Shown = ShownText(label), Caption = label.Caption();
    EXPECT_LE(TextWidth(label, Shown), ScreenBounds(label).Width) << Shown;
    if (Shown == Caption)
        return {true, "", ""};
    const std::size_t At = Shown.find(Ellipsis);
    if (At == std::string::npos) {
        ADD_FAILURE() << "shows \"" << Shown << "\" of \"" << Caption << "\"";
        return {false, "", ""};
    }
    TShownCaption Parts{false, Shown.substr(0, At), Shown.substr(At + Ellipsis.size())};
    EXPECT_TRUE(Caption.starts_with(Parts.Start) && Caption.ends_with(Parts.End) &&
                Parts.Start.size() + Parts.End.size() < Caption.size())
        << "shows \"" << Shown << "\" of \"" << Caption << "\"";
    return Parts;
}

// A name too wide for its label, with or without spaces to wrap at, shows
// its start and its extension around an ellipsis while the caption keeps it
// whole; a name that fits shows whole. The tooltip is the full path.
TEST_F(WindowTest, NameTooWideForItsLabelShowsItsStartAndExtension) {
    const std::string Chinese = "固件引导程序第二版发布候选版本最终确认";
    const struct {
        std::string Name;
        const char* Extension; // null where the name shows whole
    } Cases[] = {
        {"firmware_bootloader_v2.3.1_release&debug.bin", ".bin"},
        {"my firmware image for the bootloader v2.3.1 release.img", ".img"},
        {Chinese + Chinese + ".bin", ".bin"},
        {"a_name_with_no_extension_and_far_too_long_to_show_whole", ""},
        {"a.bin", nullptr},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        WriteBytes(Path(Case.Name), {'x'});
        Select(File(Case.Name));
        const TLabel& Label = *Form->Label1;
        ASSERT_EQ(Label.Caption(), "文件名:" + Case.Name);
        const TShownCaption Shown = ShownCaptionOf(Label);
        EXPECT_EQ(Shown.Whole, Case.Extension == nullptr);
        if (!Shown.Whole) {
            EXPECT_TRUE(Shown.Start.starts_with("文件名:" + Case.Name.substr(0, 1))) << Shown.Start;
            EXPECT_FALSE(Shown.End.empty());
            EXPECT_TRUE(Shown.End.ends_with(Case.Extension)) << Shown.End;
        }
        EXPECT_EQ(ToolTipOf(Label), File(Case.Name));
    }
}

// A size label whose caption is too wide, should one ever be, shows it
// shortened, with the whole caption as tooltip, as plain text whatever it
// holds; one that fits has no tooltip.
TEST_F(WindowTest, SizeLabelTooNarrowShowsItsCaptionShortenedAndWholeAsTooltip) {
    const std::string Digits(60, '9');
    const struct {
        TLabel* Label;
        std::string TooWide, Fitting;
    } Cases[] = {
        {Form->Label2, "文件大小:<b>" + Digits + "</b> Bytes", "文件大小:25 Bytes"},
        {Form->Label3, "预期大小:" + Digits, "预期大小:108"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Fitting);
        Case.Label->SetCaption(Case.TooWide);
        EXPECT_FALSE(ShownCaptionOf(*Case.Label).Whole);
        EXPECT_EQ(ToolTipOf(*Case.Label), Case.TooWide);
        Case.Label->SetCaption(Case.Fitting);
        EXPECT_TRUE(ShownCaptionOf(*Case.Label).Whole);
        EXPECT_EQ(ToolTipOf(*Case.Label), "");
    }
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    TApplication App(argc, argv);
    return RUN_ALL_TESTS();
}
