// Converts SOURCE into LISTING once, as dblist-cli does, and prints the
// seconds the conversion took. scripts/bench compares the Windows build
// under Wine with the Linux one through it: timed in the process, neither
// time holds a process start-up, least of all Wine's.
#include "EInOutError.h"
#include "PlainConversion.h"
#include "System.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    const std::vector<std::string> Arguments = dblist::CommandLineArguments(argc, argv);
    if (Arguments.size() != 2) {
        std::fprintf(stderr, "usage: dblist_convert_bench SOURCE LISTING\n");
        return 2;
    }
    try {
        std::printf("%.6f\n", dblist::bench::PlainConversionSeconds(Arguments[0], Arguments[1]));
    } catch (const dblist::EInOutError& Error) {
        std::fprintf(stderr, "dblist_convert_bench: %s\n", Error.what());
        return 1;
    }
    return 0;
}
