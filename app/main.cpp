// dblist: the desktop window.
#include "System.h"
#include "Unit1.h"

#include <iostream>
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
    // The toolkit takes its own options (-platform, -style ...) out of the
    // arguments.
    TApplication App(argc, argv);
    const std::vector<std::string> Files = CommandLineArguments(argc, argv);
    if (Files.size() > 1) {
        std::cerr << Usage;
        return 2;
    }
    // The icon, and the desktop entry task bars look up for the window.
    App.SetIcon("dblist");
    App.CreateForm(Form1);
    // "Open with": the file is selected as 选择 selects it, in the window
    // already showing.
    if (!Files.empty()) {
        Form1->Show();
        Form1->OpenFile(Files.front());
    }
    return App.Run();
}
