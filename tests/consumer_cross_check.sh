#!/usr/bin/env bash
# Installs the build into a fresh prefix and builds the consumer project in
# tests/consumer against it for other machines: with CMake through the
# project's cross toolchain files and through a compiler target alone
# (CMAKE_C_COMPILER_TARGET), and with Meson through cross files. Each
# program linked with the objects, which must be for the compiler's machine,
# runs under its emulator (qemu-user-static, Wine) and prints the file and
# its slice; after the file changes, a rebuild prints the new bytes, and a
# build with nothing changed does no work. The 32-bit Windows program is
# only linked, as this kernel runs no 32-bit Windows programs. A compiler
# that is not installed is skipped and said so.
# Usage: consumer_cross_check.sh BUILD-FOLDER
set -uo pipefail
build=$1
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
export WINEPREFIX=$work/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
trap '[ -d "$WINEPREFIX" ] && /usr/lib/wine/wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
source "$(dirname "$0")/check.sh"
prefix=$work/prefix package=$work/prefix/lib/cmake/dblist

cmake --install "$build" --prefix "$prefix" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
have() { command -v "$1" >/dev/null 2>&1; }
hex_line() { echo "$(wc -c <"$1") $(od -An -v -tx1 "$1" | tr -d ' \n')"; }
wine_ready=no
# Runs the Windows program in a Wine prefix of the scratch folder, made at
# its first use.
wine_run() {
  if [ "$wine_ready" = no ]; then
    /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
    /usr/lib/wine/wineserver -w
    wine_ready=yes
  fi
  /usr/lib/wine/wine64 "$@"
}
# The program's lines (Windows' end in \r\n) against the file's and the
# slice's, and the data's alignment.
objects_match() { # the emulator (or none), the program, the file
  "${@:1:$#-1}" >"$work/got" 2>"$work/errors" || { cat "$work/errors"; return 1; }
  local source=${*:$#}
  head -c 19 "$source" | tail -c +4 >"$work/part.bin"
  { hex_line "$source" && hex_line "$work/part.bin" && echo "aligned 1"; } >"$work/want"
  tr -d '\r' <"$work/got" | cmp -s - "$work/want"
}

cat >"$work/mingw-x86_64.ini" <<'INI'
[binaries]
c = 'x86_64-w64-mingw32-gcc-posix'
[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
INI
cat >"$work/aarch64.ini" <<'INI'
[binaries]
c = 'aarch64-linux-gnu-gcc'
[built-in options]
c_link_args = ['-static']
[host_machine]
system = 'linux'
cpu_family = 'aarch64'
cpu = 'aarch64'
endian = 'little'
INI

# name          compiler                     emulator (- links only)  how the compiler is found
cases=(
  "mingw-x86_64 x86_64-w64-mingw32-gcc-posix wine_run                 -DCMAKE_TOOLCHAIN_FILE=$root/cmake/mingw-w64-x86_64.cmake"
  "mingw-i686   i686-w64-mingw32-gcc-posix   -                        -DCMAKE_TOOLCHAIN_FILE=$root/cmake/mingw-w64-i686.cmake"
  "armhf        arm-linux-gnueabihf-gcc      qemu-arm-static          -DCMAKE_TOOLCHAIN_FILE=$root/cmake/linux-armhf.cmake"
  "i686         i686-linux-gnu-gcc           qemu-i386-static         -DCMAKE_TOOLCHAIN_FILE=$root/cmake/linux-i686.cmake"
  "clang-arm64  clang-14                     qemu-aarch64-static      -DCMAKE_C_COMPILER=clang-14 -DCMAKE_C_COMPILER_TARGET=aarch64-linux-gnu -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=aarch64 -DCMAKE_EXE_LINKER_FLAGS=-static"
  "meson-mingw  x86_64-w64-mingw32-gcc-posix wine_run                 --cross-file=$work/mingw-x86_64.ini"
  "meson-arm64  aarch64-linux-gnu-gcc        qemu-aarch64-static      --cross-file=$work/aarch64.ini"
)
for case in "${cases[@]}"; do
  read -r name compiler emulator how <<<"$case"
  if ! have "$compiler" || { [ "$emulator" != - ] && ! have "$emulator"; }; then
    echo "SKIPPED: $name ($compiler or $emulator is not installed)"
    continue
  fi
  out=$work/$name payload=$work/$name.bin log=$work/$name.log
  head -c 3001 /dev/urandom >"$payload"
  if [[ $name == meson-* ]]; then
    PATH=$prefix/bin:$PATH meson setup "$how" "$out" "$root/tests/consumer" \
      -Dpayload="$payload" >"$log" 2>&1
    rebuild() { ninja -C "$out" >"$log" 2>&1; }
  else
    read -ra arguments <<<"$how"
    cmake -G Ninja -S "$root/tests/consumer" -B "$out" -Ddblist_DIR="$package" \
      -DPAYLOAD="$payload" "${arguments[@]}" >"$log" 2>&1
    rebuild() { cmake --build "$out" >"$log" 2>&1; }
  fi || { cat "$log"; check "$name: the consumer is configured" false; continue; }
  program=$out/objects
  [[ $compiler == *mingw32* ]] && program+=.exe
  rebuild || { cat "$log"; check "$name: the consumer builds" false; continue; }
  check "$name: the program links with the compiler's objects" test -x "$program"
  if [ "$emulator" != - ]; then
    check "$name: the program prints the file and its slice" \
      objects_match "$emulator" "$program" "$payload"
  fi
  head -c 70 /dev/urandom >"$payload"
  rebuild
  if [ "$emulator" != - ]; then
    check "$name: a changed file reaches the program" objects_match "$emulator" "$program" "$payload"
  else
    check "$name: a changed file links again" test "$program" -nt "$payload"
  fi
  rebuild
  check "$name: an unchanged build does no work" grep -q "ninja: no work to do" "$log"
done

report "consumer cross check"
