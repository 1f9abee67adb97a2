// The label: a widget that draws one line of its caption.
#include "QtForms.h"

#include <QPainter>
#include <QTextLayout>

namespace dblist {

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

} // namespace dblist
