#!/usr/bin/env bash
# Objects written by -f object, linked by each target's own linker beside its
# compiler's objects, and run. For every ELF machine a C program from its
# cross compiler, linked statically and run under qemu-user-static, prints
# each object's length, bytes and whether the data is aligned as asked;
# the link must be silent and the program's stack as executable as one
# linked without the objects. COFF: programs linked by MinGW (x86-64 and
# i686) and by lld-link (x86-64, i686 with /safeseh, arm64), the x86-64 ones
# run under Wine. Mach-O: linked by ld64.lld, the symbols' addresses and the
# bytes at them read back from the program with LLVM's tools. Sizes 0, 1,
# 13 and 4097, alignments 1, 16 and 4096, a long name and one made from a
# file name. Then the bad input: unknown targets, standard input, options
# an object takes no part in, and sources too large for 32-bit offsets;
# none may write a file.
# A toolchain that is not installed is skipped and said so.
# Usage: object_toolchain_check.sh DBLIST-CLI BUILD-FOLDER
set -uo pipefail
cli=$(realpath "$1") build=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/check.sh"
cd "$work" || exit 1

have() { command -v "$1" >/dev/null 2>&1; }
skipped() { echo "SKIPPED: $1 ($2 is not installed)"; }
hex() { od -An -v -tx1 "$1" | tr -d ' \n'; }
# What a step printed, shown when it fails or says anything at all: the
# linkers warn of objects they take with doubts.
silent() { # a log file, then the command
  local log=$1
  shift
  "$@" >"$log" 2>&1 && [ ! -s "$log" ] || { cat "$log"; return 1; }
}
llvm() { # the LLVM tool named, Debian's 14 if no other
  command -v "$1" || command -v "$1-14" || echo "/usr/lib/llvm-14/bin/$1"
}

for size in 0 1 13 4097; do head -c "$size" /dev/urandom >"src$size.bin"; done
long_name=data_$(printf 'x_%.0s' $(seq 150))end
cp src13.bin my-logo.v2.bin
# Each object as name:source:alignment; the last takes its name from its file.
objects=()
for size in 0 1 13 4097; do
  for alignment in 1 16 4096; do objects+=("s${size}_a$alignment:src$size.bin:$alignment"); done
done
objects+=("$long_name:src4097.bin:16" "my_logo_v2_bin:my-logo.v2.bin:16")

# Writes every object for a target into the folder given, each numbered
# (the long name makes too long a file name).
write_objects() { # target, folder
  local at name source alignment named
  mkdir -p "$2"
  for at in "${!objects[@]}"; do
    IFS=: read -r name source alignment <<<"${objects[$at]}"
    named=(-n "$name")
    [ "$name" = my_logo_v2_bin ] && named=()
    "$cli" -f object --target "$1" "${named[@]}" --align "$alignment" "$source" "$2/$at.o" ||
      return 1
  done
}
object_files() { local at; for at in "${!objects[@]}"; do printf '%s/%s.o ' "$1" "$at"; done; }

# A hosted C program that prints, for each object, its name, length, bytes
# and whether its data is aligned as asked.
hosted_driver() {
  local entry name source alignment
  printf '#include <stdint.h>\n#include <stdio.h>\n'
  for entry in "${objects[@]}"; do
    printf 'extern const unsigned char %s[];\nextern const unsigned int %s_len;\n' \
      "${entry%%:*}" "${entry%%:*}"
  done
  printf 'static void show(const char *name, const unsigned char *data, unsigned int length,\n'
  printf '                 uintptr_t alignment) {\n  printf("%%s %%u ", name, length);\n'
  printf '  for (unsigned int i = 0; i < length; ++i)\n    printf("%%02x", data[i]);\n'
  printf '  printf(" %%s\\n", (uintptr_t)data %% alignment == 0 ? "aligned" : "misaligned");\n}\n'
  printf 'int main(void) {\n'
  for entry in "${objects[@]}"; do
    IFS=: read -r name source alignment <<<"$entry"
    printf '  show("%s", %s, %s_len, %s);\n' "$name" "$name" "$name" "$alignment"
  done
  printf '  return 0;\n}\n'
}
# The same for Windows without a C library: kernel32 alone writes the text.
kernel32_driver() {
  local entry name source alignment
  printf 'typedef void *HANDLE;\n'
  printf '__declspec(dllimport) HANDLE __stdcall GetStdHandle(unsigned long);\n'
  printf '__declspec(dllimport) int __stdcall WriteFile(HANDLE, const void *, unsigned long,\n'
  printf '                                              unsigned long *, void *);\n'
  printf '__declspec(dllimport) void __stdcall ExitProcess(unsigned);\n'
  for entry in "${objects[@]}"; do
    printf 'extern const unsigned char %s[];\nextern const unsigned int %s_len;\n' \
      "${entry%%:*}" "${entry%%:*}"
  done
  cat <<'EOF'
static char text[1 << 16];
static unsigned at;
static void put(const char *s) { while (*s) text[at++] = *s++; }
static void number(unsigned n) {
  char digits[12];
  int count = 0;
  do digits[count++] = (char)('0' + n % 10); while (n /= 10);
  while (count) text[at++] = digits[--count];
}
// The low bits of the address tell its alignment: no 64-bit division,
// which i686 would take from a C library.
static void show(const char *name, const unsigned char *data, unsigned length,
                 unsigned alignment) {
  put(name); put(" "); number(length); put(" ");
  for (unsigned i = 0; i < length; ++i) {
    text[at++] = "0123456789abcdef"[data[i] >> 4];
    text[at++] = "0123456789abcdef"[data[i] & 15];
  }
  put((unsigned)(__SIZE_TYPE__)data % alignment == 0 ? " aligned\n" : " misaligned\n");
}
void start(void) {
EOF
  for entry in "${objects[@]}"; do
    IFS=: read -r name source alignment <<<"$entry"
    printf '  show("%s", %s, %s_len, %s);\n' "$name" "$name" "$name" "$alignment"
  done
  printf '  unsigned long done;\n  WriteFile(GetStdHandle((unsigned long)-11), text, at, &done, 0);\n'
  printf '  ExitProcess(0);\n}\n'
}
# A program that only reads every object, for linkers whose programs
# cannot run here.
bare_driver() {
  local entry
  for entry in "${objects[@]}"; do
    printf 'extern const unsigned char %s[];\nextern const unsigned int %s_len;\n' \
      "${entry%%:*}" "${entry%%:*}"
  done
  printf 'int start(void) {\n  unsigned sum = 0;\n'
  for entry in "${objects[@]}"; do
    printf '  for (unsigned i = 0; i < %s_len; ++i) sum = sum * 31 + %s[i];\n' \
      "${entry%%:*}" "${entry%%:*}"
  done
  printf '  return (int)sum;\n}\nint main(void) { return start(); }\n'
}
expected() {
  local entry name source alignment
  for entry in "${objects[@]}"; do
    IFS=: read -r name source alignment <<<"$entry"
    printf '%s %s %s aligned\n' "$name" "$(stat -c %s "$source")" "$(hex "$source")"
  done
}
hosted_driver >hosted.c
kernel32_driver >kernel32.c
bare_driver >bare.c
expected >expected.txt

# The program's output must be the expected text (Windows writes \r\n).
runs_right() { # log, runner and program...
  local log=$1
  shift
  "$@" >"$log.out" 2>"$log" && tr -d '\r' <"$log.out" | cmp -s - expected.txt ||
    { cat "$log"; diff <(tr -d '\r' <"$log.out") expected.txt | head -5; return 1; }
}
stack_flags() { readelf -lW "$1" | awk '$1 == "GNU_STACK" { print $7 }'; }

# ELF: target, its compiler's prefix, qemu's name for the processor.
elf_targets=(x86_64-linux-gnu:x86_64-linux-gnu:x86_64 i686-linux-gnu:i686-linux-gnu:i386
  aarch64-linux-gnu:aarch64-linux-gnu:aarch64 arm-linux-gnueabihf:arm-linux-gnueabihf:arm
  riscv64-linux-gnu:riscv64-linux-gnu:riscv64 powerpc64le-linux-gnu:powerpc64le-linux-gnu:ppc64le
  s390x-linux-gnu:s390x-linux-gnu:s390x mips-linux-gnu:mips-linux-gnu:mips
  mipsel-linux-gnu:mipsel-linux-gnu:mipsel)
echo 'int main(void) { return 0; }' >empty.c
ld_lld=$(llvm ld.lld)
for entry in "${elf_targets[@]}"; do
  IFS=: read -r target compiler qemu <<<"$entry"
  if ! have "$compiler-gcc" || ! have "qemu-$qemu-static"; then
    skipped "$target objects linked and run" "$compiler-gcc or qemu-$qemu-static"
    continue
  fi
  check "$target: objects written" write_objects "$target" "$target"
  check "$target: linked with the compiler's objects, silently" \
    silent "$target.log" "$compiler-gcc" -static -o "$target.prog" hosted.c $(object_files "$target")
  check "$target: the program prints every object's bytes, length and alignment" \
    runs_right "$target.run" "qemu-$qemu-static" "./$target.prog"
  "$compiler-gcc" -static -o "$target.empty" empty.c
  check "$target: the stack is as executable as without the objects" \
    test "$(stack_flags "$target.prog")" = "$(stack_flags "$target.empty")"
  # LLVM's linker also checks flags the GNU one leaves to objects with
  # code, such as RISC-V's float ABI; it links no s390x.
  if [ -x "$ld_lld" ] && [ "$target" != s390x-linux-gnu ]; then
    "$compiler-gcc" -O1 -mno-relax -c bare.c -o "$target-bare.o" 2>/dev/null ||
      "$compiler-gcc" -O1 -c bare.c -o "$target-bare.o"
    check "$target: linked by ld.lld, silently" \
      silent "$target-lld.log" "$ld_lld" -e start -o "$target.lld" "$target-bare.o" \
      $(object_files "$target")
  fi
done
[ -x "$ld_lld" ] || skipped "ELF objects linked by ld.lld" lld

if [ -x /usr/lib/wine/wine64 ]; then
  export WINEPREFIX=$build/object-wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
  [ -d "$WINEPREFIX" ] || /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
  wine=/usr/lib/wine/wine64
else
  wine=""
fi
# COFF through MinGW: x86-64 run under Wine, i686 linked (this kernel runs
# no 32-bit Windows programs).
for target in x86_64-w64-mingw32 i686-w64-mingw32; do
  if ! have "$target-gcc"; then
    skipped "$target objects linked" "$target-gcc"
    continue
  fi
  check "$target: objects written" write_objects "$target" "$target"
  check "$target: linked by MinGW, silently" \
    silent "$target.log" "$target-gcc" -o "$target.exe" hosted.c $(object_files "$target")
  if [ "$target" = x86_64-w64-mingw32 ]; then
    if [ -n "$wine" ]; then
      check "$target: the program prints every object under Wine" \
        runs_right "$target.run" "$wine" "./$target.exe"
    else
      skipped "$target programs run" wine64
    fi
  fi
done

# COFF through lld-link, as link.exe links: kernel32 from MinGW's import
# library, no C library. i686 is also linked /safeseh, which takes only
# objects that say they hold no exception handlers.
clang=$(llvm clang) lld_link=$(llvm lld-link)
if [ -x "$clang" ] && [ -x "$lld_link" ]; then
  for entry in x86_64:x86_64-w64-mingw32:x64 i686:i686-w64-mingw32:x86; do
    IFS=: read -r processor mingw machine <<<"$entry"
    target=$processor-pc-windows-msvc
    check "$target: objects written" write_objects "$target" "$target"
    "$clang" --target="$target" -O1 -c kernel32.c -o "$target-kernel32.o"
    "$clang" --target="$target" -O1 -c bare.c -o "$target-bare.o"
    if [ -e "/usr/$mingw/lib/libkernel32.a" ]; then
      check "$target: linked by lld-link against kernel32, silently" \
        silent "$target.log" "$lld_link" /nologo /out:"$target.exe" /entry:start \
        /subsystem:console /nodefaultlib /safeseh:no /machine:"$machine" "$target-kernel32.o" \
        $(object_files "$target") /libpath:"/usr/$mingw/lib" libkernel32.a
      if [ "$processor" = x86_64 ] && [ -n "$wine" ]; then
        check "$target: the program prints every object under Wine" \
          runs_right "$target.run" "$wine" "./$target.exe"
      fi
    else
      skipped "$target programs linked against kernel32" "MinGW's $mingw libraries"
    fi
    if [ "$processor" = i686 ]; then
      check "$target: linked by lld-link /safeseh" \
        silent "$target-safeseh.log" "$lld_link" /nologo /out:"$target-safeseh.exe" /entry:start \
        /subsystem:console /nodefaultlib /safeseh "$target-bare.o" $(object_files "$target")
    fi
  done
  target=aarch64-pc-windows-msvc
  check "$target: objects written" write_objects "$target" "$target"
  "$clang" --target="$target" -O1 -c bare.c -o "$target-bare.o"
  check "$target: linked by lld-link for arm64, silently" \
    silent "$target.log" "$lld_link" /nologo /out:"$target.exe" /entry:start /subsystem:console \
    /nodefaultlib /machine:arm64 "$target-bare.o" $(object_files "$target")
  check "aarch64-w64-mingw32 is the same object" \
    sh -c "'$cli' -f object --target aarch64-w64-mingw32 -n s13_a16 --align 16 src13.bin \
      mingw-arm64.o && cmp -s mingw-arm64.o '$target/7.o'"
else
  skipped "COFF objects linked by lld-link" "clang-14 or lld"
fi

# Mach-O through ld64.lld, without an SDK: no system library, a program
# that only reads the data. Its symbols' addresses must be aligned, and the
# bytes at them, read back from the program, the source's and its length.
readobj=$(llvm llvm-readobj) nm=$(llvm llvm-nm) objcopy=$(llvm llvm-objcopy)
objdump=$(llvm llvm-objdump) ld64=$(llvm ld64.lld)
# Checks each object's data and length in a linked Mach-O program.
macho_data_right() { # program
  local section_at entry name source alignment at length
  "$objcopy" --dump-section=__TEXT,__const="$1.const" "$1" "$1.copy" || return 1
  section_at=$("$objdump" -h "$1" | awk '$2 == "__const" { print $4 }')
  for entry in "${objects[@]}"; do
    IFS=: read -r name source alignment <<<"$entry"
    at=$(($("$nm" "$1" | awk -v s="_$name" '$3 == s { print "0x" $1 }') - 0x$section_at))
    [ $((0x$section_at + at)) -eq 0 ] && return 1
    [ $(((0x$section_at + at) % alignment)) -eq 0 ] || { echo "_$name misaligned"; return 1; }
    cmp -s <(tail -c +$((at + 1)) "$1.const" | head -c "$(stat -c %s "$source")") "$source" ||
      { echo "_$name: other bytes"; return 1; }
    at=$(($("$nm" "$1" | awk -v s="_${name}_len" '$3 == s { print "0x" $1 }') - 0x$section_at))
    length=$(tail -c +$((at + 1)) "$1.const" | head -c 4 | od -An -tu4 --endian=little | tr -d ' ')
    [ "$length" = "$(stat -c %s "$source")" ] || { echo "_${name}_len is $length"; return 1; }
  done
}
# The object as LLVM reads it: the section, its alignment, the symbols
# (the data, its end and its length).
macho_object_right() { # object, log2 of its alignment, name
  "$readobj" --sections --symbols "$1" >"$1.txt" &&
    grep -q 'Name: __const' "$1.txt" && grep -q 'Segment: __TEXT' "$1.txt" &&
    grep -q "Alignment: $2\$" "$1.txt" &&
    grep -q "Name: _$3 " "$1.txt" && grep -q "Name: _$3_len " "$1.txt" &&
    grep -q "Name: _$3_end " "$1.txt" && [ "$(grep -c 'Extern$' "$1.txt")" -eq 3 ] || { cat "$1.txt"; return 1; }
}
if [ -x "$clang" ] && [ -x "$ld64" ]; then
  for entry in x86_64-apple-darwin:x86_64 aarch64-apple-darwin:arm64; do
    IFS=: read -r target arch <<<"$entry"
    check "$target: objects written" write_objects "$target" "$target"
    check "$target: LLVM reads section, alignment and symbols" \
      macho_object_right "$target/11.o" 12 s4097_a4096
    "$clang" --target="$arch-apple-macos11" -O1 -c bare.c -o "$target-bare.o"
    check "$target: linked by ld64.lld, silently" \
      silent "$target.log" "$ld64" -arch "$arch" -platform_version macos 11.0 11.0 -e _start \
      -o "$target.prog" "$target-bare.o" $(object_files "$target")
    check "$target: the program holds every object's bytes and length, aligned" \
      macho_data_right "$target.prog"
  done
else
  skipped "Mach-O objects linked by ld64.lld" "clang-14 or lld"
fi

# The same source gives the same bytes, and --info the object's size.
check "the same source gives the same object" \
  sh -c "'$cli' -f object --target s390x-linux-gnu -n s src4097.bin again.o &&
    '$cli' -f object --target s390x-linux-gnu -n s src4097.bin again2.o && cmp -s again.o again2.o"
for target in x86_64-linux-gnu i686-w64-mingw32 aarch64-apple-darwin; do
  check "$target: --info gives the object's size" \
    test "$("$cli" --info -f object --target "$target" --align 4096 src4097.bin |
      awk '/^listing:/ { print $2 }')" = "$(stat -c %s "$target/11.o")"
done

# Refused with exit 2 and one line, before anything is written.
refused() { # the line expected first (a pattern), then the arguments
  local line=$1 status
  shift
  rm -f refused.o
  "$cli" "$@" >refused.out 2>refused.err </dev/null
  status=$?
  [ "$status" -eq 2 ] && [[ "$(head -n 1 refused.err)" == "dblist-cli: "$line ]] &&
    [ ! -e refused.o ] || { echo "status $status:"; head -n 1 refused.err; return 1; }
}
check "an unknown target is refused with the known ones" \
  refused "--target takes x86_64-linux-gnu, i686-linux-gnu, *, aarch64-apple-darwin, not 'vax-dec-ultrix'" \
  -f object --target vax-dec-ultrix src1.bin refused.o
check "standard input is refused for an object" \
  refused "-f object writes the data's size in its headers, before the data: give a file, not standard input" \
  -f object - refused.o
check "-c is refused for an object" \
  refused "-c sets the bytes of a line of text; -f object writes no lines" \
  -f object -c 8 src1.bin refused.o
check "--const is refused for an object" \
  refused "--const makes a C array const; -f object puts its data in read-only memory" \
  -f object --const src1.bin refused.o
check "--target is refused for a text format" \
  refused "--target names the machine of an object (-f object); -f nasm writes text" \
  -f nasm --target x86_64-linux-gnu src1.bin refused.o

# Too large: for the targets with 32-bit offsets the file past them; a
# 64-bit ELF object holds 4 GiB and more (sized, never written). Sparse
# files, never read.
truncate -s 4294967296 big.bin
truncate -s 4294967295 just.bin
too_large() { # target, source
  rm -f refused.o
  "$cli" -f object --target "$1" "$2" refused.o 2>refused.err
  [ $? -eq 1 ] && grep -q 'Too large' refused.err && [ ! -e refused.o ] || { cat refused.err; return 1; }
}
check "x86_64-linux-gnu: 4 GiB is sized with a 64-bit length" \
  test "$("$cli" --info -f object --target x86_64-linux-gnu big.bin | sed -n 's/^listing: //p')" -gt 4294967296
for target in i686-linux-gnu x86_64-w64-mingw32 aarch64-apple-darwin; do
  check "$target: 4 GiB - 1 is too large for 32-bit offsets" too_large "$target" just.bin
done

report object_toolchain_check
