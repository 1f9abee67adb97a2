// dblist: the desktop window.
#include "Unit1.h"

using namespace dblist;

int main(int argc, char* argv[]) {
    TApplication App(argc, argv);
    // The icon, and the desktop entry task bars look up for the window.
    App.SetIcon("dblist");
    App.CreateForm(Form1);
    return App.Run();
}
