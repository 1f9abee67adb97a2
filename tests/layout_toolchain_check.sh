#!/usr/bin/env bash
# The layout options through the consumers they are for. Each way in (NASM
# and YASM as elf64, GNU as, GCC's C array and string literals, the ELF
# object) with --section, --zero and --binary-names is linked into a C
# program that finds the section through the linker's __start_ symbol,
# reads the data with strlen up to its zero and the length from NAME_end -
# NAME; the zero must be in the object's section, and the section read-only
# in the program. With --binary-names
# alone the names and values nm shows must be those objcopy -I binary gives,
# and a program written for objcopy's object must print the same linked with
# ours. Then the same on big-endian s390x (GNU as and the object) under qemu,
# llvm-ml's segment, a COFF object's long section name linked by MinGW, and
# Mach-O's SEGMENT,section. Sources of some text and an empty one. Then
# --word's numbers of 16, 32 and 64 bits from either byte order, read back
# by C programs on the host and on s390x, whole and padded, and the 64-bit
# length of --wide-length.
# A toolchain that is not installed is skipped and said so.
# Usage: layout_toolchain_check.sh DBLIST-CLI
set -uo pipefail
cli=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/check.sh"
export SOURCE_DATE_EPOCH=1781512181 LC_ALL=C
cd "$work" || exit 1

have() { command -v "$1" >/dev/null 2>&1; }
skipped() { echo "SKIPPED: $1 ($2 is not installed)"; }
llvm() { command -v "$1" || command -v "$1-14" || echo "/usr/lib/llvm-14/bin/$1"; }
# What a step printed, shown when it fails or says anything at all.
silent() { # a log file, then the command
  local log=$1
  shift
  "$@" >"$log" 2>&1 && [ ! -s "$log" ] || { cat "$log"; return 1; }
}

mkdir -p in
printf 'void main() { gl_FragColor = vec4(1.0, 0.5, 0.25, 1.0); }\n' >in/shader-1.glsl
: >in/empty.glsl
# objcopy's names of each source, as it makes them from the path as given.
prefix_of() { printf '_binary_%s' "$(printf '%s' "$1" | tr -c 'A-Za-z0-9' '_')"; }

# The object of a way in, from the source with the options: way.o.
object_of() { # way, source, options...
  local way=$1 source=$2
  shift 2
  case $way in
  nasm | yasm)
    "$cli" -f nasm -n shader "$@" "$source" "$way.asm" && "$way" -f elf64 -o "$way.o" "$way.asm" ;;
  gas) "$cli" -f gas -n shader "$@" "$source" gas.s && as --64 -o gas.o gas.s ;;
  c | c-strings)
    local strings=()
    [ "$way" = c-strings ] && strings=(--strings)
    "$cli" -f c --const -n shader "${strings[@]}" "$@" "$source" "$way.c" &&
      silent cc.log gcc -std=c17 -Wall -Wextra -pedantic -Werror -c -o "$way.o" "$way.c" ;;
  object) "$cli" -f object --target x86_64-linux-gnu -n shader "$@" "$source" object.o ;;
  gas-s390x) "$cli" -f gas -n shader "$@" "$source" gas-s390x.s &&
    s390x-linux-gnu-as -o gas-s390x.o gas-s390x.s ;;
  object-s390x) "$cli" -f object --target s390x-linux-gnu -n shader "$@" "$source" object-s390x.o ;;
  esac
}

# Finds the data at the section's start, reads it as a string up to its
# zero, and its length by the data's end.
cat >layout.c <<'PROGRAM'
#include <stdio.h>
#include <string.h>
extern const unsigned char shader[], shader_end[];
extern const unsigned int shader_len;
extern const unsigned char __start_dblist_data[];
int main(void) {
  printf("%u %ld %zu %d %d\n", shader_len, (long)(shader_end - shader),
         strlen((const char *)shader), shader[shader_len], shader == __start_dblist_data);
  return 0;
}
PROGRAM
# The flags of a section of an ELF file.
section_flags() { # file, section
  readelf -SW "$1" | sed -n 's/^ *\[ *[0-9]*\] //p' | awk -v name="$2" '$1 == name { print $7 }'
}
# Links way.o into the layout program (by the compiler and runner given)
# and checks what it prints and where the data is.
layout_right() { # way, source, compiler, runner
  local way=$1 size
  size=$(stat -c %s "$2")
  object_of "$way" "$2" --section dblist_data --zero --binary-names || return 1
  # The zero is the object's own, not whatever the linker puts next.
  local objcopy=objcopy
  [[ $way == *-s390x ]] && objcopy=s390x-linux-gnu-objcopy
  "$objcopy" -O binary --only-section=dblist_data "$way.o" section.bin &&
    [ "$(od -An -j "$size" -N 1 -tu1 section.bin | tr -d ' ')" = 0 ] ||
    { echo "no zero after the data in $way.o"; return 1; }
  silent link.log $3 -o layout layout.c "$way.o" || return 1
  [ "$($4 ./layout)" = "$size $size $size 0 1" ] || { $4 ./layout; return 1; }
  [ "$(section_flags layout dblist_data)" = A ] || { readelf -SW layout; return 1; }
}

# A program written for objcopy's names, the size the address of an
# absolute symbol, which only a program that is not position-independent
# reads as it is.
objcopy_program() { # prefix
  cat >objcopy.c <<PROGRAM
#include <stdio.h>
#include <stddef.h>
extern const char $1_start[], $1_end[], $1_size[];
int main(void) {
  printf("%zu %ld [", (size_t)$1_size, (long)($1_end - $1_start));
  fwrite($1_start, 1, (size_t)($1_end - $1_start), stdout);
  printf("]\n");
  return 0;
}
PROGRAM
}
# objcopy's names and values, as nm shows them: the two addresses relative
# to the start, the size with its type.
binary_names() { # object, prefix
  nm --radix=d "$1" | awk -v p="$2" '$3 == p "_start" { start = $1 + 0 }
    $3 ~ "^" p { value[$3] = $1 + 0; type[$3] = $2 }
    END { printf "start %d end %d size %d %s\n", value[p "_start"] - start,
          value[p "_end"] - start, value[p "_size"], type[p "_size"] }'
}
objcopy_names_right() { # way, source
  local prefix
  prefix=$(prefix_of "$2")
  objcopy -I binary -O elf64-x86-64 -B i386:x86-64 "$2" reference.o || return 1
  object_of "$1" "$2" --binary-names || return 1
  [ "$(binary_names "$1.o" "$prefix")" = "$(binary_names reference.o "$prefix")" ] ||
    { binary_names "$1.o" "$prefix"; binary_names reference.o "$prefix"; return 1; }
  objcopy_program "$prefix"
  # objcopy's object has no note of the stack: the linker is told.
  silent link.log gcc -no-pie -Wl,-z,noexecstack -o by-objcopy objcopy.c reference.o &&
    silent link.log gcc -no-pie -o by-dblist objcopy.c "$1.o" || return 1
  cmp -s <(./by-objcopy) <(./by-dblist) || { ./by-objcopy; ./by-dblist; return 1; }
}

for source in in/shader-1.glsl in/empty.glsl; do
  for way in nasm yasm gas c c-strings object; do
    check "$way, $source: the section, the zero, the end and the length in the program" \
      layout_right "$way" "$source" gcc ""
    # objcopy takes no empty file.
    [ -s "$source" ] &&
      check "$way, $source: objcopy's names and values, and its program's output" \
        objcopy_names_right "$way" "$source"
  done
  if have s390x-linux-gnu-gcc && have qemu-s390x-static; then
    for way in gas-s390x object-s390x; do
      check "$way, $source: the section, the zero, the end and the length on big-endian s390x" \
        layout_right "$way" "$source" "s390x-linux-gnu-gcc -static" qemu-s390x-static
    done
  else
    skipped "s390x programs" "s390x-linux-gnu-gcc or qemu-s390x-static"
  fi
done

# Words: each width in each order, as the program on the host and on
# big-endian s390x reads them, the same numbers od reads from the source in
# that order; 13 bytes padded to whole words by --pad.
head -c 16 /dev/urandom >words16.bin
head -c 13 /dev/urandom >words13.bin
words_program() { # bits
  cat >words.c <<PROGRAM
#include <stdint.h>
#include <stdio.h>
extern const uint$1_t w[];
extern const unsigned int w_len;
int main(void) {
  for (unsigned int i = 0; i < w_len / ($1 / 8); ++i)
    printf("%0$(($1 / 4))llx\\n", (unsigned long long)w[i]);
  return 0;
}
PROGRAM
}
words_right() { # way, source, bits, order, compiler, runner, more options
  local way=$1 source=$2 bits=$3 order=$4 compiler=$5 runner=$6
  shift 6
  "$cli" -n w --word "$bits" --endian "$order" "$@" "$source" "$way.listing" >/dev/null &&
    case $way in
    nasm | yasm) "$way" -f elf64 -o "$way.o" "$way.listing" ;;
    gas) as --64 -o gas.o "$way.listing" ;;
    gas-s390x) s390x-linux-gnu-as -o gas-s390x.o "$way.listing" ;;
    c*) cp "$way.listing" "$way.c" &&
      silent cc.log ${compiler%% *} -std=c17 -Wall -Wextra -pedantic -Werror -c -o "$way.o" "$way.c" ;;
    object*) cp "$way.listing" "$way.o" ;;
    esac || return 1
  words_program "$bits"
  silent link.log $compiler -o words words.c "$way.o" || return 1
  # What the source holds, as padded, in that order.
  cp "$source" padded.bin
  truncate -s $(( ($(stat -c %s "$source") + bits / 8 - 1) / (bits / 8) * (bits / 8) )) padded.bin
  cmp -s <($runner ./words) <(od -An -v -tx$((bits / 8)) --endian="$order" padded.bin | tr -s ' ' '\n' | sed '/^$/d') ||
    { $runner ./words | head -3; od -An -v -tx$((bits / 8)) --endian="$order" padded.bin | head -2; return 1; }
}
word_ways=("nasm:-f nasm:gcc:" "yasm:-f nasm:gcc:" "gas:-f gas:gcc:" "c:-f c --const:gcc:"
  "object:-f object --target x86_64-linux-gnu:gcc:")
if have s390x-linux-gnu-gcc && have qemu-s390x-static; then
  word_ways+=("gas-s390x:-f gas:s390x-linux-gnu-gcc -static:qemu-s390x-static"
    "c-s390x:-f c:s390x-linux-gnu-gcc -static:qemu-s390x-static"
    "object-s390x:-f object --target s390x-linux-gnu:s390x-linux-gnu-gcc -static:qemu-s390x-static")
else
  skipped "words on s390x" "s390x-linux-gnu-gcc or qemu-s390x-static"
fi
for entry in "${word_ways[@]}"; do
  IFS=: read -r way options compiler runner <<<"$entry"
  for bits in 16 32 64; do
    for order in little big; do
      check "$way: $bits-bit words, $order-endian, read back as numbers" \
        words_right "$way" words16.bin "$bits" "$order" "$compiler" "$runner" $options
      check "$way: $bits-bit words, $order-endian, 13 bytes padded" \
        words_right "$way" words13.bin "$bits" "$order" "$compiler" "$runner" $options --pad
    done
  done
done

# --wide-length: a 64-bit NAME_len, as C reads it, on the host and on
# big-endian s390x.
cat >wide.c <<'PROGRAM'
#include <stdio.h>
extern const unsigned char shader[], shader_end[];
extern const unsigned long long shader_len;
int main(void) {
  printf("%llu %ld\n", shader_len, (long)(shader_end - shader));
  return 0;
}
PROGRAM
wide_right() { # way, compiler, runner
  local size
  size=$(stat -c %s in/shader-1.glsl)
  object_of "$1" in/shader-1.glsl --wide-length --binary-names &&
    silent link.log $2 -o wide wide.c "$1.o" || return 1
  [ "$($3 ./wide)" = "$size $size" ] || { $3 ./wide; return 1; }
}
for way in nasm yasm gas c object; do
  check "$way: --wide-length gives C an unsigned long long" wide_right "$way" gcc ""
done
if have s390x-linux-gnu-gcc && have qemu-s390x-static; then
  for way in gas-s390x object-s390x; do
    check "$way: --wide-length gives C an unsigned long long on big-endian s390x" \
      wide_right "$way" "s390x-linux-gnu-gcc -static" qemu-s390x-static
  done
fi

# MASM: the segment is the section; the end, the length and objcopy's
# start and end as llvm-nm reads them (llvm-ml keeps the absolute size to
# the module).
llvm_ml=$(llvm llvm-ml)
masm_right() {
  "$cli" -f masm -n shader --section dblist_data --zero --binary-names in/shader-1.glsl masm.asm &&
    "$llvm_ml" -m64 -c -Fo masm.o masm.asm >masm.log || { cat masm.log; return 1; }
  "$(llvm llvm-objdump)" -h masm.o | awk '{ print $2 }' | grep -qx dblist_data || return 1
  local symbols p=_binary_in_shader_1_glsl
  symbols=$("$(llvm llvm-nm)" --radix=d --defined-only masm.o)
  local size
  size=$(stat -c %s in/shader-1.glsl)
  printf '%s\n' "$symbols" | awk -v p=$p -v n="$size" '
    { value[$3] = $1 + 0 }
    END { exit !(value["shader_end"] - value["shader"] == n && value[p "_start"] == value["shader"] &&
                 value[p "_end"] == value["shader_end"] && value["shader_len"] >= value["shader_end"] + 1) }' ||
    { printf '%s\n' "$symbols"; return 1; }
}
if [ -x "$llvm_ml" ]; then
  check "masm: the segment named, the end and objcopy's names where the data is" masm_right
else
  skipped "MASM's segment" llvm-ml
fi

# COFF: a section name past 8 characters, read from the string table, in
# the object and in NASM's win64 module, and a MinGW program that reads it.
coff_right() { # object
  "$(llvm llvm-objdump)" -h "$1" | awk '{ print $2 }' | grep -qx .dblist_long_name ||
    { "$(llvm llvm-objdump)" -h "$1"; return 1; }
}
"$cli" -f object --target x86_64-w64-mingw32 -n shader --section .dblist_long_name --zero \
  in/shader-1.glsl coff.o
check "COFF object: the long section name" coff_right coff.o
"$cli" -f nasm -n shader --section .dblist_long_name in/shader-1.glsl win64.asm &&
  nasm -f win64 -o win64.o win64.asm
check "NASM win64: the long section name" coff_right win64.o
if have x86_64-w64-mingw32-gcc; then
  cat >coff-main.c <<'PROGRAM'
#include <stdio.h>
#include <string.h>
extern const unsigned char shader[], shader_end[];
extern const unsigned int shader_len;
int main(void) {
  printf("%u %ld %u %d\n", shader_len, (long)(shader_end - shader),
         (unsigned)strlen((const char *)shader), shader[shader_len]);
  return 0;
}
PROGRAM
  check "COFF object: MinGW links it without a word" \
    silent link.log x86_64-w64-mingw32-gcc -o coff.exe coff-main.c coff.o
  if have wine; then
    size=$(stat -c %s in/shader-1.glsl)
    check "COFF object: the program reads the data, its zero and its end under Wine" \
      test "$(WINEDEBUG=-all wine ./coff.exe 2>/dev/null | tr -d '\r')" = "$size $size $size 0"
  else
    skipped "the COFF program under Wine" wine
  fi
else
  skipped "MinGW links" x86_64-w64-mingw32-gcc
fi

# Mach-O: SEGMENT,section in the object and in NASM's macho64 module, and
# objcopy's size an absolute symbol.
macho_right() { # object
  "$(llvm llvm-readobj)" --sections "$1" >macho.txt &&
    grep -q 'Name: __dblist ' macho.txt && grep -q 'Segment: __DATA ' macho.txt &&
    "$(llvm llvm-nm)" --radix=d "$1" | grep -q "^0*$(stat -c %s in/shader-1.glsl) A _$(prefix_of in/shader-1.glsl)_size\$" ||
    { cat macho.txt; "$(llvm llvm-nm)" "$1"; return 1; }
}
"$cli" -f object --target x86_64-apple-darwin -n shader --section __DATA,__dblist --binary-names \
  in/shader-1.glsl macho.o
check "Mach-O object: SEGMENT,section and the absolute size" macho_right macho.o
"$cli" -f nasm -n shader --section __DATA,__dblist --binary-names in/shader-1.glsl macho.asm &&
  nasm -f macho64 -o macho64.o macho.asm
check "NASM macho64: SEGMENT,section and the absolute size" macho_right macho64.o

report layout_toolchain_check
