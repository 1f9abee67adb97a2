// The program: Qt's application object, the title and the icon.
#include "QtForms.h"
#include "QtTranslations.h"

#include <QApplication>
#include <QIcon>

namespace dblist {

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
    // Each size drawn for itself: Qt picks the 16-pixel one for title bars.
    QIcon Icon(":/" + QtText(name) + ".xpm");
    Icon.addFile(":/" + QtText(name) + "-16.xpm", QSize(16, 16));
    QApplication::setWindowIcon(Icon);
    QGuiApplication::setDesktopFileName(QtText(name));
}

int TApplication::Run() {
    MainForm->Show();
    return QApplication::exec();
}

} // namespace dblist
