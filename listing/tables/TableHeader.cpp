/*
 * Builds the text of a table's header from two raw-string templates in which the letters NAME
 * stand for the table's name. TableHeaderText puts a guard around the includes, the declarations,
 * the lookup functions and a pair of macros for each entry, in that order, since the functions use
 * the declared types and symbols. The macros carry offsets and sizes as plain numbers, so the
 * layout has to be finished before the header is made.
 */
#include "TableHeader.h"

#include <cctype>

namespace dblist {
namespace {

// The lookup is a binary search over entries sorted by their paths' bytes.
constexpr char Functions[] =
    R"(/* The entry whose path is the length bytes at path ('/' between folders,
   no NUL needed), or NULL. */
static inline const struct NAME_entry *NAME_find(const char *path, size_t length)
{
    uint32_t low = 0, high = NAME_count;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        const struct NAME_entry *entry = &NAME_entries[middle];
        const size_t common = entry->path_len < length ? entry->path_len : length;
        int order = common == 0 ? 0 : memcmp(NAME_data + entry->path, path, common);
        if (order == 0)
            order = entry->path_len < length ? -1 : entry->path_len > length ? 1 : 0;
        if (order == 0)
            return entry;
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
#if defined(__cplusplus) && __cplusplus >= 201103L
    return nullptr;
#else
    return NULL;
#endif
}

/* The entry's path, with a NUL after its path_len bytes. */
static inline const char *NAME_path(const struct NAME_entry *entry)
{
#ifdef __cplusplus
    return reinterpret_cast<const char *>(NAME_data + entry->path);
#else
    return (const char *)(NAME_data + entry->path);
#endif
}

/* The entry's size bytes. */
static inline const unsigned char *NAME_bytes(const struct NAME_entry *entry)
{
    return NAME_data + entry->offset;
}
)";

std::string Replaced(std::string text, const std::string& name) {
    // The search goes on behind the name just put in, so a table name that itself contains NAME is
    // not replaced again, which would never end.
    for (std::size_t At = text.find("NAME"); At != std::string::npos;
         At = text.find("NAME", At + name.size()))
        text.replace(At, 4, name);
    return text;
}

} // namespace

std::string TableNumber(std::uint64_t value) {
    // 4294967295 still gives "4294967295u"; 4294967296 is the first to give "4294967296ull".
    return std::to_string(value) + (value > 0xFFFF'FFFF ? "ull" : "u");
}

std::string TableDeclarations(const std::string& name) {
    return Replaced(R"(#ifdef __cplusplus
extern "C" {
#endif

/* A file: path_len bytes of its path at NAME_data + path, and its size
   bytes at NAME_data + offset. */
struct NAME_entry {
    uint32_t path;
    uint32_t path_len;
    uint64_t offset;
    uint64_t size;
};

/* The entries, sorted by their paths' bytes as memcmp orders them. */
extern const struct NAME_entry NAME_entries[];
extern const uint32_t NAME_count;
/* The paths, then the files. */
extern const unsigned char NAME_data[];

#ifdef __cplusplus
}
#endif
)",
                    name);
}

std::string TableHeaderText(const std::string& name, const TTableLayout& layout,
                            const std::vector<std::string>& fileSymbols) {
    // A table named icons gets the guard DBLIST_TABLE_ICONS_H. The cast to unsigned char keeps
    // toupper defined for bytes above 127, which are negative where char is signed.
    std::string Guard = "DBLIST_TABLE_";
    for (const char Char : name)
        Guard += static_cast<char>(std::toupper(static_cast<unsigned char>(Char)));
    Guard += "_H";
    std::string Text = "/* The table " + name + " of " + std::to_string(layout.Entries.size()) +
                       (layout.Entries.size() == 1 ? " file" : " files") +
                       ", written by dblist-cli. */\n#ifndef " + Guard + "\n#define " + Guard +
                       "\n\n#include <stddef.h>\n#include <stdint.h>\n#include <string.h>\n\n" +
                       TableDeclarations(name) + "\n" + Replaced(Functions, name);
    if (!layout.Entries.empty())
        Text += "\n/* Each file's bytes and size. */\n";
    // fileSymbols runs parallel to the entries and must hold a name for each. The symbol
    // icons_a_png at offset 64 with 10 bytes becomes (icons_data + 64u), and icons_a_png_len
    // becomes 10u; the parentheses keep the sum whole inside a larger expression.
    for (std::size_t At = 0; At < layout.Entries.size(); ++At) {
        const TTableEntry& Entry = layout.Entries[At];
        Text += "#define " + fileSymbols[At] + " (" + name + "_data + " +
                TableNumber(Entry.Offset) + ")\n#define " + fileSymbols[At] + "_len " +
                TableNumber(Entry.Size) + "\n";
    }
    return Text + "\n#endif\n";
}

} // namespace dblist
