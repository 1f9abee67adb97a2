// The Qt backend's side of the form layer: the widget behind each control.
// Only the backend and Qt's own tests include this.
#pragma once

#include "Forms.h"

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

// The widget that holds the form's controls (inside its scroll area).
QWidget* ClientAreaOf(const TForm& form);

// Paths and captions between the layer's UTF-8 and Qt's text.
QString PathText(const std::string& path);
std::string PathFromText(const QString& text);
inline QString QtText(const std::string& text) {
    return QString::fromStdString(text);
}
inline std::string Utf8(const QString& text) {
    return text.toStdString();
}

} // namespace dblist
