// The controls over Qt's widgets: group boxes, buttons and radio buttons,
// and what every control shares. (Labels are in QtLabel.cpp.)
#include "QtForms.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace dblist {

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

TGroupBox::TGroupBox() : TControl(NewNative<QGroupBox>()) {}
std::string TGroupBox::Caption() const {
    return Utf8(As<QGroupBox>(*this)->title());
}
void TGroupBox::SetCaption(const std::string& caption) {
    As<QGroupBox>(*this)->setTitle(QtText(caption));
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

} // namespace dblist
