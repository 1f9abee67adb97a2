// dblist: the desktop window.
#include "Unit1.h"

using namespace dblist;

int main(int argc, char* argv[]) {
    TApplication App(argc, argv);
    App.SetIcon(":/dblist.xpm");
    App.CreateForm(Form1);
    return App.Run();
}
