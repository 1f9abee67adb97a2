// A small form layer over Qt Widgets: the application object, a form with a
// stored layout, the handful of controls and dialogs the window uses, and
// the two kinds of message box. Controls are placed by pixel, as the stored
// layout gives them; nothing here knows what the window does.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QApplication;
class QFileDialog;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace dblist {

class TObject {
  public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;
// Files dropped on a form, as local paths in the file system's encoding.
using TDropFilesEvent = std::function<void(TObject* sender, const std::vector<std::string>& paths)>;

// One row of a form's stored layout. Positions are relative to the parent's
// client area (the screen's for the form itself), in pixels at 96 dpi.
struct TLayoutRow {
    enum TSetting : unsigned { None = 0, Disabled = 1, Checked = 2, WordWrap = 4 };
    const char* Name;
    const char* Parent; // empty for the form
    int Left, Top, Width, Height;
    const char* Caption;
    int TabOrder; // among the parent's controls; -1 for none
    unsigned Settings = None;
};

class TControl : public TObject {
  public:
    explicit TControl(QWidget* widget);
    ~TControl() override;

    QWidget* Widget() const { return Handle; }
    virtual QString Caption() const = 0;
    virtual void SetCaption(const QString& caption) = 0;
    bool Enabled() const;
    void SetEnabled(bool enabled);
    void SetBounds(int left, int top, int width, int height);
    virtual void ApplySettings(unsigned settings);

  private:
    // Cleared by Qt when the widget goes with its parent.
    QPointer<QWidget> Handle;
};

class TGroupBox final : public TControl {
  public:
    TGroupBox();
    QString Caption() const override;
    void SetCaption(const QString& caption) override;

  private:
    QGroupBox* Box;
};

// A label of one line: text that wraps beyond it is cut off.
class TLabel final : public TControl {
  public:
    TLabel();
    QString Caption() const override;
    void SetCaption(const QString& caption) override;
    bool WordWrap() const;
    void ApplySettings(unsigned settings) override;
};

class TButton final : public TControl {
  public:
    TButton();
    QString Caption() const override;
    void SetCaption(const QString& caption) override;
    TNotifyEvent OnClick;

  private:
    QPushButton* Button;
};

class TRadioButton final : public TControl {
  public:
    TRadioButton();
    QString Caption() const override;
    void SetCaption(const QString& caption) override;
    bool Checked() const;
    void ApplySettings(unsigned settings) override;

  private:
    QRadioButton* Button;
};

// A file dialog that remembers the path last confirmed in it and opens
// pre-filled with it. Qt's own dialog, the same on every desktop.
class TFileDialog : public TObject {
  public:
    ~TFileDialog() override;
    // Shows the dialog; true when the user confirmed a path.
    bool Execute();
    // The full path last confirmed, in the file system's encoding.
    const std::string& FileName() const { return Path; }
    QFileDialog* Dialog() const { return Window.get(); }

  protected:
    explicit TFileDialog(bool save);

  private:
    std::unique_ptr<QFileDialog> Window;
    std::string Path;
};

// Asks for a file to open; the name need not exist, nor its folder.
class TOpenDialog final : public TFileDialog {
  public:
    TOpenDialog() : TFileDialog(false) {}
};

// Asks where to save; an existing file is replaced without a question.
class TSaveDialog final : public TFileDialog {
  public:
    TSaveDialog() : TFileDialog(true) {}
};

// A top-level window whose controls are built from a stored layout. The
// window scrolls when it is smaller than its controls.
class TForm : public TControl {
  public:
    TForm();
    ~TForm() override;
    QString Caption() const override;
    void SetCaption(const QString& caption) override;
    void Show();
    void Close();
    // Runs when files from another program are dropped on the form.
    TDropFilesEvent OnDropFiles;

  protected:
    // Creates a control of the form; ApplyLayout places it.
    template <typename TComponent>
    TComponent* Add(const char* name) {
        auto Component = std::make_unique<TComponent>();
        TComponent* Raw = Component.get();
        Components.push_back({name, std::move(Component)});
        return Raw;
    }
    // Gives every control its parent, place, caption, settings and tab order,
    // and the form its own place and size (outer, frame included).
    void ApplyLayout(const std::vector<TLayoutRow>& layout);

  private:
    TControl* Find(const std::string& name) const;

    struct TNamed {
        std::string Name;
        std::unique_ptr<TObject> Component;
    };
    std::vector<TNamed> Components;
    QWidget* Window;
    QScrollArea* Scroller;
    QWidget* ClientArea;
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

  private:
    friend class TProgressWatch;
    std::atomic<std::int64_t> Done{0}, Total{0};
    std::atomic<bool> Cancel{false};
};

struct TProgressTexts {
    // The dialog's text for the bytes done of the total.
    std::function<QString(std::int64_t done, std::int64_t total)> Label;
    QString Cancel;
};

// Runs task on a worker thread while the form goes on repainting but takes
// no input and cannot be closed. Once the task has run for delay, a modal
// progress dialog shows how far it is and lets the user cancel it. Returns
// what task returns; a failure inside task is raised again here, on the
// user-interface thread.
bool RunWithProgress(TForm& form, const TProgressTexts& texts, std::chrono::milliseconds delay,
                     const std::function<bool(TTaskProgress&)>& task);

// The program: Qt, the title, and the report of failures that leave an
// event handler.
class TApplication {
  public:
    // Starts Qt, or takes the QApplication that already runs (in tests).
    TApplication(int& argc, char** argv);
    ~TApplication();

    // The executable's name without its folder, cut before its first full
    // stop, every character after the first in lower case.
    QString Title() const { return ApplicationTitle; }
    // The icon of every window and of the task-bar entry.
    void SetIcon(const QString& resource);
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
    std::unique_ptr<QApplication> Qt;
    QString ApplicationTitle;
    std::unique_ptr<TForm> MainForm;
};

extern TApplication* Application;

QString ApplicationTitleFor(const QString& executablePath);

// Paths between Qt's text and the encoding the file functions take.
QString PathText(const std::string& path);
std::string PathFromText(const QString& text);

// A modal box with the text and an OK button, no icon, captioned with the
// application's title.
void ShowMessage(const QString& text);

} // namespace dblist
