#!/usr/bin/env bash
# dblist-cli -r against the programs that read listings: the bytes it reads
# back from a module are those its assembler or compiler puts in the object,
# and from a DB listing edited by hand (lower case, blanks, comments) those
# NASM assembles from it. Usage: decode_check.sh DBLIST-CLI
set -uo pipefail
cli=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/check.sh"
export SOURCE_DATE_EPOCH=1781512181
cd "$work" || exit 1

# The first N bytes of an object's section: the data, before its length.
section_bytes() { # object section count output
  objcopy -O binary --only-section="$2" "$1" section.bin && head -c "$3" section.bin >"$4"
}
same() { cmp -s "$1" "$2"; }

# 1 MiB and more goes through the writer thread and the lines read at once.
for size in 1 9 5000 1048579; do
  head -c "$size" /dev/urandom >data.bin
  "$cli" -f nasm -c 16 data.bin data.asm
  nasm -f elf64 -o nasm.o data.asm
  section_bytes nasm.o .rodata "$size" nasm.bin
  "$cli" -r data.asm back.bin
  check "NASM's module of $size bytes: -r reads what NASM assembles" same back.bin nasm.bin

  "$cli" -f gas -c 7 data.bin data.s
  as --64 -o gas.o data.s
  section_bytes gas.o .rodata "$size" gas.bin
  "$cli" -r data.s back.bin
  check "GNU as's module of $size bytes: -r reads what as assembles" same back.bin gas.bin

  "$cli" -f c --const --strings data.bin data.c
  cc -c -o c.o data.c
  section_bytes c.o .rodata "$size" c.bin
  "$cli" -r data.c back.bin
  check "C's string literals of $size bytes: -r reads what cc compiles" same back.bin c.bin
done

# A DB listing as a user edits it: lower case, blanks around commas, a
# comment after the data and on a line of its own.
head -c 3000 /dev/urandom >data.bin
"$cli" data.bin data.db
# Its line breaks become LF, as a checkout on Unix may make them.
tr -d '\r' <data.db | sed -e '4~3s/DB/db/' -e '5~7s/,/ , /g' \
  -e '6~5s/\(0[0-9A-F][0-9A-F]\)h/\L\1h/g' -e '7~11s/$/ ; checked/' \
  -e '9a ; a note of the user' >edited.db
check "the edits changed the text" test "$(cmp data.db edited.db 2>&1)" != ""
nasm -f bin -o nasm.bin edited.db
"$cli" -r edited.db back.bin
check "an edited DB listing: -r reads what NASM assembles" same back.bin nasm.bin
check "an edited DB listing: -r reads the source's bytes" same back.bin data.bin

report decode_check
