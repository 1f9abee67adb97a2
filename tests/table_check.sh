#!/usr/bin/env bash
# dblist-cli --table against the compilers, assemblers and linkers that
# read it: a folder of nested files (one of 0 bytes, one of 1, a few KiB, a
# non-ASCII name, two names that make the same C name, a hidden file) as C,
# as a GNU as module and as an object, read through its header by a C and a
# C++ program that write each entry's bytes back, compared with the files,
# and look paths up; the same on aarch64 and big-endian MIPS under qemu
# and, with MinGW and Wine, on Windows; Mach-O objects held to ELF's and
# linked by ld64.lld; an empty folder; the same table whatever order the
# files were made in; the inputs it refuses, each with its reason and the
# output left as it was; and an interrupted table.
# Usage: table_check.sh DBLIST-CLI BUILD-FOLDER
set -uo pipefail
cli=$1 build=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$here/check.sh"
cd "$work" || exit 1
have() { command -v "$1" >/dev/null 2>&1; }

# The fixture in folder $1; "backward" makes its files and folders in the
# other order, which the system's listing of them follows.
fixture() {
  local folder=$1 order=${2:-forward}
  mkdir -p "$folder"
  local steps=(
    "mkdir -p '$folder/sub/deeper'"
    "printf x >'$folder/one.txt'"
    ": >'$folder/empty.bin'"
    "printf dash >'$folder/a-b.txt'"
    "printf under >'$folder/a_b.txt'"
    "printf 'grüße' >'$folder/sub/grüße.txt'"
    "head -c 3001 '$work/random' >'$folder/sub/deeper/big.bin'"
    "printf hidden >'$folder/.hidden'"
    "printf 'nested' >'$folder/sub/z.txt'"
  )
  local at
  if [ "$order" = forward ]; then
    for at in "${!steps[@]}"; do eval "${steps[$at]}"; done
  else
    eval "${steps[0]}"
    for ((at = ${#steps[@]} - 1; at > 0; at--)); do eval "${steps[$at]}"; done
  fi
}
head -c 3001 /dev/urandom >random
fixture assets

# Runs a program built from the table ($1, with an emulator or Wine before
# it if given), and compares what it wrote with the fixture $2: the paths
# in byte order, and each entry's bytes with its file.
matches() {
  local program=$1 folder=$2
  shift 2
  rm -rf dump && mkdir dump
  "$@" "$program" dump >paths.got 2>run.log || { cat run.log; return 1; }
  (cd "$folder" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >paths.want
  cmp -s paths.got paths.want || { diff paths.got paths.want; return 1; }
  local at=0 path
  while IFS= read -r path; do
    cmp -s "dump/$at" "$folder/$path" || { echo "$path differs"; return 1; }
    at=$((at + 1))
  done <paths.want
}

# Writes the table of $2 as format $1 into folder $3 (res.c or res.o, and
# res.h), with the options after.
table() {
  local format=$1 folder=$2 out=$3
  shift 3
  mkdir -p "$out"
  local output
  output=$out/res.c
  [ "$format" = object ] && output=$out/res.o
  [ "$format" = gas ] && output=$out/res.s
  "$cli" --table res -f "$format" "$@" -o "$output" "$folder" 2>"$out/cli.log" ||
    { cat "$out/cli.log"; return 1; }
}

strict_c="-std=c99 -Wall -Wextra -Werror -pedantic"
strict_cxx="-std=c++11 -Wall -Wextra -Werror -pedantic -Wold-style-cast"
# A program from the table in $1 (res.c, res.s or res.o), with the
# compilers given: the table's C source or module built by $2, the program
# by $3.
program() {
  local out=$1 table_cc=$2 program_cc=$3 defines=$4
  local table_object=$out/res.o
  if [ -f "$out/res.c" ]; then
    table_object=$out/res.c.o
    $table_cc -c "$out/res.c" -o "$table_object" 2>"$out/build.log" || { cat "$out/build.log"; return 1; }
  elif [ -f "$out/res.s" ]; then
    table_object=$out/res.s.o
    $table_cc "$out/res.s" -o "$table_object" 2>"$out/build.log" || { cat "$out/build.log"; return 1; }
  fi
  $program_cc $defines -I "$out" -c "$here/table/lookup.c" -o "$out/lookup.o" \
    2>"$out/build.log" || { cat "$out/build.log"; return 1; }
  ${LINK:-cc} ${LINK_FLAGS:-} "$out/lookup.o" "$table_object" -o "$out/lookup" \
    2>"$out/build.log" || { cat "$out/build.log"; return 1; }
}

# On this machine: the C source as C and as C++, the GNU as module and the
# object, each with a program in C and in C++.
# folder | format | table's compiler      | program's compiler     | defines
cases=(
  "c-c     | c      | cc $strict_c           | cc $strict_c           | -DFIXTURE_NAMES"
  "c-cxx   | c      | c++ -x c++ $strict_cxx | c++ -x c++ $strict_cxx | -DFIXTURE_NAMES"
  "mixed   | c      | cc $strict_c           | c++ -x c++ $strict_cxx | -DFIXTURE_NAMES"
  "s-c     | gas    | as                     | cc $strict_c           | -DFIXTURE_NAMES -DOBJECT_SYMBOLS"
  "s-cxx   | gas    | as                     | c++ -x c++ $strict_cxx | -DFIXTURE_NAMES"
  "o-c     | object | -                      | cc $strict_c           | -DFIXTURE_NAMES -DOBJECT_SYMBOLS"
  "o-cxx   | object | -                      | c++ -x c++ $strict_cxx | -DFIXTURE_NAMES"
)
for line in "${cases[@]}"; do
  IFS='|' read -r name format table_cc program_cc defines <<<"$line"
  read -r name <<<"$name"
  read -r format <<<"$format"
  check "$name: the table of the fixture is written" table "$format" assets "$name"
  check "$name: the program builds" program "$name" "$table_cc" "$program_cc" "$defines"
  check "$name: each entry holds its file and the lookup finds each path" \
    matches "$name/lookup" assets
done
check "the object defines each file's symbol with its size" \
  sh -c "nm -S --defined-only o-c/res.o | grep -q ' 0000000000000005 R res_a_b_txt_2$'"

# Other machines, linked statically and run under qemu: aarch64, and
# big-endian MIPS, whose entries' numbers are stored the other way round.
for machine in aarch64-linux-gnu:aarch64 mips-linux-gnu:mips; do
  IFS=: read -r triple qemu <<<"$machine"
  if ! have "$triple-gcc" || ! have "qemu-$qemu-static"; then
    echo "SKIPPED: $triple ($triple-gcc or qemu-$qemu-static missing)"
    continue
  fi
  for format in c gas object; do
    name=$triple-$format
    options=()
    [ "$format" = object ] && options=(--target "$triple")
    check "$name: the table is written" table "$format" assets "$name" "${options[@]}"
    table_cc="$triple-gcc $strict_c" defines="-DFIXTURE_NAMES -DOBJECT_SYMBOLS"
    [ "$format" = c ] && defines=-DFIXTURE_NAMES
    [ "$format" = gas ] && table_cc="$triple-as"
    LINK=$triple-gcc LINK_FLAGS=-static check "$name: the program builds" \
      program "$name" "$table_cc" "$triple-gcc $strict_c" "$defines"
    check "$name: the program under qemu reads each file and path" \
      matches "$name/lookup" assets "qemu-$qemu-static"
  done
done
if have x86_64-w64-mingw32-gcc && [ -x /usr/lib/wine/wine64 ]; then
  export WINEPREFIX=$build/table-wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
  [ -d "$WINEPREFIX" ] || /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
  check "win64: the object is written" table object assets win64 --target x86_64-w64-mingw32
  LINK=x86_64-w64-mingw32-gcc check "win64: the program builds" \
    program win64 - "x86_64-w64-mingw32-gcc $strict_c" "-DFIXTURE_NAMES -DOBJECT_SYMBOLS"
  # Wine's console ends lines with CR LF.
  wine_run() { /usr/lib/wine/wine64 "$1.exe" "${@:2}" | tr -d '\r'; }
  check "win64: the program under Wine reads each file and path" \
    matches win64/lookup assets wine_run
else
  echo "SKIPPED: Windows (x86_64-w64-mingw32-gcc or Wine missing)"
fi

# Mach-O, which no machine here runs: the section of a table's object
# holds the bytes of the ELF object's for a machine of the same byte order,
# each symbol (with Mach-O's '_' first) at the same place, and ld64.lld
# links a program that reads the table.
if have clang-14 && have ld64.lld-14 && have llvm-objcopy-14 && have llvm-nm-14; then
  printf '%s\n' 'extern const unsigned char res_entries[], res_data[];' \
    'extern const unsigned int res_count;' \
    'int start(void) { return res_entries[0] + res_data[0] + (int)res_count; }' >bare.c
  same_section() { # Mach-O object, ELF object
    llvm-objcopy-14 --dump-section __TEXT,__const="$1.const" "$1" "$1.copy" &&
      llvm-objcopy-14 --dump-section .rodata="$2.rodata" "$2" "$2.copy" &&
      cmp -s "$1.const" "$2.rodata" &&
      cmp -s <(llvm-nm-14 -n "$1" | awk '{ print $1, substr($3, 2) }') \
        <(llvm-nm-14 -n "$2" | awk '{ print $1, $3 }')
  }
  for entry in aarch64-apple-darwin:arm64:aarch64-linux-gnu x86_64-apple-darwin:x86_64:x86_64-linux-gnu; do
    IFS=: read -r target arch elf <<<"$entry"
    check "$target: the object is written" table object assets "$target" --target "$target"
    check "$target: the ELF object to hold it against is written" \
      table object assets "$target-elf" --target "$elf"
    check "$target: its section and symbols are the ELF object's" \
      same_section "$target/res.o" "$target-elf/res.o"
    check "$target: ld64.lld links a program that reads it" \
      sh -c "clang-14 --target=$arch-apple-macos11 -O1 -c bare.c -o '$target/bare.o' &&
        ld64.lld-14 -arch $arch -platform_version macos 11.0 11.0 -e _start \
          -o '$target/prog' '$target/bare.o' '$target/res.o'"
  done
else
  echo "SKIPPED: Mach-O (clang-14, ld64.lld-14 or LLVM's tools missing)"
fi

# An empty folder: no entries, and a table that builds and finds nothing.
mkdir empty
for format in c gas object; do
  check "an empty folder's table as $format is written" table "$format" empty "empty-$format"
  check "an empty folder's table as $format builds" \
    program "empty-$format" "$([ "$format" = gas ] && echo as || echo "cc $strict_c")" \
    "cc $strict_c" ""
  check "an empty folder's table as $format has no entries and finds nothing" \
    matches "empty-$format/lookup" empty
done

# The same files made in another order make the same bytes. On tmpfs a
# folder lists its entries newest first, so the two folders list theirs
# in different orders (ext4 lists them by a hash of the name).
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  shm=$(mktemp -d -p /dev/shm)
  trap 'rm -rf "$work" "$shm"' EXIT
  fixture "$shm/forward" forward
  fixture "$shm/backward" backward
  check "the two folders list their entries in different orders" \
    bash -c "! cmp -s <(ls -f '$shm/forward') <(ls -f '$shm/backward')"
  for format in c gas object; do
    for order in forward backward; do
      check "order-$format: the table of the folder made $order is written" \
        table "$format" "$shm/$order" "$order-$format"
    done
    case $format in c) file=res.c ;; gas) file=res.s ;; *) file=res.o ;; esac
    for file in res.h "$file"; do
      check "a folder made in another order gives the same $format $file" \
        cmp "forward-$format/$file" "backward-$format/$file"
    done
  done
else
  echo "SKIPPED: the order of the files (no tmpfs at /dev/shm)"
fi

# What a table refuses: each with its reason, exit status 1, and the output
# and header left as they were.
mkdir -p r/link-folder/real r/pipe r/dangling r/one r/two
mkfifo r/pipe/fifo
ln -s real r/link-folder/to-real
ln -s nowhere r/dangling/gone
printf same >r/one/file
ln -s ../one/file r/two/file
# sources and options                | the reason given
refusals=(
  "r/link-folder                       | r/link-folder/to-real: A link to a folder, which a table does not follow"
  "r/pipe                              | r/pipe/fifo: File access denied"
  "r/dangling                          | r/dangling/gone: File not found"
  "r/one r/two --root r                | r/two/file: The same file as r/one/file, from another source"
  "assets assets/one.txt               | assets/one.txt: Has the table path 'assets/one.txt' of assets/one.txt too"
  "random --root assets                | random: Not below the root assets"
  "assets --root random                | random: The root is not a folder"
  "assets/nope                         | assets/nope: File not found"
  "assets -o assets/t.c                | assets/t.c: Would be written into assets, which the table lists"
  "assets --header assets/sub/t.h      | assets/sub/t.h: Would be written into assets"
)
refused() {
  local arguments=$1 reason=$2 status
  printf old >old.c && printf old >old.h
  # shellcheck disable=SC2086 # the arguments are split as written
  "$cli" --table res -o old.c $arguments 2>refused.log
  status=$?
  [ "$status" -eq 1 ] && grep -qF -- "dblist-cli: $reason" refused.log &&
    [ "$(cat old.c)" = old ] && [ "$(cat old.h)" = old ] && ! ls ./*.dblist-part >/dev/null 2>&1 ||
    { echo "status $status: $(cat refused.log)"; return 1; }
}
for line in "${refusals[@]}"; do
  IFS='|' read -r arguments reason <<<"$line"
  check "refused: $arguments" refused "$(echo $arguments)" "$(echo "$reason" | sed 's/^ *//')"
done

# Interrupted while it writes, a table ends by the signal and leaves the
# output and the header as they were, with no part of either beside them.
# strace holds each write a while, so that the signal comes while the
# output is being written, however busy the machine; the file size limit
# keeps the disk whole should it not.
mkdir -p big && truncate -s 1G big/sparse.bin
interrupted() {
  printf old >old.c && printf old >old.h
  (ulimit -f 65536 && exec strace -f -qq -o strace.log -e trace=write \
    -e inject=write:delay_enter=200000 "$cli" --table res -o old.c big) 2>interrupted.log &
  local tracer=$! writer status
  until [ -s old.c.dblist-part ] || ! kill -0 "$tracer" 2>/dev/null; do sleep 0.01; done
  writer=$(pgrep -P "$tracer")
  [ -n "$writer" ] && kill -TERM "$writer"
  wait "$tracer"
  status=$?
  [ "$status" -eq 143 ] && [ "$(cat old.c)" = old ] && [ "$(cat old.h)" = old ] &&
    ! ls ./*.dblist-part >/dev/null 2>&1 ||
    { echo "status $status: $(cat interrupted.log)"; ls; return 1; }
}
if have strace; then
  check "an interrupted table leaves its output and header as they were" interrupted
else
  echo "SKIPPED: an interrupted table (strace missing)"
fi

report table_check
