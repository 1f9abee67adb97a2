// The Qt backend's side of the form layer: the widget behind each control,
// and what the backend's files share. Only the backend and Qt's own tests
// include this.
#pragma once

#include "Forms.h"

#include <QFile>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>

class QApplication;

namespace dblist {

class TNativeControl {
  public:
    explicit TNativeControl(QWidget* widget) : Widget(widget) {}
    // Cleared by Qt when the widget goes with its parent.
    QPointer<QWidget> Widget;
};

class TNativeApplication {
  public:
    // Null when the program did not start Qt itself (in tests).
    std::unique_ptr<QApplication> Qt;
};

inline QWidget* WidgetOf(const TControl& control) {
    return control.Native().Widget;
}

// The control's widget as the class it is.
template <typename TWidget>
TWidget* As(const TControl& control) {
    return static_cast<TWidget*>(WidgetOf(control));
}

template <typename TWidget>
std::unique_ptr<TNativeControl> NewNative() {
    return std::make_unique<TNativeControl>(new TWidget);
}

// Paths and captions between the layer's UTF-8 and Qt's text.
inline QString PathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}
inline std::string PathFromText(const QString& text) {
    return QFile::encodeName(text).toStdString();
}
inline QString QtText(const std::string& text) {
    return QString::fromStdString(text);
}
inline std::string Utf8(const QString& text) {
    return text.toStdString();
}

// ---- labels (QtLabel.cpp) ---------------------------------------------------

// Draws one line of its caption, shortened where it does not fit, with the
// baseline where the form's own font puts it. (A QLabel lowers the baseline
// to fit the tallest fallback font in the line, and a Chinese font would
// push Latin descenders out of a one-line label.)
class TLabelWidget final : public QWidget {
  public:
    // What the label shows of its caption at its width in its font.
    QString ShownText() const;
    // The hint, or else the whole caption while it is shortened; empty for
    // none.
    QString ToolTip() const;

    QString Caption, Hint;
    bool Wrap = false;

  protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Makes the label as tall as a line of its font where its height is
    // less, so that no letter is cut; its place stays.
    void FitLineHeight();
};

// ---- the form (QtForm.cpp) and its scroll area (QtScrolling.cpp) -----------

// The widget that holds the form's controls (inside its scroll area).
QWidget* ClientAreaOf(const TForm& form);
// Fills window with a scroll area and returns the widget it scrolls.
QWidget* NewScrolledClientArea(QWidget* window);

} // namespace dblist
