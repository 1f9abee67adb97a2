/* Writes the file from the C module, from the C module of string literals,
   then from the NASM module. */
#include <stdio.h>

extern const unsigned char c_payload[];
extern const unsigned int c_payload_len;
extern const unsigned char strings_payload[];
extern const unsigned int strings_payload_len;
extern const unsigned char asm_payload[];
extern const unsigned int asm_payload_len;

int main(void) {
    fwrite(c_payload, 1, c_payload_len, stdout);
    fwrite(strings_payload, 1, strings_payload_len, stdout);
    fwrite(asm_payload, 1, asm_payload_len, stdout);
    return 0;
}
