// Simulated user input on the Qt backend: events sent through the
// application, where event filters see them as they see the real ones.
#include "FormTesting.h"
#include "QtForms.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QUrl>

#include <stdexcept>

namespace dblist {

void ShowAndActivate(TForm& form) {
    QWidget* Window = WidgetOf(form);
    form.Show();
    if (!QTest::qWaitForWindowExposed(Window))
        throw std::runtime_error("the form did not appear");
    QApplication::setActiveWindow(Window);
    if (!QTest::qWaitForWindowActive(Window))
        throw std::runtime_error("the form did not become active");
}

void ProcessEventsFor(std::chrono::milliseconds time) {
    QTest::qWait(static_cast<int>(time.count()));
}

void ClickWithMouse(TControl& control) {
    QTest::mouseClick(WidgetOf(control), Qt::LeftButton);
}

void PressTab() {
    QWidget* Target = QApplication::focusWidget();
    if (Target == nullptr)
        throw std::runtime_error("no control has the focus");
    QTest::keyClick(Target, Qt::Key_Tab);
}

void TProgressView::ClickCancel() {
    QTest::mouseClick(CancelButton().Widget, Qt::LeftButton);
}

bool HasFocus(const TControl& control) {
    return QApplication::focusWidget() == WidgetOf(control);
}

bool AskToClose(TForm& form) {
    return WidgetOf(form)->close();
}

bool IsVisible(const TControl& control) {
    return WidgetOf(control)->isVisible();
}

void ResizeForm(TForm& form, int width, int height) {
    QWidget* Window = WidgetOf(form);
    const QSize Frame = Window->frameGeometry().size() - Window->geometry().size();
    Window->resize(QSize(width, height) - Frame);
    QApplication::processEvents();
}

TScrollBars ScrollBarsOf(const TForm& form) {
    const auto* Scroller =
        qobject_cast<const QScrollArea*>(ClientAreaOf(form)->parentWidget()->parentWidget());
    if (Scroller == nullptr)
        throw std::logic_error("the form's client area is not in its scroll area");
    return {Scroller->horizontalScrollBar()->isVisible(),
            Scroller->verticalScrollBar()->isVisible()};
}

bool DropFiles(TForm& form, const std::vector<std::string>& paths) {
    QList<QUrl> Urls;
    for (const std::string& Path : paths)
        Urls << QUrl::fromLocalFile(PathText(Path));
    QMimeData Data;
    Data.setUrls(Urls);
    QWidget* Window = WidgetOf(form);
    const QPoint At = Window->rect().center();
    QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window, &Enter);
    if (!Enter.isAccepted())
        return false;
    QDropEvent Dropped(QPointF(At), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window, &Dropped);
    return Dropped.isAccepted();
}

namespace {

TScreenRect OnScreen(const QWidget* widget, const QRect& local) {
    const QPoint TopLeft = widget->mapToGlobal(local.topLeft());
    return {TopLeft.x(), TopLeft.y(), local.width(), local.height()};
}

} // namespace

std::string ShownText(const TLabel& label) {
    return Utf8(As<TLabelWidget>(label)->ShownText());
}

// The mouse resting on the label's middle asks the widget there for its
// tooltip, once any tooltip shown before has faded out.
std::string ToolTipOf(const TLabel& label) {
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        throw std::runtime_error("a tooltip does not go away");
    const QWidget* Label = WidgetOf(label);
    const QPoint Middle = Label->mapToGlobal(Label->rect().center());
    QWidget* Under = QApplication::widgetAt(Middle);
    if (Under == nullptr)
        return "";
    QHelpEvent Asked(QEvent::ToolTip, Under->mapFromGlobal(Middle), Middle);
    QApplication::sendEvent(Under, &Asked);
    if (!QToolTip::isVisible())
        return "";
    const QString Tip = QToolTip::text();
    QToolTip::hideText();
    if (!Qt::mightBeRichText(Tip))
        return Utf8(Tip);
    QTextDocument Shown;
    Shown.setHtml(Tip);
    return Utf8(Shown.toPlainText());
}

int TextWidth(const TControl& control, const std::string& text) {
    const QWidget* Widget = WidgetOf(control);
    Widget->ensurePolished();
    return QFontMetrics(Widget->font()).horizontalAdvance(QtText(text));
}

int LineHeight(const TControl& control) {
    const QWidget* Widget = WidgetOf(control);
    Widget->ensurePolished();
    return QFontMetrics(Widget->font()).height();
}

TScreenRect ScreenBounds(const TControl& control) {
    const QWidget* Widget = WidgetOf(control);
    if (Widget->isWindow()) {
        const QRect Frame = Widget->frameGeometry();
        return {Frame.x(), Frame.y(), Frame.width(), Frame.height()};
    }
    return OnScreen(Widget, Widget->rect());
}

TScreenRect ClientScreenBounds(const TControl& control) {
    const QWidget* Widget = WidgetOf(control);
    if (const auto* Form = dynamic_cast<const TForm*>(&control)) {
        // Where the controls count from, and as much as the window shows
        // of them: the client area scrolls in the scroll area's viewport.
        const QWidget* Area = ClientAreaOf(*Form);
        return OnScreen(Area, QRect(QPoint(0, 0), Area->parentWidget()->size()));
    }
    return OnScreen(Widget, Widget->rect());
}

} // namespace dblist
