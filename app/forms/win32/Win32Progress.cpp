// Long work on a worker thread, with a progress window that lets the user
// cancel it.
#include "FormTesting.h"
#include "FormsBackend.h"
#include "Win32Forms.h"

#include "Win32Text.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <thread>

namespace dblist {

namespace {

const UINT TaskDoneMessage = WM_APP + 2;
const UINT_PTR ShowTimer = 1, RefreshTimer = 2;
constexpr int ProgressScale = 10000;

// The progress window, hidden until the task has run for a while. The
// stand-in for the user (FormTesting.h) sees it as a TProgressView.
class TProgressWindow final : public TProgressView {
  public:
    TProgressWindow(TTaskProgress& progress, const TProgressTexts& texts, const TNativeForm& form);
    ~TProgressWindow() override { Close(); }

    HWND Handle() const { return Window; }
    // Shows the window once delay has passed, and keeps it up to date.
    void StartTimers(std::chrono::milliseconds delay);
    void StopTimers();
    void Close();
    // The task has ended.
    bool Finished() const { return TaskDone; }
    // What the stand-in threw while it watched the window, if anything.
    std::exception_ptr WatchFailure() const { return StandInFailure; }

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    std::string Caption() const override { return Utf8FromWide(TextOf(Window)); }
    std::string Text() const override { return Utf8FromWide(TextOf(Label)); }
    int Position() const override {
        return static_cast<int>(::SendMessageW(Bar, PBM_GETPOS, 0, 0));
    }
    int Maximum() const override {
        return static_cast<int>(::SendMessageW(Bar, PBM_GETRANGE, FALSE, 0));
    }
    std::string CancelCaption() const override { return Utf8FromWide(TextOf(Cancel.Window)); }

  private:
    TNativeControl& CancelButton() override { return Cancel; }
    HWND AddChild(const wchar_t* windowClass, DWORD style, int id, RECT at,
                  const std::string& text) const;
    void Update();
    void Show();
    void RequestCancel();

    TTaskProgress& Progress;
    const TProgressTexts& Texts;
    HWND Form;
    UINT Dpi;
    HFONT Font;
    HWND Window = nullptr, Label = nullptr, Bar = nullptr;
    TNativeControl Cancel;
    bool TaskDone = false;
    std::exception_ptr StandInFailure;
};

// Builds the window centred on the form, at its DPI and in its font.
TProgressWindow::TProgressWindow(TTaskProgress& progress, const TProgressTexts& texts,
                                 const TNativeForm& form)
    : Progress(progress), Texts(texts), Form(form.Window), Dpi(form.Dpi), Font(form.Font) {
    const DWORD Style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const DWORD ExtendedStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    RECT Outer{0, 0, Scaled(320, Dpi), Scaled(97, Dpi)};
    ::AdjustWindowRectEx(&Outer, Style, FALSE, ExtendedStyle);
    RECT Owner;
    ::GetWindowRect(Form, &Owner);
    const int Width = Outer.right - Outer.left, Height = Outer.bottom - Outer.top;
    Window = ::CreateWindowExW(
        ExtendedStyle, ProgressClass, WideFromUtf8(Application->Title()).c_str(), Style,
        (Owner.left + Owner.right - Width) / 2, (Owner.top + Owner.bottom - Height) / 2, Width,
        Height, Form, nullptr, Instance(), nullptr);
    if (Window == nullptr)
        throw std::runtime_error("Cannot create the progress window");
    ::SetPropW(Window, NavigatesProperty, Window);
    Label = AddChild(WC_STATICW, SS_LEFTNOWORDWRAP | SS_NOPREFIX, -1, {12, 12, 296, 16},
                     texts.Label(0, 0));
    Bar = AddChild(PROGRESS_CLASSW, 0, -1, {12, 34, 296, 18}, "");
    ::SendMessageW(Bar, PBM_SETRANGE32, 0, ProgressScale);
    Cancel.Window = AddChild(WC_BUTTONW, BS_DEFPUSHBUTTON | WS_TABSTOP, IDCANCEL, {233, 62, 75, 23},
                             texts.Cancel);
    ::SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// A child at (left, top), width and height (in right and bottom) at 96 dpi.
HWND TProgressWindow::AddChild(const wchar_t* windowClass, DWORD style, int id, RECT at,
                               const std::string& text) const {
    HWND Child = ::CreateWindowExW(
        0, windowClass, WideFromUtf8(text).c_str(), WS_CHILD | WS_VISIBLE | style,
        Scaled(at.left, Dpi), Scaled(at.top, Dpi), Scaled(at.right, Dpi), Scaled(at.bottom, Dpi),
        Window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
    if (Font != nullptr)
        ::SendMessageW(Child, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
    return Child;
}

void TProgressWindow::StartTimers(std::chrono::milliseconds delay) {
    const auto DelayMs = static_cast<UINT>(
        std::clamp<std::chrono::milliseconds::rep>(delay.count(), 1, USER_TIMER_MAXIMUM));
    ::SetTimer(Window, ShowTimer, DelayMs, nullptr);
    ::SetTimer(Window, RefreshTimer, 50, nullptr);
}

void TProgressWindow::StopTimers() {
    ::KillTimer(Window, ShowTimer);
    ::KillTimer(Window, RefreshTimer);
}

void TProgressWindow::Close() {
    if (Window != nullptr)
        ::DestroyWindow(Window);
    Window = nullptr;
}

void TProgressWindow::Update() {
    const std::int64_t Done = Progress.DoneSoFar(), Total = Progress.TotalToDo();
    const std::wstring Text = WideFromUtf8(Texts.Label(Done, Total));
    if (TextOf(Label) != Text)
        ::SetWindowTextW(Label, Text.c_str());
    const auto Position = Total > 0 ? static_cast<WPARAM>(Done * ProgressScale / Total) : WPARAM{0};
    ::SendMessageW(Bar, PBM_SETPOS, Position, 0);
}

void TProgressWindow::Show() {
    ::KillTimer(Window, ShowTimer);
    if (TaskDone || Progress.CancelRequested())
        return;
    Update();
    ::ShowWindow(Window, SW_SHOW);
    ::SetForegroundWindow(Window);
    if (TUserStandIn* StandIn = CurrentUserStandIn()) {
        try {
            StandIn->WatchProgress(*this);
        } catch (...) {
            StandInFailure = std::current_exception();
        }
    }
}

void TProgressWindow::RequestCancel() {
    Progress.RequestCancel();
    ::ShowWindow(Window, SW_HIDE);
}

LRESULT TProgressWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case TaskDoneMessage:
        TaskDone = true;
        return 0;
    case WM_TIMER:
        if (wParam == RefreshTimer)
            Update();
        else if (wParam == ShowTimer)
            Show();
        return 0;
    case WM_COMMAND:
        // The cancel button, or Esc.
        if (LOWORD(wParam) == IDCANCEL)
            RequestCancel();
        return 0;
    case WM_CLOSE:
        RequestCancel();
        return 0;
    default:
        return ::DefWindowProcW(Window, message, wParam, lParam);
    }
}

// Runs the task on a thread of its own and tells the window when it ends.
class TWorker {
  public:
    TWorker(const std::function<bool(TTaskProgress&)>& task, TTaskProgress& progress, HWND notify)
        : Thread([this, &task, &progress, notify] {
              try {
                  Result = task(progress);
              } catch (...) {
                  Failure = std::current_exception();
              }
              ::PostMessageW(notify, TaskDoneMessage, 0, 0);
          }) {}
    ~TWorker() { Join(); }

    void Join() {
        if (Thread.joinable())
            Thread.join();
    }
    // What the task returned; raises what it threw.
    bool Outcome() const {
        if (Failure)
            std::rethrow_exception(Failure);
        return Result;
    }

  private:
    bool Result = false;
    std::exception_ptr Failure;
    std::thread Thread;
};

// The form takes no input while the task runs, and keeps its focus for later.
void HoldInput(TNativeForm& form) {
    form.SaveFocus();
    form.Busy = true;
    ::EnableWindow(form.Window, FALSE);
}

// The form takes over from its progress window while this program still has
// the foreground: once that window is gone, the system would make nothing
// active, and the keyboard would reach nothing.
void ReturnInput(TNativeForm& form, TProgressWindow& window) {
    ::EnableWindow(form.Window, TRUE);
    form.Busy = false;
    const bool Shown = ::IsWindowVisible(form.Window) != FALSE;
    if (Shown)
        ::SetForegroundWindow(form.Window);
    window.Close();
    if (Shown) {
        ::SetActiveWindow(form.Window);
        form.RestoreFocus();
    }
}

} // namespace

LRESULT CALLBACK ProgressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* Progress = reinterpret_cast<TProgressWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (Progress == nullptr)
        return ::DefWindowProcW(window, message, wParam, lParam);
    return Progress->HandleMessage(message, wParam, lParam);
}

bool RunWithProgress(TForm& form, const TProgressTexts& texts, std::chrono::milliseconds delay,
                     const std::function<bool(TTaskProgress&)>& task) {
    TNativeForm& Form = NativeFormOf(form);
    TTaskProgress Progress;
    TProgressWindow Window(Progress, texts, Form);
    HoldInput(Form);
    Window.StartTimers(delay);
    TWorker Worker(task, Progress, Window.Handle());
    // The form goes on painting meanwhile.
    RunMessageLoop([&] { return Window.Finished(); });
    Worker.Join();
    Window.StopTimers();
    const std::exception_ptr WatchFailure = Window.WatchFailure();
    ReturnInput(Form, Window);
    const bool Result = Worker.Outcome();
    if (WatchFailure)
        std::rethrow_exception(WatchFailure);
    return Result;
}

} // namespace dblist
