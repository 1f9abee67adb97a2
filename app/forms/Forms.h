// A small form layer: the application object, a form with a stored layout,
// the handful of controls and dialogs the window uses, the two kinds of
// message box and long work with a progress window. Controls are placed by
// pixel, as the stored layout gives them; nothing here knows what the window
// does. Texts and paths are UTF-8; no toolkit type appears here, so that a
// backend over any toolkit (or none) can sit behind it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dblist {

class TObject {
  public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;
// Files dropped on a form, as local paths.
using TDropFilesEvent = std::function<void(TObject* sender, const std::vector<std::string>& paths)>;

// One row of a form's stored layout. Positions are relative to the parent's
// client area (the screen's for the form itself), in pixels at 96 dpi; the
// form's width and height are its outer size, frame included.
struct TLayoutRow {
    enum TSetting : unsigned { None = 0, Disabled = 1, Checked = 2, WordWrap = 4 };
    const char* Name;
    const char* Parent; // empty for the form
    int Left, Top, Width, Height;
    const char* Caption;
    int TabOrder; // among the parent's controls; -1 for none
    unsigned Settings = None;
};

// The names of a layout's controls in the order Tab visits them: by the tab
// orders along each control's chain of parents. Controls with no tab order
// of their own (-1) are left out; so are the parents themselves, which the
// backend leaves out anyway when they take no focus.
std::vector<std::string> TabOrderOf(const std::vector<TLayoutRow>& layout);

// The backend's own object behind a control (a widget, a window handle).
class TNativeControl;

class TControl : public TObject {
  public:
    ~TControl() override;

    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    bool Enabled() const;
    void SetEnabled(bool enabled);
    void SetBounds(int left, int top, int width, int height);
    virtual void ApplySettings(unsigned settings);

    TNativeControl& Native() const { return *Handle; }

  protected:
    explicit TControl(std::unique_ptr<TNativeControl> native);

  private:
    std::unique_ptr<TNativeControl> Handle;
};

class TGroupBox final : public TControl {
  public:
    TGroupBox();
    std::string Caption() const override;
    void SetCaption(const std::string& caption) override;
};

// A label of one line: text that wraps beyond it is cut off. A caption
// wider than the label shows shortened in the middle, its start and its end
// (with the extension) around an ellipsis; Caption stays whole. The tooltip
// is the hint, or else the whole caption while it is shortened.
class TLabel final : public TControl {
  public:
    TLabel();
    std::string Caption() const override;
    void SetCaption(const std::string& caption) override;
    bool WordWrap() const;
    void ApplySettings(unsigned settings) override;
    void SetHint(const std::string& hint);
};

class TButton final : public TControl {
  public:
    TButton();
    std::string Caption() const override;
    void SetCaption(const std::string& caption) override;
    TNotifyEvent OnClick;
};

class TRadioButton final : public TControl {
  public:
    TRadioButton();
    std::string Caption() const override;
    void SetCaption(const std::string& caption) override;
    bool Checked() const;
    void ApplySettings(unsigned settings) override;
};

enum class TFileDialogKind { Open, Save };

// The backend's own dialog, kept from one showing to the next.
class TNativeDialog;

// A file dialog that remembers the path last confirmed in it and opens
// pre-filled with it.
class TFileDialog : public TObject {
  public:
    ~TFileDialog() override;
    // Shows the dialog; true when the user confirmed a path.
    bool Execute();
    // The full path last confirmed.
    const std::string& FileName() const { return Path; }

  protected:
    explicit TFileDialog(TFileDialogKind kind);

  private:
    // Shows the backend's dialog pre-filled with Path; true with the path
    // in confirmed when the user confirms one.
    bool ExecuteNative(std::string& confirmed);

    TFileDialogKind Kind;
    std::string Path;
    std::unique_ptr<TNativeDialog> Native;
};

// Asks for a file to open; the name need not exist, nor its folder.
class TOpenDialog final : public TFileDialog {
  public:
    TOpenDialog() : TFileDialog(TFileDialogKind::Open) {}
};

// Asks where to save; an existing file is replaced without a question.
class TSaveDialog final : public TFileDialog {
  public:
    TSaveDialog() : TFileDialog(TFileDialogKind::Save) {}
};

// A top-level window whose controls are built from a stored layout. The
// window scrolls when it is smaller than its controls.
class TForm : public TControl {
  public:
    TForm();
    ~TForm() override;
    std::string Caption() const override;
    void SetCaption(const std::string& caption) override;
    void Show();
    void Close();
    // Runs when files from another program are dropped on the form.
    TDropFilesEvent OnDropFiles;

    // The component of that name, or null.
    TObject* FindComponent(const std::string& name) const;
    // The layout the form was built from.
    const std::vector<TLayoutRow>& StoredLayout() const { return Layout; }

  protected:
    // Creates a component of the form; ApplyLayout places it.
    template <typename TComponent>
    TComponent* Add(const char* name) {
        auto Component = std::make_unique<TComponent>();
        TComponent* Raw = Component.get();
        Components.push_back({name, std::move(Component)});
        return Raw;
    }
    // Gives every control its parent, place, caption, settings and tab order,
    // and the form its own place and size.
    void ApplyLayout(const std::vector<TLayoutRow>& layout);

  private:
    TControl* FindControl(const std::string& name) const;
    // The backend's steps of ApplyLayout: the form's own place, outer size
    // and caption; a control's parent (null: the form) and bounds; the size
    // of what the form must show before it scrolls; the tab order, whose
    // first stop gets the focus.
    void PlaceForm(const TLayoutRow& row);
    void PlaceControl(TControl& control, TControl* parent, const TLayoutRow& row);
    void SetScrollExtent(int width, int height);
    void SetTabOrder(const std::vector<TControl*>& stops);

    struct TNamed {
        std::string Name;
        std::unique_ptr<TObject> Component;
    };
    std::vector<TNamed> Components;
    std::vector<TLayoutRow> Layout;
};

// What a task on a worker thread and the window waiting for it share: how
// far the task is, and whether the user asked it to stop.
class TTaskProgress {
  public:
    void Report(std::int64_t done, std::int64_t total) {
        Total.store(total);
        Done.store(done);
    }
    bool CancelRequested() const { return Cancel.load(); }
    void RequestCancel() { Cancel.store(true); }
    std::int64_t DoneSoFar() const { return Done.load(); }
    std::int64_t TotalToDo() const { return Total.load(); }

  private:
    std::atomic<std::int64_t> Done{0}, Total{0};
    std::atomic<bool> Cancel{false};
};

struct TProgressTexts {
    // The progress window's text for the bytes done of the total.
    std::function<std::string(std::int64_t done, std::int64_t total)> Label;
    // The caption of its button that stops the task.
    std::string Cancel;
};

// Runs task on a worker thread while the form goes on repainting but takes
// no input and cannot be closed. Once the task has run for delay, a modal
// progress window shows how far it is and lets the user cancel it. Returns
// what task returns; a failure inside task is raised again here, on the
// user-interface thread.
bool RunWithProgress(TForm& form, const TProgressTexts& texts, std::chrono::milliseconds delay,
                     const std::function<bool(TTaskProgress&)>& task);

// The backend's own application state (its event loop, its icon).
class TNativeApplication;

// The program: the toolkit, the title, and the report of failures that leave
// an event handler.
class TApplication {
  public:
    // Starts the toolkit, or takes the one that already runs (in tests).
    TApplication(int& argc, char** argv);
    ~TApplication();

    // The executable's name without its folder, cut before its first full
    // stop, every character after the first in lower case.
    const std::string& Title() const { return ApplicationTitle; }
    // The program's icon by its name among the program's resources: it marks
    // every window and the task-bar entry, and ties the window to the desktop
    // entry of that name where desktops look one up.
    void SetIcon(const std::string& name);
    // Creates the main form; closing it ends Run.
    template <typename TMainForm>
    void CreateForm(TMainForm*& form) {
        MainForm = std::make_unique<TMainForm>();
        form = static_cast<TMainForm*>(MainForm.get());
    }
    int Run();

    // Runs an event handler; a failure that leaves it is shown in the error
    // box and goes no further, so the window stays usable.
    void HandleEvent(const std::function<void()>& handler);
    void ShowException(const std::exception& error);

  private:
    std::unique_ptr<TNativeApplication> Native;
    std::string ApplicationTitle;
    std::unique_ptr<TForm> MainForm;
};

extern TApplication* Application;

// The title of a program whose executable is at executablePath.
std::string ApplicationTitleFor(const std::string& executablePath);

enum class TMessageKind { Plain, Error };

// A modal box with the text and an OK button, no icon, captioned with the
// application's title.
void ShowMessage(const std::string& text);

} // namespace dblist
