#!/usr/bin/env bash
# Installs the build into a fresh prefix and builds tests/consumer/tables
# against it, with CMake and a generator or with Meson: its two programs,
# from a folder's table as C and as an object, must print each file of the
# folder. After one file is edited, one added and one removed, each in
# turn, a build must print the folder as it then is; a build with nothing
# changed must have nothing to do.
# Usage: table_build_check.sh BUILD-FOLDER (Ninja | "Unix Makefiles" | meson)
set -uo pipefail
build=$1 builder=$2
project=$(cd "$(dirname "$0")/consumer/tables" && pwd)
work=$(mktemp -d)
trap "rm -rf \"$work\"" EXIT
source "$(dirname "$0")/check.sh"
prefix=$work/prefix out=$work/build assets=$work/assets

run() { "$@" >>"$work/log" 2>&1 || { cat "$work/log"; echo "FAILED: $*"; exit 1; }; }
# Each program's lines against the folder's files, in the order of their
# paths' bytes.
prints_folder() {
  (cd "$assets" && find . -type f | sed 's|^\./||' | LC_ALL=C sort |
    while IFS= read -r path; do printf '%s:%s\n' "$path" "$(cat "$path")"; done) >"$work/want"
  local program
  for program in "${programs[@]}"; do
    "$out/$program" >"$work/got" && cmp -s "$work/got" "$work/want" ||
      { echo "$program:"; diff "$work/got" "$work/want"; return 1; }
  done
}
# A build with nothing changed writes nothing: no table, header, object or
# program is newer than before it. (With CMake each build checks the glob
# again, which -n shows as a step of its own, so Meson's alone is asked
# too whether any step is left.)
idle() {
  touch "$work/before"
  rebuild
  local output
  for output in "${outputs[@]}"; do
    [ ! "$out/$output" -nt "$work/before" ] || { echo "$output was written again"; return 1; }
  done
  [ "$builder" != meson ] ||
    [ -z "$(ninja -C "$out" -n -d explain 2>&1 | grep -v '^ninja: \(Entering\|no work\)\|meson-[a-z]*-prereq')" ] ||
    { ninja -C "$out" -n -d explain; return 1; }
}
programs=(show show_object) outputs=(res.c res.h object/res.o object/res.h show show_object)
[ "$builder" = meson ] && programs=(show object/show_object) &&
  outputs=(res.c res.h object/res.o object/res.h show object/show_object)

run cmake --install "$build" --prefix "$prefix"
mkdir -p "$assets/sub/deeper"
printf one >"$assets/one.txt"
printf two >"$assets/sub/two.txt"
printf three >"$assets/sub/deeper/three.txt"
if [ "$builder" = meson ]; then
  PATH=$prefix/bin:$PATH run meson setup "$out" "$project" -Dassets="$assets"
  rebuild() { run ninja -C "$out"; }
else
  run cmake -G "$builder" -S "$project" -B "$out" -DCMAKE_PREFIX_PATH="$prefix" \
    -DASSETS="$assets"
  rebuild() { run cmake --build "$out"; }
fi

rebuild
check "the programs print the folder" prints_folder
check "... and a second build has nothing to do" idle
printf 'two, edited' >"$assets/sub/two.txt"
rebuild
check "an edited file is printed anew" prints_folder
printf four >"$assets/sub/deeper/four.txt"
rebuild
check "an added file is printed" prints_folder
check "... and a second build has nothing to do" idle
rm "$assets/one.txt"
rebuild
check "a removed file is no longer printed" prints_folder
check "... and a second build has nothing to do" idle

report "table build check ($builder)"
