// Long work on a worker thread, with a progress dialog that lets the user
// cancel it.
#include "FormTesting.h"
#include "FormsBackend.h"
#include "QtForms.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <exception>
#include <limits>
#include <thread>

namespace dblist {

namespace {

// Keeps user input away from a window while it waits for a task: clicks,
// keys, drops and closing are swallowed; painting goes on.
class TInputBlocker final : public QObject {
  public:
    explicit TInputBlocker(QWidget* window) : Window(window) { qApp->installEventFilter(this); }
    ~TInputBlocker() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::DragEnter:
        case QEvent::Drop:
        case QEvent::Close: {
            auto* Target = qobject_cast<QWidget*>(watched);
            if (Target == nullptr || Target->window() != Window)
                return false;
            event->ignore();
            return true;
        }
        default:
            return false;
        }
    }

  private:
    QWidget* Window;
};

// Shows a task's progress in the dialog and passes the user's cancel on.
// The stand-in for the user (FormTesting.h) sees it as a TProgressView.
class TProgressWatch final : public TProgressView {
  public:
    TProgressWatch(TTaskProgress& progress, QProgressDialog& dialog, const TProgressTexts& texts)
        : Progress(progress), Dialog(dialog), Texts(texts),
          Cancel(dialog.findChild<QPushButton*>()) {}

    void Update() {
        const std::int64_t Done = Progress.DoneSoFar(), Total = Progress.TotalToDo();
        Dialog.setLabelText(QtText(Texts.Label(Done, Total)));
        Dialog.setValue(Total > 0 ? static_cast<int>(Done * Scale / Total) : 0);
    }

    std::string Caption() const override { return Utf8(Dialog.windowTitle()); }
    std::string Text() const override { return Utf8(Dialog.labelText()); }
    int Position() const override { return Bar()->value(); }
    int Maximum() const override { return Bar()->maximum(); }
    std::string CancelCaption() const override {
        return Utf8(static_cast<QPushButton*>(Cancel.Widget.data())->text());
    }

    static constexpr int Scale = 10000;

  private:
    TNativeControl& CancelButton() override { return Cancel; }
    QProgressBar* Bar() const { return Dialog.findChild<QProgressBar*>(); }

    TTaskProgress& Progress;
    QProgressDialog& Dialog;
    const TProgressTexts& Texts;
    TNativeControl Cancel;
};

} // namespace

bool RunWithProgress(TForm& form, const TProgressTexts& texts, std::chrono::milliseconds delay,
                     const std::function<bool(TTaskProgress&)>& task) {
    QWidget* Window = WidgetOf(form);
    const TInputBlocker Blocker(Window);
    TTaskProgress Progress;
    QProgressDialog Dialog(QtText(texts.Label(0, 0)), QtText(texts.Cancel), 0,
                           TProgressWatch::Scale, Window);
    Dialog.setWindowTitle(QtText(Application->Title()));
    Dialog.setWindowModality(Qt::WindowModal);
    Dialog.setMinimumDuration(std::numeric_limits<int>::max()); // shown by the timer below
    Dialog.setAutoClose(false);
    Dialog.setAutoReset(false);
    TProgressWatch Watch(Progress, Dialog, texts);
    QObject::connect(&Dialog, &QProgressDialog::canceled, [&] { Progress.RequestCancel(); });

    QEventLoop Loop;
    QTimer Refresh;
    QObject::connect(&Refresh, &QTimer::timeout, [&] { Watch.Update(); });
    Refresh.start(50);
    QTimer::singleShot(delay, &Dialog, [&] {
        if (!Progress.CancelRequested()) {
            Watch.Update();
            Dialog.show();
            if (TUserStandIn* StandIn = CurrentUserStandIn())
                StandIn->WatchProgress(Watch);
        }
    });

    bool Result = false;
    std::exception_ptr Failure;
    std::thread Worker([&] {
        try {
            Result = task(Progress);
        } catch (...) {
            Failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&Loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    Loop.exec();
    Worker.join();
    Dialog.hide();
    if (Failure)
        std::rethrow_exception(Failure);
    return Result;
}

} // namespace dblist
