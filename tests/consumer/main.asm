; Writes the embedded file, then its slice, to standard output (Linux x86-64).
default rel

section .rodata
%include "payload.inc"
%include "gen/part.inc"

section .text
global main
main:
    mov eax, 1                  ; write(1, payload, payload_len)
    mov edi, 1
    lea rsi, [payload]
    mov edx, payload_len
    syscall
    mov eax, 1                  ; write(1, part, part_len)
    mov edi, 1
    lea rsi, [part]
    mov edx, part_len
    syscall
    xor eax, eax
    ret

section .note.GNU-stack noalloc noexec nowrite progbits
