// dblist: the desktop window.
#include "Unit1.h"

#include <QGuiApplication>
#include <QTimer>

#include <iostream>
#include <string>
#include <string_view>

using namespace dblist;

int main(int argc, char* argv[]) {
    const std::string_view Usage = "Usage: dblist [FILE]\n";
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::cout << "dblist " DBLIST_VERSION "\n" DBLIST_LICENCE_NOTE;
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::cout << Usage;
        return 0;
    }
    // Qt takes its own options (-platform, -style ...) out of the arguments.
    TApplication App(argc, argv);
    if (argc > 2) {
        std::cerr << Usage;
        return 2;
    }
    App.SetIcon(":/dblist.xpm");
    // Ties the window to its desktop entry, for task bars that look it up.
    QGuiApplication::setDesktopFileName("dblist");
    App.CreateForm(Form1);
    // "Open with": the file is selected once the window shows.
    if (argc == 2)
        QTimer::singleShot(0, [Path = std::string(argv[1])] { Form1->OpenFile(Path); });
    return App.Run();
}
