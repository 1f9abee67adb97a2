// The form's client area: Qt's scroll area shows scroll bars while the
// window is smaller than the controls. Qt places widgets in pixels that it
// scales to the screen's DPI itself.
#include "QtForms.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace dblist {

QWidget* NewScrolledClientArea(QWidget* window) {
    auto* Scroller = new QScrollArea(window);
    Scroller->setFrameShape(QFrame::NoFrame);
    Scroller->setFocusPolicy(Qt::NoFocus);
    Scroller->setWidgetResizable(true);
    auto* ClientArea = new QWidget;
    Scroller->setWidget(ClientArea);
    auto* Layout = new QVBoxLayout(window);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(Scroller);
    return ClientArea;
}

void TForm::SetScrollExtent(int width, int height) {
    ClientAreaOf(*this)->setMinimumSize(width, height);
}

} // namespace dblist
