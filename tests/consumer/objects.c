/* Prints each object's length and bytes in hexadecimal, one object to a
   line (text, as Windows' standard output would turn a raw \n into \r\n),
   and whether the whole file's data is aligned to 64 bytes, as asked. */
#include <stdint.h>
#include <stdio.h>

extern const unsigned char obj_payload[];
extern const unsigned int obj_payload_len;
extern const unsigned char obj_part[];
extern const unsigned int obj_part_len;

static void print(const unsigned char* data, unsigned int length) {
    printf("%u ", length);
    for (unsigned int at = 0; at < length; ++at)
        printf("%02x", data[at]);
    printf("\n");
}

int main(void) {
    print(obj_payload, obj_payload_len);
    print(obj_part, obj_part_len);
    printf("aligned %d\n", (int)((uintptr_t)obj_payload % 64 == 0));
    return 0;
}
