#!/usr/bin/env bash
# Every output format through the toolchains it is written for. Each module
# is assembled on its own (NASM and YASM as ELF and win64, llvm-ml -m64 and
# -m32, GNU as for x86-64, ARM and big-endian MIPS) and linked into a C
# program that prints the data's length and bytes; the C format is compiled
# as C and as C++ (-Wall -Wextra -pedantic -Werror), its string literals by
# GCC and Clang in C11, C17, C++17 and C++20. The program must print exactly the
# source's bytes, aligned as asked, for sizes 0, 1, one line, one line and
# one more, a few thousand, and past what 16 bits hold; every ELF program's
# stack is not executable. The objects show their sections' flags and
# alignment and their symbols' names, and each ELF module in a shared
# library is read by programs linked with and without PIE. Then the columns
# at their edges, the names made from awkward file names, and sources too
# large for MASM's 32-bit section.
# Windows programs run under Wine in a prefix of the build folder, ARM ones
# under qemu-arm; a toolchain that is not installed is skipped and said so.
# Usage: format_toolchain_check.sh DBLIST-CLI BUILD-FOLDER
set -uo pipefail
cli=$(realpath "$1") build=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/check.sh"
export SOURCE_DATE_EPOCH=1781512181 LC_ALL=C
cd "$work" || exit 1

have() { command -v "$1" >/dev/null 2>&1; }
skipped() { echo "SKIPPED: $1 ($2 is not installed)"; }
llvm_ml=$(command -v llvm-ml || command -v llvm-ml-14)
hex() { od -An -v -tx1 "$1" | tr -d ' \n'; }
# What a step printed, shown when a check on it fails.
quiet() { # a log file, then the command
  local log=$1
  shift
  "$@" >"$log" 2>&1 || { cat "$log"; return 1; }
}
silent() { quiet "$@" && { [ ! -s "$1" ] || { cat "$1"; false; }; }; }

# A C program that prints, for each name, the length, the bytes and
# whether the data is aligned to the alignment given.
driver() { # file, alignment, names...
  local file=$1 alignment=$2 name
  shift 2
  {
    printf '#include <stdint.h>\n#include <stdio.h>\n'
    for name; do
      printf 'extern const unsigned char %s[];\nextern const unsigned int %s_len;\n' "$name" "$name"
    done
    printf 'static void show(const char *name, const unsigned char *data, unsigned int length) {\n'
    printf '  printf("%%s %%u ", name, length);\n'
    printf '  for (unsigned int i = 0; i < length; ++i)\n    printf("%%02x", data[i]);\n'
    printf '  printf(" %%s\\n", (uintptr_t)data %% %s == 0 ? "aligned" : "misaligned");\n}\n' "$alignment"
    printf 'int main(void) {\n'
    for name; do printf '  show("%s", %s, %s_len);\n' "$name" "$name" "$name"; done
    printf '  return 0;\n}\n'
  } >"$file"
}
# What the driver must print for the sources named.
expected() { # names (each s<size>, from src<size>.bin)...
  local name
  for name; do
    printf '%s %s %s aligned\n' "$name" "$(stat -c %s "src${name#s}.bin")" "$(hex "src${name#s}.bin")"
  done
}

for size in 0 1 12 13 16 17 3001 70000; do head -c "$size" /dev/urandom >"src$size.bin"; done
# The sizes for a line of columns bytes: none, one, a line, a line and one
# more, a few thousand, more than a 16-bit length holds.
sizes_for() { echo 0 1 "$1" $(($1 + 1)) 3001 70000; }
names_for() { local size; for size in $(sizes_for "$1"); do printf 's%s ' "$size"; done; }

# Writes FORMAT's text of each source into FORMAT-s<size>.EXT, named s<size>.
listings() { # format, extension, columns, more options...
  local format=$1 extension=$2 columns=$3 size
  shift 3
  for size in $(sizes_for "$columns"); do
    "$cli" -f "$format" -n "s$size" "$@" "src$size.bin" "$format-s$size.$extension" || return 1
  done
}

# The stack an ELF program or library asks for: read and write, never
# execute (an object without .note.GNU-stack makes it RWE).
stack_not_executable() { # an ELF file
  test "$(readelf -lW "$1" | awk '$1 == "GNU_STACK" { print $7 }')" = RW
}

# Links the objects with the driver and runs the program (through the
# runner given, if any); its output must be the expected one, the compiler
# and linker must have nothing to say, and an ELF program's stack must not
# be executable.
link_and_run() { # title, compiler, runner, alignment, names, objects...
  local title=$1 compiler=$2 runner=$3 alignment=$4 names=$5 program=program
  shift 5
  [[ $compiler == *mingw* ]] && program=program.exe
  rm -f program program.exe
  driver main.c "$alignment" $names
  if ! check "$title: links without a word" silent link.log $compiler -o "$program" main.c "$@"; then
    return
  fi
  [ "$program" = program ] && check "$title: the program's stack is not executable" stack_not_executable program
  expected $names >expected.txt
  $runner "./$program" 2>&1 | tr -d '\r' >printed.txt
  check "$title: the program prints the source's bytes and length" cmp -s printed.txt expected.txt ||
    diff printed.txt expected.txt | head -5
}

# Assembles each listing of a format with one assembler command; the objects.
assemble() { # format, extension, object suffix, command words (the listing, then the object, go last)
  local format=$1 extension=$2 suffix=$3 size objects=()
  shift 3
  for listing in "$format"-s*."$extension"; do
    quiet assemble.log "$@" "${listing%.*}.$suffix.o" "$listing" || { echo "  in $listing" >&2; return 1; }
    objects+=("${listing%.*}.$suffix.o")
  done
  printf '%s\n' "${objects[@]}"
}
# The object names of assemble, as arguments in the order the names come in.
objects_of() { # format, object suffix, names...
  local format=$1 suffix=$2 name
  shift 2
  for name; do printf '%s ' "$format-$name.$suffix.o"; done
}

# NASM and YASM, 16 bytes to a line, two 64-bit numbers, and the data
# aligned to 16.
names=$(names_for 16)
listings nasm asm 16
for assembler in nasm yasm; do
  check "$assembler elf64: every module assembles" assemble nasm asm "$assembler-elf64" "$assembler" -f elf64 -o >/dev/null &&
    link_and_run "$assembler elf64" gcc "" 16 "$names" $(objects_of nasm "$assembler-elf64" $names)
done

# ... and as elf32, run under qemu (elfx32, which has no C library here, is
# read below as an object only).
if have i686-linux-gnu-gcc && have qemu-i386-static; then
  for assembler in nasm yasm; do
    check "$assembler elf32: every module assembles" assemble nasm asm "$assembler-elf32" "$assembler" -f elf32 -o >/dev/null &&
      link_and_run "$assembler elf32" "i686-linux-gnu-gcc -static" qemu-i386-static 16 "$names" \
        $(objects_of nasm "$assembler-elf32" $names)
  done
else
  skipped "32-bit Linux links" "i686-linux-gnu-gcc or qemu-i386-static"
fi

# GNU as for x86-64, and for ARM run under qemu.
listings gas s 16
check "as x86-64: every module assembles" assemble gas s x86 as --64 -o >/dev/null &&
  link_and_run "as x86-64" gcc "" 16 "$names" $(objects_of gas x86 $names)
if have arm-linux-gnueabihf-as && have arm-linux-gnueabihf-gcc && have qemu-arm-static; then
  check "as ARM: every module assembles" assemble gas s arm arm-linux-gnueabihf-as -o >/dev/null &&
    link_and_run "as ARM" "arm-linux-gnueabihf-gcc -static" qemu-arm-static 16 "$names" \
      $(objects_of gas arm $names)
else
  skipped "GNU as for ARM" "arm-linux-gnueabihf-as, -gcc or qemu-arm-static"
fi
# ... and for a big-endian target: the strings are bytes, in order. (The
# driver assembles them, as as alone makes code the linker warns of. Its
# C library's programs ask for an executable stack on MIPS whatever the
# objects say: the linker is told otherwise.)
if have mips-linux-gnu-gcc && have qemu-mips-static; then
  check "as MIPS: every module assembles" assemble gas s mips mips-linux-gnu-gcc -c -o >/dev/null &&
    link_and_run "as MIPS" "mips-linux-gnu-gcc -static -Wl,-z,noexecstack" qemu-mips-static 16 "$names" \
      $(objects_of gas mips $names)
else
  skipped "GNU as for big-endian MIPS" "mips-linux-gnu-gcc or qemu-mips-static"
fi

# C and C++, 12 bytes to a line as xxd -i has them; then const and aligned,
# also in the standards before C11 and C++11, which have no alignment of
# their own.
names=$(names_for 12)
for variant in "plain:1:" "const, aligned to 64:64:--const --align 64"; do
  IFS=: read -r title alignment options <<<"$variant"
  rm -f c-s*.c
  listings c c 12 $options
  for way in c:gnu17 c:c99 c++:gnu++17 c++:c++98; do
    IFS=: read -r language standard <<<"$way"
    compiled=()
    for listing in c-s*.c; do
      object=${listing%.c}.$standard.o
      check "C, $title, as $standard: $listing compiles without a word" \
        silent compile.log gcc -x "$language" -std="$standard" -Wall -Wextra -pedantic -Werror \
        -c -o "$object" "$listing" &&
        compiled+=("$object")
    done
    link_and_run "C, $title, as $standard" gcc "" "$alignment" "$names" \
      $(for name in $names; do printf 'c-%s.%s.o ' "$name" "$standard"; done)
  done
done

# C string literals, plain and const and aligned, by GCC and Clang in each
# standard: past 4095 characters, the length C promises, without a word.
for compiler in gcc "$(command -v clang-14 || echo clang-14)"; do
  if ! have "$compiler"; then
    skipped "C string literals by $compiler" "$compiler"
    continue
  fi
  compiler=${compiler##*/}
  for variant in "plain:1:" "const, aligned to 64:64:--const --align 64"; do
    IFS=: read -r title alignment options <<<"$variant"
    rm -f c-s*.c
    listings c c 12 --strings $options
    for standard in c11 c17 c++17 c++20; do
      language=c
      [[ $standard == c++* ]] && language=c++
      for listing in c-s*.c; do
        check "C strings, $title, $compiler -std=$standard: $listing compiles without a word" \
          silent compile.log "$compiler" -x "$language" -std="$standard" -Wall -Wextra -pedantic -Werror \
          -c -o "${listing%.c}.$standard.o" "$listing"
      done
      link_and_run "C strings, $title, $compiler -std=$standard" gcc "" "$alignment" "$names" \
        $(for name in $names; do printf 'c-%s.%s.o ' "$name" "$standard"; done)
    done
  done
done

# MASM, 32 and 64 bits, linked by MinGW; the 64-bit program runs under
# Wine, the 32-bit one (this kernel runs no 32-bit programs) is linked and
# its symbols read.
names=$(names_for 16)
listings masm asm 16
wine_runner=""
if have x86_64-w64-mingw32-gcc && [ -x /usr/lib/wine/wine64 ]; then
  export WINEPREFIX=$build/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
  [ -d "$WINEPREFIX" ] || /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
  wine_runner=/usr/lib/wine/wine64
fi
masm_windows() { # title, compiler, runner, llvm-ml's bits
  check "$1: every module assembles" assemble masm asm "ml$4" "$llvm_ml" "-m$4" /c /Fo >/dev/null &&
    link_and_run "$1" "$2" "$3" 16 "$names" $(objects_of masm "ml$4" $names)
}
if [ -n "$wine_runner" ]; then
  masm_windows "llvm-ml -m64 under Wine" x86_64-w64-mingw32-gcc "$wine_runner" 64
  for assembler in nasm yasm; do
    check "$assembler win64: every module assembles" assemble nasm asm "$assembler-win64" "$assembler" -f win64 -o >/dev/null &&
      link_and_run "$assembler win64 under Wine" x86_64-w64-mingw32-gcc "$wine_runner" 16 "$names" \
        $(objects_of nasm "$assembler-win64" $names)
  done
else
  skipped "MASM and NASM modules run under Wine" "x86_64-w64-mingw32-gcc or wine64"
fi
# 32-bit Windows: C symbols begin with '_'. A link that finds them all is
# the proof; the program's own symbols show them.
if have i686-w64-mingw32-gcc; then
  for way in "llvm-ml -m32:masm:ml32:$llvm_ml -m32 /c /Fo" "nasm win32:nasm:nasm-win32:nasm -f win32 -o"; do
    IFS=: read -r title format suffix command <<<"$way"
    driver main.c 16 $names
    check "$title: every module assembles" assemble "$format" asm "$suffix" $command >/dev/null &&
      check "$title: links with MinGW's 32-bit C" silent link.log i686-w64-mingw32-gcc -o program32.exe main.c \
        $(objects_of "$format" "$suffix" $names) &&
      check "$title: the data's symbols with C's underscore" \
        test "$(i686-w64-mingw32-nm program32.exe | grep -c -E ' [DdRr] _s(0|1|16|17|3001|70000)(_len)?$')" = 12
  done
else
  skipped "32-bit Windows links" i686-w64-mingw32-gcc
fi

# What the objects tell: the data's section read-only (not code, not
# writable) and aligned as asked, in every object format NASM and YASM
# write; on Mach-O the symbols with C's underscore; the C array read-only
# with --const and writable without.
llvm_tool() { echo "${llvm_ml/llvm-ml/$1}"; }
elf_section() { # object, section: its flags and alignment
  readelf -SW "$1" | sed -n 's/^ *\[ *[0-9]*\] //p' | awk -v name="$2" '$1 == name { print $7, $NF }'
}
coff_section_flags() { # object, section: its characteristics, sorted
  "$(llvm_tool llvm-readobj)" --sections "$1" |
    awk -v name="$2" '$1 == "Name:" { this = $2 == name } this && $1 ~ /^IMAGE_SCN_/ { print $1 }' |
    sort | tr '\n' ' '
}
macho_section() { # object: the segment and alignment of the section that is not __text
  "$(llvm_tool llvm-readobj)" --sections "$1" | awk '$1 == "Name:" { this = $2 != "__text" }
    this && ($1 == "Segment:" || $1 == "Alignment:") { printf "%s ", $2 }'
}
for alignment in 1:4 16:16 8192:8192; do
  IFS=: read -r asked section <<<"$alignment"
  "$cli" -f nasm --align "$asked" -n s3001 src3001.bin aligned.asm
  log2=$(awk -v n="$section" 'BEGIN { while (n > 1) { n /= 2; ++l } print l + 0 }')
  for assembler in nasm yasm; do
    for object in elf64 elf32 elfx32 win64 win32 macho64 macho32; do
      what="$assembler $object, --align $asked"
      rm -f aligned.o
      check "$what: assembles" quiet assemble.log "$assembler" -f "$object" -o aligned.o aligned.asm || continue
      case $object in
      elf*) check "$what: .rodata read-only data aligned to $section" \
        test "$(elf_section aligned.o .rodata)" = "A $section" ;;
      win*) check "$what: .rdata read-only data aligned to $section" \
        test "$(coff_section_flags aligned.o .rdata)" = \
        "IMAGE_SCN_ALIGN_${section}BYTES IMAGE_SCN_CNT_INITIALIZED_DATA IMAGE_SCN_MEM_READ " ;;
      macho*)
        check "$what: the data in __TEXT, aligned to $section" test "$(macho_section aligned.o)" = "__TEXT $log2 "
        check "$what: the symbols with C's underscore" test "$("$(llvm_tool llvm-nm)" --defined-only aligned.o |
          awk '{ print $3 }' | tr '\n' ' ')" = "_s3001 _s3001_end _s3001_len " ;;
      esac
    done
  done
done
for variant in ":D D" "--const:R R"; do
  IFS=: read -r options types <<<"$variant"
  "$cli" -f c $options -n s3001 src3001.bin symbols.c
  for language in c c++; do
    quiet compile.log gcc -x "$language" -c -o symbols.o symbols.c &&
      check "C ${options:-without --const}, as $language: nm shows the array and its length as $types" \
        test "$(nm symbols.o | awk '$3 == "s3001" || $3 == "s3001_len" { print $2 }' | tr '\n' ' ')" = "$types "
  done
done

# Each ELF module in a shared library, read through the README's
# declarations by a program linked as a PIE (the compilers' default) and
# one linked with -no-pie: a data symbol without its type and size makes
# the linker warn and the program read other bytes. The program writes
# each name's bytes to read-NAME.bin. MASM's modules are not here: llvm-ml
# writes COFF alone.
reader() { # file, names...
  local file=$1 name
  shift
  {
    printf '#include <stdio.h>\n'
    for name; do
      printf 'extern const unsigned char %s[];\nextern const unsigned int %s_len;\n' "$name" "$name"
    done
    printf 'static int put(const char *file, const unsigned char *data, unsigned int length) {\n'
    printf '  FILE *out = fopen(file, "wb");\n'
    printf '  return out && fwrite(data, 1, length, out) == length && fclose(out) == 0 ? 0 : 1;\n}\n'
    printf 'int main(void) {\n  return 0'
    for name; do printf ' | put("read-%s.bin", %s, %s_len)' "$name" "$name" "$name"; done
    printf ';\n}\n'
  } >"$file"
}
shared_library() { # title, compiler, runner, names, objects...
  local title=$1 compiler=$2 runner=$3 names=$4 pie name what
  shift 4
  rm -f libmodule.so
  check "$title: a shared library, without a word" silent link.log $compiler -shared -o libmodule.so "$@" ||
    return
  check "$title: the library's stack is not executable" stack_not_executable libmodule.so
  reader reader.c $names
  for pie in -pie -no-pie; do
    what="$title, a program linked with $pie"
    rm -f reader read-*.bin
    check "$what: links without a word" silent link.log $compiler "$pie" -o reader reader.c -L. -lmodule ||
      continue
    check "$what: runs" env LD_LIBRARY_PATH="$work" $runner ./reader
    for name in $names; do
      check "$what: reads $name's bytes and length" cmp -s "read-$name.bin" "src${name#s}.bin"
    done
  done
}
names=$(names_for 16)
for assembler in nasm yasm; do
  shared_library "$assembler elf64" gcc "" "$names" $(objects_of nasm "$assembler-elf64" $names)
  have i686-linux-gnu-gcc && have qemu-i386-static &&
    shared_library "$assembler elf32" i686-linux-gnu-gcc "qemu-i386-static -L /usr/i686-linux-gnu" \
      "$names" $(objects_of nasm "$assembler-elf32" $names)
done
shared_library "as x86-64" gcc "" "$names" $(objects_of gas x86 $names)
have arm-linux-gnueabihf-gcc && have qemu-arm-static &&
  shared_library "as ARM" arm-linux-gnueabihf-gcc "qemu-arm-static -L /usr/arm-linux-gnueabihf" \
    "$names" $(objects_of gas arm $names)
names=$(names_for 12)
for options in "" --const; do
  rm -f c-s*.c
  listings c c 12 $options
  for language in c c++; do
    for listing in c-s*.c; do
      quiet compile.log gcc -x "$language" -fPIC -c -o "${listing%.c}.pic.o" "$listing"
    done
    shared_library "C ${options:-without --const}, as $language" gcc "" "$names" \
      $(for name in $names; do printf 'c-%s.pic.o ' "$name"; done)
  done
done

# Columns at their edges: the objects hold the source's bytes, and the text
# columns bytes to each data line, the end on a shorter one; where the
# modules write 64-bit numbers, bytes too few for one end on a line of
# their own. The MASM module's data is read from its object's one section,
# without Wine.
source=src3001.bin
lines_of() { echo $(((3001 + $1 - 1) / $1)); }
# The bytes on each data line of a listing, one count to a line.
line_bytes() { # listing
  awk '/^(s3001 )?(dq|DQ|db|DB) / { n = split($NF, v, ","); print n * ($(NF - 1) ~ /^(dq|DQ)$/ ? 8 : 1); next }
       /^\t[.]ascii "/ { print gsub(/\\/, "&"); next }
       /^  0x/ { print gsub(/0x/, "&"); next }
       /^  "/ { print gsub(/\\x/, "&") }' "$1"
}
# What line_bytes gives for 3001 bytes at columns to a line, as bytes or as
# numbers of 8.
expected_line_bytes() { # columns, "numbers" or "bytes"
  local columns=$1 rest=$((3001 % $1)) line
  for ((line = 0; line < 3001 / columns; ++line)); do echo "$columns"; done
  if [ "$2" = numbers ]; then
    [ "$rest" -ge 8 ] && echo $((rest - rest % 8))
    [ $((rest % 8)) -gt 0 ] && echo $((rest % 8))
  else
    [ "$rest" -gt 0 ] && echo "$rest"
  fi
  return 0
}
spelling_of() { # format, columns: the modules' numbers where a line holds whole ones
  [[ $1 == nasm || $1 == masm ]] && [ $(($2 % 8)) = 0 ] && echo numbers || echo bytes
}
coff_section() { # a COFF object of one section: its data
  local size at
  size=$(od -An -j 36 -N 4 -tu4 "$1" | tr -d ' ') at=$(od -An -j 40 -N 4 -tu4 "$1" | tr -d ' ')
  tail -c +$((at + 1)) "$1" | head -c "$size"
}
for columns in 1 7 8 24 100 256; do
  for way in "nasm:asm:nasm -f elf64 -o" "nasm:asm:yasm -f elf64 -o" "gas:s:as --64 -o" \
    "c:c:gcc -x c -Wall -Wextra -pedantic -Werror -c -o" \
    "c --strings:c:gcc -x c -Wall -Wextra -pedantic -Werror -c -o"; do
    IFS=: read -r format extension command <<<"$way"
    title="$format, $columns columns, ${command%% *}"
    "$cli" -f $format -c "$columns" -n s3001 "$source" "columns.$extension"
    check "$title: $columns bytes to a line" \
      test "$(line_bytes "columns.$extension")" = "$(expected_line_bytes "$columns" "$(spelling_of "$format" "$columns")")"
    check "$title: builds" silent build.log $command columns.o "columns.$extension" &&
      link_and_run "$title" gcc "" 1 s3001 columns.o
  done
  # MASM reads lines of up to 512 characters: the DB listing and the MASM
  # module stop short of 256.
  [ "$columns" = 256 ] && continue
  "$cli" -c "$columns" "$source" db.asm
  check "db, $columns columns: $(lines_of "$columns") lines" test "$(grep -c '^DB ' db.asm)" = "$(lines_of "$columns")"
  check "db, $columns columns: NASM gives the source back" \
    sh -c 'nasm -f bin -o back.bin db.asm && cmp -s back.bin "$0"' "$source"
  "$cli" -f masm -c "$columns" -n s3001 "$source" masm.asm
  check "masm, $columns columns: $columns bytes to a line" \
    test "$(line_bytes masm.asm)" = "$(expected_line_bytes "$columns" "$(spelling_of masm "$columns")")"
  check "masm, $columns columns: assembles" quiet build.log "$llvm_ml" -m64 /c /Fo masm.o masm.asm &&
    coff_section masm.o >section.bin &&
    check "masm, $columns columns: the object holds the source, then its length" sh -c \
      'head -c 3001 section.bin | cmp -s - "$0" && test "$(od -An -j 3004 -N 4 -tu4 section.bin | tr -d " ")" = 3001' \
      "$source"
done
# The longest lines MASM reads: 512 characters, a name and a space first,
# of bytes and of numbers.
for case in "db:102:0" "db:103:2" "masm -n s3001:100:0" "masm -n s3001:101:2" "db -n s3001:101:2" \
  "masm -n s3001:208:0" "masm -n s3001:216:2"; do
  IFS=: read -r options columns status <<<"$case"
  "$cli" -f $options -c "$columns" "$source" edge.asm 2>edge.err
  check "-f $options -c $columns: exit $status" test $? = "$status"
  [ "$status" = 2 ] && check "-f $options -c $columns: MASM's line length said" \
    grep -q 'MASM reads lines of up to 512' edge.err
  [ "$status" = 0 ] && check "-f $options -c $columns: no line past 512 characters" \
    test "$(tr -d '\r' <edge.asm | awk '{ print length }' | sort -n | tail -1)" -le 512
done

# Names made from file names, as xxd -i makes them and each toolchain
# takes them (NASM's and MASM's labels; C's identifiers in C and GNU as);
# the header names the file as it is.
long=$(printf 'a%.0s' $(seq 250))
awkward=(
  "my file.bin:my_file_bin:my_file_bin"
  "v1.2.3.dat:v1_2_3_dat:v1_2_3_dat"
  "3d-model.obj:__3d_model_obj:__3d_model_obj"
  "名字.bin:_______bin:_______bin"
  "mov:mov_data:mov"
  "int:int_data:int_data"
  "section:section_data:section"
  "__init__.py:__init___py:__init___py"
  "$long:${long:0:243}:$long"
)
mkdir awkward
declare -A extension_of=([nasm]=asm [gas]=s [c]=c [masm]=asm)
for format in nasm gas c masm; do
  symbols=() objects=()
  for entry in "${awkward[@]}"; do
    IFS=: read -r file assembler c <<<"$entry"
    symbol=$assembler
    [ "$format" = c ] || [ "$format" = gas ] && symbol=$c
    printf '%s' "$symbol" >"awkward/$file"
    listing=named-$format.${extension_of[$format]}
    (cd awkward && "$cli" -f "$format" "$file" "../$listing")
    check "$format: '${file:0:20}' named $symbol" grep -q -F "unsigned char $symbol[]" "$listing"
    check "$format: the header names '${file:0:20}'" grep -q -F "Source File: $file Generate Date: " "$listing"
    object=named-${#objects[@]}.$format.o
    case $format in
    nasm) quiet build.log nasm -f elf64 -o "$object" "$listing" ;;
    gas) quiet build.log as --64 -o "$object" "$listing" ;;
    c) quiet build.log gcc -x c -Wall -Wextra -pedantic -Werror -c -o "$object" "$listing" ;;
    masm) quiet build.log "$llvm_ml" -m64 /c /Fo "$object" "$listing" ;;
    esac
    check "$format: '${file:0:20}' builds" test $? = 0
    symbols+=("$symbol") objects+=("$object")
  done
  if [ "$format" = masm ]; then
    check "masm: every name is the object's" test "$(for object in "${objects[@]}"; do
      "${llvm_ml/llvm-ml/llvm-nm}" --defined-only "$object" | awk '$2 == "D" && $3 !~ /_(len|end)$/ { print $3 }'; done)" = "$(printf '%s\n' "${symbols[@]}")"
    continue
  fi
  driver main.c 1 "${symbols[@]}"
  for symbol in "${symbols[@]}"; do
    printf '%s %s %s aligned\n' "$symbol" "${#symbol}" "$(printf '%s' "$symbol" | od -An -v -tx1 | tr -d ' \n')"
  done >expected.txt
  check "$format: a program finds every name" silent link.log gcc -o program main.c "${objects[@]}" &&
    check "$format: ... and reads its data" sh -c './program | cmp -s - expected.txt'
done
# --strings is C's alone; -c is refused where there are no lines.
for case in "-f nasm --strings:--strings writes C's data as string literals; -f nasm writes no C" \
  "-f object --target x86_64-linux-gnu -c 16:-c sets the bytes of a line of text; -f object writes no lines"; do
  IFS=: read -r options message <<<"$case"
  "$cli" $options src1.bin refused.out 2>refused.err
  check "$options: exit 2" test $? = 2
  check "$options: said why" grep -q -F -e "$message" refused.err
  check "$options: nothing written" test ! -e refused.out
done
printf 'x' >awkward.bin
"$cli" -f nasm - stdin.asm <awkward.bin
check "standard input's data is named stdin_data" grep -q '^stdin_data:' stdin.asm

# Past the 32-bit length: MASM's COFF section cannot hold it, refused
# before the listing is touched, with a clear message and exit 1; the
# others take it with a 64-bit length (sized here, never written).
truncate -s 4G big.bin
echo kept >big.asm
"$cli" -f masm big.bin big.asm 2>big.err
check "4 GiB for masm: exit 1" test $? = 1
check "4 GiB for masm: said why" grep -q -F "big.bin: Too large for the masm format: its COFF section's size is a 32-bit number, at most 4294967295 bytes." big.err
check "4 GiB for masm: the listing path as it was" test "$(cat big.asm)" = kept
for format in nasm gas c; do
  check "4 GiB for $format: --info sizes it" sh -c '"$0" --info -f "$1" big.bin >/dev/null' "$cli" "$format"
done

report format_toolchain_check
