// depfile_writer DEPFILE TARGET [INPUT...]: writes the rule as dblist-cli
// writes its dependency files, for depfile_check.sh to hand to make and
// Ninja with inputs dblist-cli's conversions do not have, such as folders.
#include "Depfile.h"
#include "EInOutError.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: depfile_writer DEPFILE TARGET [INPUT...]\n", stderr);
        return 2;
    }
    try {
        dblist::WriteDepfile(dblist::HostFileSystem(), argv[1], argv[2], {argv + 3, argv + argc});
    } catch (const dblist::EInOutError& Error) {
        std::fprintf(stderr, "depfile_writer: %s: %s\n", Error.FileName().c_str(), Error.what());
        return 1;
    }
    return 0;
}
