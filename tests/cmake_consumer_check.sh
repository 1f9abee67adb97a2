#!/usr/bin/env bash
# Installs the build into a fresh prefix, builds the consumer project in
# tests/cmake_consumer against the installed package, and runs it: it must
# write the embedded file and its slice. Then the listing must follow a
# changed source and a changed dblist-cli, and SOURCE_DATE_EPOCH must reach
# the header. Usage: cmake_consumer_check.sh BUILD-FOLDER
set -uo pipefail
build=$1
consumer=$(cd "$(dirname "$0")/cmake_consumer" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/check.sh"
prefix=$work/prefix out=$work/build

run() { "$@" >>"$work/log" 2>&1 || { cat "$work/log"; echo "FAILED: $*"; exit 1; }; }
# The program's output against the file and bytes 3 to 18 of it.
output_matches() {
  "$out/consumer" >"$work/got" &&
    { cat "$work/payload.bin"; head -c 19 "$work/payload.bin" | tail -c +4; } >"$work/want" &&
    cmp -s "$work/got" "$work/want"
}

run cmake --install "$build" --prefix "$prefix"
for file in dblistConfig.cmake dblistConfigVersion.cmake dblistTargets.cmake; do
  check "lib/cmake/dblist/$file is installed" test -f "$prefix/lib/cmake/dblist/$file"
done

head -c 5003 /dev/urandom >"$work/payload.bin"
SOURCE_DATE_EPOCH=1781512181 run cmake -S "$consumer" -B "$out" -DCMAKE_PREFIX_PATH="$prefix" \
  -DPAYLOAD="$work/payload.bin"
run cmake --build "$out"
check "the program writes the file and its slice" output_matches
check "SOURCE_DATE_EPOCH set at configure time reaches the header" \
  grep -q "Generate Date: 06/15/26 08:29:41" "$out/payload.inc"

head -c 77 /dev/urandom >"$work/payload.bin"
run cmake --build "$out"
check "a changed source is listed again" output_matches

touch "$prefix/bin/dblist-cli"
touch "$work/before"
run cmake --build "$out"
check "a changed dblist-cli writes the listing again" test "$out/payload.inc" -nt "$work/before"
touch "$work/before"
run cmake --build "$out"
check "... and an unchanged build leaves it be" test ! "$out/payload.inc" -nt "$work/before"

report cmake_consumer_check
