/* Prints each file of the table res as its path, a colon and its bytes,
   and each path found again by its lookup. */
#include "res.h"

#include <stdio.h>

int main(void)
{
    uint32_t at;
    for (at = 0; at < res_count; ++at) {
        const struct res_entry *entry = &res_entries[at];
        if (res_find(res_path(entry), entry->path_len) != entry)
            return 1;
        printf("%s:", res_path(entry));
        fwrite(res_bytes(entry), 1, entry->size, stdout);
        printf("\n");
    }
    return 0;
}
