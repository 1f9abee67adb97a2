/* The table res through its header, as C or C++: prints each entry's path,
   writes its bytes to a file of its own in the folder given, and checks the
   lookup: each path finds its entry; a missing path, a folder, a path cut
   short and the empty string find none. With FIXTURE_NAMES, the names of
   the two paths that make the same name hold their own files; with
   OBJECT_SYMBOLS, the object's symbol of a file is where the header says. */
#include "res.h"

#include <stdio.h>
#include <string.h>

static int failures = 0;

static void expect(int holds, const char *what, const char *path)
{
    if (!holds) {
        fprintf(stderr, "FAILED: %s: '%s'\n", what, path);
        ++failures;
    }
}

#ifdef OBJECT_SYMBOLS
static const unsigned char *const by_header = res_a_b_txt;
#undef res_a_b_txt
extern const unsigned char res_a_b_txt[];
#endif

int main(int argc, char **argv)
{
    uint32_t at;
    if (argc != 2)
        return 2;
    for (at = 0; at < res_count; ++at) {
        const struct res_entry *entry = &res_entries[at];
        const char *path = res_path(entry);
        char name[4096];
        FILE *out;
        printf("%s\n", path);
        expect(strlen(path) == entry->path_len, "the path ends in a NUL", path);
        expect(res_find(path, entry->path_len) == entry, "its path finds it", path);
        expect(res_find(path, entry->path_len - 1) == NULL, "the path cut short finds none",
               path);
        snprintf(name, sizeof name, "%s/%u", argv[1], at);
        out = fopen(name, "wb");
        expect(out != NULL, "its bytes are written out", name);
        if (out != NULL) {
            expect(fwrite(res_bytes(entry), 1, entry->size, out) == entry->size,
                   "its bytes are written out", name);
            fclose(out);
        }
    }
    expect(res_find("", 0) == NULL, "the empty string finds none", "");
    expect(res_find("no/such/file", 12) == NULL, "a missing path finds none", "no/such/file");
    expect(res_find("sub", 3) == NULL, "a folder finds none", "sub");
    expect(res_find("zzz", 3) == NULL, "a path after the last finds none", "zzz");
#ifdef FIXTURE_NAMES
    expect(res_a_b_txt_len == 4 && memcmp(res_a_b_txt, "dash", 4) == 0, "a-b.txt's name",
           "res_a_b_txt");
    expect(res_a_b_txt_2_len == 5 && memcmp(res_a_b_txt_2, "under", 5) == 0, "a_b.txt's name",
           "res_a_b_txt_2");
    expect(res_empty_bin_len == 0, "empty.bin's name", "res_empty_bin");
#endif
#ifdef OBJECT_SYMBOLS
    expect(res_a_b_txt == by_header, "the object's symbol is where the header says",
           "res_a_b_txt");
#endif
    return failures != 0;
}
