// The form layer over Qt Widgets.
#include "QtForms.h"

#include "FormTesting.h"
#include "FormsBackend.h"
#include "QtTranslations.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QIcon>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextLayout>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>
#include <limits>
#include <thread>

namespace dblist {

QString PathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string PathFromText(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

// ---- controls ---------------------------------------------------------------

TControl::TControl(std::unique_ptr<TNativeControl> native) : Handle(std::move(native)) {}

TControl::~TControl() {
    QWidget* Widget = Handle->Widget;
    if (Widget != nullptr && Widget->parent() == nullptr)
        delete Widget;
}

bool TControl::Enabled() const {
    return WidgetOf(*this)->isEnabled();
}
void TControl::SetEnabled(bool enabled) {
    WidgetOf(*this)->setEnabled(enabled);
}
void TControl::SetBounds(int left, int top, int width, int height) {
    WidgetOf(*this)->setGeometry(left, top, width, height);
}
void TControl::ApplySettings(unsigned settings) {
    SetEnabled((settings & TLayoutRow::Disabled) == 0);
}

namespace {

template <typename TWidget>
TWidget* As(const TControl& control) {
    return static_cast<TWidget*>(WidgetOf(control));
}

template <typename TWidget>
std::unique_ptr<TNativeControl> NewNative() {
    return std::make_unique<TNativeControl>(new TWidget);
}

} // namespace

TGroupBox::TGroupBox() : TControl(NewNative<QGroupBox>()) {}
std::string TGroupBox::Caption() const {
    return Utf8(As<QGroupBox>(*this)->title());
}
void TGroupBox::SetCaption(const std::string& caption) {
    As<QGroupBox>(*this)->setTitle(QtText(caption));
}

namespace {

// Draws the first line of its text with the baseline where the form's own
// font puts it. (A QLabel lowers the baseline to fit the tallest fallback
// font in the line, and a Chinese font would push Latin descenders out of a
// one-line label.)
class TLabelWidget final : public QWidget {
  public:
    QString Text;
    bool Wrap = false;

  protected:
    void paintEvent(QPaintEvent*) override {
        QTextLayout Layout(Text, font());
        QTextOption Option;
        Option.setWrapMode(Wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
        Layout.setTextOption(Option);
        Layout.beginLayout();
        QTextLine Line = Layout.createLine();
        if (Line.isValid())
            Line.setLineWidth(width());
        Layout.endLayout();
        if (!Line.isValid())
            return;
        QPainter Painter(this);
        Painter.setClipRect(rect());
        Painter.setPen(palette().color(QPalette::WindowText));
        const qreal Baseline = QFontMetricsF(font()).ascent();
        Line.draw(&Painter, QPointF(0, Baseline - Line.ascent()));
    }
};

} // namespace

TLabel::TLabel() : TControl(NewNative<TLabelWidget>()) {}
std::string TLabel::Caption() const {
    return Utf8(As<TLabelWidget>(*this)->Text);
}
void TLabel::SetCaption(const std::string& caption) {
    As<TLabelWidget>(*this)->Text = QtText(caption);
    WidgetOf(*this)->update();
}
bool TLabel::WordWrap() const {
    return As<TLabelWidget>(*this)->Wrap;
}
void TLabel::ApplySettings(unsigned settings) {
    TControl::ApplySettings(settings);
    As<TLabelWidget>(*this)->Wrap = (settings & TLayoutRow::WordWrap) != 0;
    WidgetOf(*this)->update();
}

TButton::TButton() : TControl(NewNative<QPushButton>()) {
    auto* Button = As<QPushButton>(*this);
    Button->setAutoDefault(false);
    QObject::connect(Button, &QPushButton::clicked, [this] {
        if (OnClick)
            Application->HandleEvent([this] { OnClick(this); });
    });
}
std::string TButton::Caption() const {
    return Utf8(As<QPushButton>(*this)->text());
}
void TButton::SetCaption(const std::string& caption) {
    As<QPushButton>(*this)->setText(QtText(caption));
}

TRadioButton::TRadioButton() : TControl(NewNative<QRadioButton>()) {}
std::string TRadioButton::Caption() const {
    return Utf8(As<QRadioButton>(*this)->text());
}
void TRadioButton::SetCaption(const std::string& caption) {
    As<QRadioButton>(*this)->setText(QtText(caption));
}
bool TRadioButton::Checked() const {
    return As<QRadioButton>(*this)->isChecked();
}
void TRadioButton::ApplySettings(unsigned settings) {
    TControl::ApplySettings(settings);
    As<QRadioButton>(*this)->setChecked((settings & TLayoutRow::Checked) != 0);
}

// ---- file dialogs -----------------------------------------------------------

// Qt's own dialog, the same on every desktop. It stays, so that it opens in
// the folder the user last went to.
class TNativeDialog {
  public:
    QFileDialog Window;
};

TFileDialog::TFileDialog(TFileDialogKind kind)
    : Kind(kind), Native(std::make_unique<TNativeDialog>()) {
    QFileDialog& Window = Native->Window;
    const bool Save = Kind == TFileDialogKind::Save;
    Window.setOption(QFileDialog::DontUseNativeDialog);
    Window.setFileMode(QFileDialog::AnyFile);
    Window.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    Window.setOption(QFileDialog::DontConfirmOverwrite, Save);
}

TFileDialog::~TFileDialog() = default;

bool TFileDialog::ExecuteNative(std::string& confirmed) {
    QFileDialog& Window = Native->Window;
    if (!Path.empty())
        Window.selectFile(PathText(Path));
    const int Outcome = Window.exec();
    // The name field's completion list may still be on its way when the
    // dialog closes; left open, it would eat the user's next click.
    for (auto* Completer : Window.findChildren<QCompleter*>())
        Completer->popup()->hide();
    if (Outcome != QDialog::Accepted || Window.selectedFiles().isEmpty())
        return false;
    confirmed = PathFromText(Window.selectedFiles().constFirst());
    return true;
}

// ---- forms ------------------------------------------------------------------

namespace {

// Sizes a window so that its outer size, frame included, is the stored one,
// once the window manager has told the frame's size.
class TOuterSizeKeeper final : public QObject {
  public:
    TOuterSizeKeeper(QWidget* window, QSize outer) : QObject(window), Outer(outer) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* Window = static_cast<QWidget*>(watched);
        const QSize Frame = Window->frameGeometry().size() - Window->geometry().size();
        if (!Done && (event->type() == QEvent::Move || event->type() == QEvent::Show) &&
            !Frame.isNull()) {
            Done = true;
            Window->resize(Outer - Frame);
        }
        return false;
    }

  private:
    QSize Outer;
    bool Done = false;
};

// 8-point MS Sans Serif where it is installed; elsewhere Liberation Sans, whose
// line is as tall as the stored layouts' one-line labels, with a Chinese
// font for the captions' glyphs. Widgets under a style sheet take their font
// from it, so the form's font is given there.
const char FormStyle[] =
    "QWidget { font-family: 'MS Sans Serif', 'Liberation Sans', 'Noto Sans CJK SC',"
    " 'WenQuanYi Micro Hei', sans-serif; font-size: 11px; }"
    // Group boxes as the stored layouts expect them: the frame runs through
    // the middle of the caption's line, so a control 16 pixels down is clear.
    "QGroupBox { border: 1px solid palette(mid); margin-top: 6px; }"
    "QGroupBox::title { subcontrol-origin: margin; left: 7px; padding: 0px 1px; }";

// The form's own window: holds the controls in a scroll area and takes files
// dropped from other programs.
class TFormWindow final : public QWidget {
  public:
    explicit TFormWindow(TForm& form) : Form(form) {
        setAcceptDrops(true);
        setStyleSheet(FormStyle);
        Scroller = new QScrollArea(this);
        Scroller->setFrameShape(QFrame::NoFrame);
        Scroller->setFocusPolicy(Qt::NoFocus);
        Scroller->setWidgetResizable(true);
        ClientArea = new QWidget;
        Scroller->setWidget(ClientArea);
        auto* Layout = new QVBoxLayout(this);
        Layout->setContentsMargins(0, 0, 0, 0);
        Layout->addWidget(Scroller);
    }

    QScrollArea* Scroller;
    QWidget* ClientArea;

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (Form.OnDropFiles && !LocalPaths(event->mimeData()).empty())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        const std::vector<std::string> Paths = LocalPaths(event->mimeData());
        if (!Form.OnDropFiles || Paths.empty())
            return;
        event->acceptProposedAction();
        Application->HandleEvent([&] { Form.OnDropFiles(&Form, Paths); });
    }

  private:
    static std::vector<std::string> LocalPaths(const QMimeData* data) {
        std::vector<std::string> Paths;
        for (const QUrl& Url : data->urls())
            if (Url.isLocalFile())
                Paths.push_back(PathFromText(Url.toLocalFile()));
        return Paths;
    }

    TForm& Form;
};

TFormWindow* WindowOf(const TForm& form) {
    return static_cast<TFormWindow*>(WidgetOf(form));
}

} // namespace

QWidget* ClientAreaOf(const TForm& form) {
    return WindowOf(form)->ClientArea;
}

TForm::TForm() : TControl(std::make_unique<TNativeControl>(new TFormWindow(*this))) {}

std::string TForm::Caption() const {
    return Utf8(WidgetOf(*this)->windowTitle());
}
void TForm::SetCaption(const std::string& caption) {
    WidgetOf(*this)->setWindowTitle(QtText(caption));
}
void TForm::Show() {
    WidgetOf(*this)->show();
}
void TForm::Close() {
    WidgetOf(*this)->close();
}

void TForm::PlaceForm(const TLayoutRow& row) {
    QWidget* Window = WidgetOf(*this);
    Window->move(row.Left, row.Top);
    Window->resize(row.Width, row.Height);
    new TOuterSizeKeeper(Window, {row.Width, row.Height});
}

void TForm::PlaceControl(TControl& control, TControl* parent, const TLayoutRow& row) {
    WidgetOf(control)->setParent(parent == nullptr ? ClientAreaOf(*this) : WidgetOf(*parent));
    control.SetBounds(row.Left, row.Top, row.Width, row.Height);
}

void TForm::SetScrollExtent(int width, int height) {
    ClientAreaOf(*this)->setMinimumSize(width, height);
}

void TForm::SetTabOrder(const std::vector<TControl*>& stops) {
    for (std::size_t At = 1; At < stops.size(); ++At)
        QWidget::setTabOrder(WidgetOf(*stops[At - 1]), WidgetOf(*stops[At]));
    if (!stops.empty())
        WidgetOf(*stops.front())->setFocus();
}

// ---- work in the background -------------------------------------------------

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

// Shows a task's progress in a dialog and passes the user's cancel on.
class TProgressWatch final : public TProgressView {
  public:
    TProgressWatch(TTaskProgress& progress, QProgressDialog& dialog, const TProgressTexts& texts)
        : Progress(progress), Dialog(dialog), Texts(texts) {}

    void Update() {
        const std::int64_t Done = Progress.DoneSoFar(), Total = Progress.TotalToDo();
        Dialog.setLabelText(QtText(Texts.Label(Done, Total)));
        Dialog.setValue(Total > 0 ? static_cast<int>(Done * Scale / Total) : 0);
    }

    // What tests see of the dialog.
    std::string Caption() const override { return Utf8(Dialog.windowTitle()); }
    std::string Text() const override { return Utf8(Dialog.labelText()); }
    int Position() const override { return Bar()->value(); }
    int Maximum() const override { return Bar()->maximum(); }
    std::string CancelCaption() const override { return Utf8(CancelButton()->text()); }
    void ClickCancel() override { ClickWithMouse(CancelButton()); }

    static constexpr int Scale = 10000;

  private:
    QProgressBar* Bar() const { return Dialog.findChild<QProgressBar*>(); }
    QPushButton* CancelButton() const { return Dialog.findChild<QPushButton*>(); }
    static void ClickWithMouse(QWidget* widget);

    TTaskProgress& Progress;
    QProgressDialog& Dialog;
    const TProgressTexts& Texts;
};

void TProgressWatch::ClickWithMouse(QWidget* widget) {
    const QPointF Middle = QRectF(widget->rect()).center();
    for (const QEvent::Type Type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent Event(Type, Middle, widget->mapToGlobal(Middle), Qt::LeftButton,
                          Type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &Event);
    }
}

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

// ---- the application --------------------------------------------------------

TApplication::TApplication(int& argc, char** argv)
    : Native(std::make_unique<TNativeApplication>()) {
    if (QApplication::instance() == nullptr)
        Native->Qt = std::make_unique<QApplication>(argc, argv);
    UseQtTranslations();
    ApplicationTitle = ApplicationTitleFor(PathFromText(QApplication::applicationFilePath()));
    Application = this;
}

TApplication::~TApplication() {
    MainForm.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::SetIcon(const std::string& name) {
    QApplication::setWindowIcon(QIcon(":/" + QtText(name) + ".xpm"));
    QGuiApplication::setDesktopFileName(QtText(name));
}

int TApplication::Run() {
    MainForm->Show();
    return QApplication::exec();
}

void ShowNativeMessage(TMessageKind kind, const std::string& caption, const std::string& text) {
    const bool Error = kind == TMessageKind::Error;
    QMessageBox Box(Error ? QMessageBox::Critical : QMessageBox::NoIcon, QtText(caption),
                    QtText(text), QMessageBox::Ok);
    if (Error)
        Box.setWindowModality(Qt::ApplicationModal);
    Box.exec();
}

} // namespace dblist
