#include "Forms.h"

#include "EInOutError.h"
#include "FileSystem.h"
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
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextLayout>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <limits>
#include <map>
#include <stdexcept>
#include <thread>

namespace dblist {

TApplication* Application = nullptr;

// ---- controls ---------------------------------------------------------------

TControl::TControl(QWidget* widget) : Handle(widget) {}

TControl::~TControl() {
    if (Handle && Handle->parent() == nullptr)
        delete Handle;
}

bool TControl::Enabled() const {
    return Handle->isEnabled();
}
void TControl::SetEnabled(bool enabled) {
    Handle->setEnabled(enabled);
}
void TControl::SetBounds(int left, int top, int width, int height) {
    Handle->setGeometry(left, top, width, height);
}
void TControl::ApplySettings(unsigned settings) {
    SetEnabled((settings & TLayoutRow::Disabled) == 0);
}

TGroupBox::TGroupBox() : TControl(new QGroupBox), Box(static_cast<QGroupBox*>(Widget())) {}
QString TGroupBox::Caption() const {
    return Box->title();
}
void TGroupBox::SetCaption(const QString& caption) {
    Box->setTitle(caption);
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

TLabelWidget* LabelOf(const TControl& control) {
    return static_cast<TLabelWidget*>(control.Widget());
}

} // namespace

TLabel::TLabel() : TControl(new TLabelWidget) {}
QString TLabel::Caption() const {
    return LabelOf(*this)->Text;
}
void TLabel::SetCaption(const QString& caption) {
    LabelOf(*this)->Text = caption;
    Widget()->update();
}
bool TLabel::WordWrap() const {
    return LabelOf(*this)->Wrap;
}
void TLabel::ApplySettings(unsigned settings) {
    TControl::ApplySettings(settings);
    LabelOf(*this)->Wrap = (settings & TLayoutRow::WordWrap) != 0;
    Widget()->update();
}

TButton::TButton() : TControl(new QPushButton), Button(static_cast<QPushButton*>(Widget())) {
    Button->setAutoDefault(false);
    QObject::connect(Button, &QPushButton::clicked, [this] {
        if (OnClick)
            Application->HandleEvent([this] { OnClick(this); });
    });
}
QString TButton::Caption() const {
    return Button->text();
}
void TButton::SetCaption(const QString& caption) {
    Button->setText(caption);
}

TRadioButton::TRadioButton()
    : TControl(new QRadioButton), Button(static_cast<QRadioButton*>(Widget())) {}
QString TRadioButton::Caption() const {
    return Button->text();
}
void TRadioButton::SetCaption(const QString& caption) {
    Button->setText(caption);
}
bool TRadioButton::Checked() const {
    return Button->isChecked();
}
void TRadioButton::ApplySettings(unsigned settings) {
    TControl::ApplySettings(settings);
    Button->setChecked((settings & TLayoutRow::Checked) != 0);
}

// ---- file dialogs -----------------------------------------------------------

TFileDialog::TFileDialog(bool save) : Window(std::make_unique<QFileDialog>()) {
    Window->setOption(QFileDialog::DontUseNativeDialog);
    Window->setFileMode(QFileDialog::AnyFile);
    Window->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    Window->setOption(QFileDialog::DontConfirmOverwrite, save);
}

TFileDialog::~TFileDialog() = default;

bool TFileDialog::Execute() {
    if (!Path.empty())
        Window->selectFile(PathText(Path));
    const int Outcome = Window->exec();
    // The name field's completion list may still be on its way when the
    // dialog closes; left open, it would eat the user's next click.
    for (auto* Completer : Window->findChildren<QCompleter*>())
        Completer->popup()->hide();
    if (Outcome != QDialog::Accepted || Window->selectedFiles().isEmpty())
        return false;
    Path = PathFromText(Window->selectedFiles().constFirst());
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

// The form's own window: takes files dropped from other programs.
class TFormWindow final : public QWidget {
  public:
    explicit TFormWindow(TForm& form) : Form(form) { setAcceptDrops(true); }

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

} // namespace

TForm::TForm() : TControl(new TFormWindow(*this)), Window(Widget()) {
    Window->setStyleSheet(FormStyle);
    Scroller = new QScrollArea(Window);
    Scroller->setFrameShape(QFrame::NoFrame);
    Scroller->setFocusPolicy(Qt::NoFocus);
    Scroller->setWidgetResizable(true);
    ClientArea = new QWidget;
    Scroller->setWidget(ClientArea);
    auto* Layout = new QVBoxLayout(Window);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(Scroller);
}

TForm::~TForm() {
    Components.clear();
}

QString TForm::Caption() const {
    return Window->windowTitle();
}
void TForm::SetCaption(const QString& caption) {
    Window->setWindowTitle(caption);
}
void TForm::Show() {
    Window->show();
}
void TForm::Close() {
    Window->close();
}

TControl* TForm::Find(const std::string& name) const {
    for (const auto& Named : Components)
        if (Named.Name == name)
            return dynamic_cast<TControl*>(Named.Component.get());
    return nullptr;
}

void TForm::ApplyLayout(const std::vector<TLayoutRow>& layout) {
    std::map<std::string, const TLayoutRow*> Rows;
    for (const auto& Row : layout)
        Rows[Row.Name] = &Row;

    QRect Extent;
    for (const auto& Row : layout) {
        if (*Row.Parent == '\0') {
            SetCaption(QString::fromUtf8(Row.Caption));
            Window->move(Row.Left, Row.Top);
            Window->resize(Row.Width, Row.Height);
            new TOuterSizeKeeper(Window, {Row.Width, Row.Height});
            continue;
        }
        TControl* Control = Find(Row.Name);
        TControl* Parent = Find(Row.Parent);
        const bool OnForm = Parent == nullptr;
        Control->Widget()->setParent(OnForm ? ClientArea : Parent->Widget());
        Control->SetBounds(Row.Left, Row.Top, Row.Width, Row.Height);
        Control->SetCaption(QString::fromUtf8(Row.Caption));
        Control->ApplySettings(Row.Settings);
        if (OnForm)
            Extent |= QRect(Row.Left, Row.Top, Row.Width, Row.Height);
    }
    // Scroll bars appear once the window is smaller than its controls.
    ClientArea->setMinimumSize(Extent.right() + 1, Extent.bottom() + 1);

    // Tab order: by the tab orders along each control's chain of parents.
    std::vector<std::pair<std::vector<int>, QWidget*>> Stops;
    for (const auto& Row : layout) {
        TControl* Control = Find(Row.Name);
        if (Control == nullptr || Control->Widget()->focusPolicy() == Qt::NoFocus)
            continue;
        std::vector<int> Key;
        for (const TLayoutRow* At = &Row; At != nullptr && *At->Parent != '\0';
             At = Rows.count(At->Parent) != 0 ? Rows[At->Parent] : nullptr)
            Key.insert(Key.begin(), At->TabOrder);
        Stops.emplace_back(Key, Control->Widget());
    }
    std::sort(Stops.begin(), Stops.end(),
              [](const auto& A, const auto& B) { return A.first < B.first; });
    for (std::size_t At = 1; At < Stops.size(); ++At)
        QWidget::setTabOrder(Stops[At - 1].second, Stops[At].second);
    if (!Stops.empty())
        Stops.front().second->setFocus();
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

} // namespace

// Shows a task's progress in a dialog and passes the user's cancel on.
class TProgressWatch {
  public:
    TProgressWatch(TTaskProgress& progress, QProgressDialog& dialog, const TProgressTexts& texts)
        : Progress(progress), Dialog(dialog), Texts(texts) {}

    void Update() {
        const std::int64_t Done = Progress.Done.load(), Total = Progress.Total.load();
        Dialog.setLabelText(Texts.Label(Done, Total));
        Dialog.setValue(Total > 0 ? static_cast<int>(Done * Scale / Total) : 0);
    }
    void RequestCancel() { Progress.Cancel.store(true); }

    static constexpr int Scale = 10000;

  private:
    TTaskProgress& Progress;
    QProgressDialog& Dialog;
    const TProgressTexts& Texts;
};

bool RunWithProgress(TForm& form, const TProgressTexts& texts, std::chrono::milliseconds delay,
                     const std::function<bool(TTaskProgress&)>& task) {
    const TInputBlocker Blocker(form.Widget());
    TTaskProgress Progress;
    QProgressDialog Dialog(texts.Label(0, 0), texts.Cancel, 0, TProgressWatch::Scale,
                           form.Widget());
    Dialog.setWindowTitle(Application->Title());
    Dialog.setWindowModality(Qt::WindowModal);
    Dialog.setMinimumDuration(std::numeric_limits<int>::max()); // shown by the timer below
    Dialog.setAutoClose(false);
    Dialog.setAutoReset(false);
    TProgressWatch Watch(Progress, Dialog, texts);
    QObject::connect(&Dialog, &QProgressDialog::canceled, [&] { Watch.RequestCancel(); });

    QEventLoop Loop;
    QTimer Refresh;
    QObject::connect(&Refresh, &QTimer::timeout, [&] { Watch.Update(); });
    Refresh.start(50);
    QTimer::singleShot(delay, &Dialog, [&] {
        if (!Progress.CancelRequested()) {
            Watch.Update();
            Dialog.show();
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

QString PathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string PathFromText(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

QString ApplicationTitleFor(const QString& executablePath) {
    const QString Name = PathText(ExtractFileName(PathFromText(executablePath)));
    const QString Stem = Name.left(Name.indexOf('.'));
    return Stem.left(1) + Stem.mid(1).toLower();
}

TApplication::TApplication(int& argc, char** argv) {
    if (QApplication::instance() == nullptr)
        Qt = std::make_unique<QApplication>(argc, argv);
    UseQtTranslations();
    ApplicationTitle = ApplicationTitleFor(QApplication::applicationFilePath());
    Application = this;
}

TApplication::~TApplication() {
    MainForm.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::SetIcon(const QString& resource) {
    QApplication::setWindowIcon(QIcon(resource));
}

int TApplication::Run() {
    MainForm->Show();
    return QApplication::exec();
}

void TApplication::HandleEvent(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& Error) {
        ShowException(Error);
    } catch (...) {
        // Nothing may cross Qt's event loop, whatever was thrown.
        ShowException(std::runtime_error("Unexpected failure"));
    }
}

void TApplication::ShowException(const std::exception& error) {
    QMessageBox Box(QMessageBox::Critical, ApplicationTitle,
                    QString::fromUtf8(WithFullStop(error.what())), QMessageBox::Ok);
    Box.setWindowModality(Qt::ApplicationModal);
    Box.exec();
}

void ShowMessage(const QString& text) {
    QMessageBox Box(QMessageBox::NoIcon, Application->Title(), text, QMessageBox::Ok);
    Box.exec();
}

} // namespace dblist
