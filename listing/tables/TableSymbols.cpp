/*
 * Turns paths into C names that clash neither with each other nor with the table's own, by keeping
 * a set of the names given out, each together with its "_len" form.
 */
#include "TableSymbols.h"

#include "DataNames.h"

#include <set>

namespace dblist {

std::vector<std::string> TableApiNames(const std::string& tableName) {
    std::vector<std::string> Names;
    for (const char* Part : {"entry", "entries", "count", "data", "find", "path", "bytes"})
        Names.push_back(tableName + "_" + Part);
    return Names;
}

std::string TableSymbolPart(std::string_view path) {
    std::string Part;
    bool Gap = false;
    for (const char Char : path) {
        if (!IsAsciiLetterOrDigit(Char)) {
            // The gap is only noted here and written before the next kept character, so a run at
            // either end leaves nothing: "/img/a b.png" becomes img_a_b_png.
            Gap = !Part.empty();
            continue;
        }
        if (Gap)
            Part += '_';
        Gap = false;
        Part += Char;
    }
    return Part.empty() ? "file" : Part;
}

std::vector<std::string> TableFileSymbols(const std::string& tableName,
                                          const std::vector<std::string>& paths) {
    const std::vector<std::string> Api = TableApiNames(tableName);
    std::set<std::string> Taken(Api.begin(), Api.end());
    std::vector<std::string> Symbols;
    for (std::size_t At = 0; At < paths.size(); ++At) {
        std::string Symbol = tableName + "_" + TableSymbolPart(paths[At]);
        // In table t the paths a-b and a.b both give t_a_b; the second, at index 1, becomes
        // t_a_b_1.
        while (Taken.count(Symbol) != 0 || Taken.count(Symbol + "_len") != 0)
            Symbol += "_" + std::to_string(At);
        Taken.insert(Symbol);
        Taken.insert(Symbol + "_len");
        Symbols.push_back(Symbol);
    }
    return Symbols;
}

} // namespace dblist
