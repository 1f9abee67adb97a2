// Converts SOURCE into LISTING once, as dblist-cli does (or in place, as the
// window does, with --in-place), and prints the seconds the conversion took.
// scripts/bench compares the Windows build under Wine with the Linux one, and
// the window with the same conversion, through it: timed in the process, no
// time holds a process start-up, least of all Wine's.
#include "EInOutError.h"
#include "PlainConversion.h"
#include "System.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    std::vector<std::string> Arguments = dblist::CommandLineArguments(argc, argv);
    auto Placement = dblist::bench::TListingPlacement::ReplaceWhole;
    if (!Arguments.empty() && Arguments.front() == "--in-place") {
        Placement = dblist::bench::TListingPlacement::InPlace;
        Arguments.erase(Arguments.begin());
    }
    if (Arguments.size() != 2) {
        std::fprintf(stderr, "usage: dblist_convert_bench [--in-place] SOURCE LISTING\n");
        return 2;
    }
    try {
        std::printf("%.6f\n",
                    dblist::bench::PlainConversionSeconds(Arguments[0], Arguments[1], Placement));
    } catch (const dblist::EInOutError& Error) {
        std::fprintf(stderr, "dblist_convert_bench: %s\n", Error.what());
        return 1;
    }
    return 0;
}
