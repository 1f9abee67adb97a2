// dblist: the desktop window.
#include "Unit1.h"

#include <QGuiApplication>

using namespace dblist;

int main(int argc, char* argv[]) {
    TApplication App(argc, argv);
    App.SetIcon(":/dblist.xpm");
    // Ties the window to its desktop entry, for task bars that look it up.
    QGuiApplication::setDesktopFileName("dblist");
    App.CreateForm(Form1);
    return App.Run();
}
