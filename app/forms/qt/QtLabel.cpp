// The label: a widget that draws one line of its caption, shortened where
// it does not fit, with a tooltip for what it cannot show.
#include "FormsBackend.h"
#include "QtForms.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>

#include <cmath>

namespace dblist {

namespace {

// The width text takes in one line, as the label lays it out.
int LineWidth(const QString& text, const QFont& font) {
    QTextLayout Layout(text, font);
    Layout.beginLayout();
    const QTextLine Line = Layout.createLine();
    Layout.endLayout();
    return Line.isValid() ? static_cast<int>(std::ceil(Line.naturalTextWidth())) : 0;
}

TLabelWidget* LabelWidgetOf(const TLabel& label) {
    return As<TLabelWidget>(label);
}

} // namespace

QString TLabelWidget::ShownText() const {
    // The form's style sheet gives the font.
    ensurePolished();
    const QFont Font = font();
    return QtText(ShortenedToFit(Utf8(Caption), width(), [&Font](const std::string& text) {
        return LineWidth(QtText(text), Font);
    }));
}

QString TLabelWidget::ToolTip() const {
    if (!Hint.isEmpty())
        return Hint;
    return ShownText() != Caption ? Caption : QString();
}

void TLabelWidget::paintEvent(QPaintEvent*) {
    QTextLayout Layout(ShownText(), font());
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

// The tooltip is made when it is asked for, so that it follows the width
// and font the label has then. A path that Qt would take for markup ('<'
// before a line break) goes as plain text set in rich text.
bool TLabelWidget::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const QString Tip = ToolTip();
    if (Tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        const QString Shown =
            Qt::mightBeRichText(Tip) ? Qt::convertFromPlainText(Tip, Qt::WhiteSpaceNoWrap) : Tip;
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), Shown, this);
    }
    return true;
}

void TLabelWidget::FitLineHeight() {
    const int Line = QFontMetrics(font()).height();
    if (height() < Line)
        resize(width(), Line);
}

void TLabelWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        FitLineHeight();
    QWidget::changeEvent(event);
}

void TLabelWidget::resizeEvent(QResizeEvent* event) {
    FitLineHeight();
    QWidget::resizeEvent(event);
}

TLabel::TLabel() : TControl(NewNative<TLabelWidget>()) {}
std::string TLabel::Caption() const {
    return Utf8(LabelWidgetOf(*this)->Caption);
}
void TLabel::SetCaption(const std::string& caption) {
    LabelWidgetOf(*this)->Caption = QtText(caption);
    LabelWidgetOf(*this)->update();
}
void TLabel::SetHint(const std::string& hint) {
    LabelWidgetOf(*this)->Hint = QtText(hint);
}
bool TLabel::WordWrap() const {
    return LabelWidgetOf(*this)->Wrap;
}
void TLabel::ApplySettings(unsigned settings) {
    TControl::ApplySettings(settings);
    LabelWidgetOf(*this)->Wrap = (settings & TLayoutRow::WordWrap) != 0;
    LabelWidgetOf(*this)->update();
}

} // namespace dblist
