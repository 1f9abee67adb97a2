// The form: a top-level widget at its stored place and outer size that
// takes files dropped from other programs.
#include "QtForms.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QUrl>

namespace dblist {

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

class TFormWindow final : public QWidget {
  public:
    explicit TFormWindow(TForm& form) : Form(form) {
        setAcceptDrops(true);
        setStyleSheet(FormStyle);
        ClientArea = NewScrolledClientArea(this);
    }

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

} // namespace

QWidget* ClientAreaOf(const TForm& form) {
    return As<TFormWindow>(form)->ClientArea;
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

void TForm::SetTabOrder(const std::vector<TControl*>& stops) {
    for (std::size_t At = 1; At < stops.size(); ++At)
        QWidget::setTabOrder(WidgetOf(*stops[At - 1]), WidgetOf(*stops[At]));
    if (!stops.empty())
        WidgetOf(*stops.front())->setFocus();
}

} // namespace dblist
