#!/usr/bin/env bash
# Installs the build into a fresh prefix and builds the consumer project in
# tests/consumer against it, with CMake and a generator or with Meson, then
# runs its programs: the NASM one must write the embedded file and its
# slice, listed into a subfolder, and the one linked with the objects print
# both, the file's data aligned. After the source changes, a rebuild must
# embed the new bytes; a changed dblist-cli must write the listings and the
# objects again, and a build with nothing changed must leave every output
# be. With CMake, SOURCE_DATE_EPOCH set at configure time must reach the
# header, and a program built from the file's C modules (an array and string
# literals) and NASM module must write it three times. The file's name
# holds a space, '#', '$' and non-ASCII, which the dependency files
# dblist-cli writes for the build must spell as it reads them: the build
# must read them (an input added to one makes its listing stale) and find
# nothing to do when nothing changed.
# Usage: consumer_check.sh BUILD-FOLDER (Ninja | "Unix Makefiles" | meson)
set -uo pipefail
build=$1 builder=$2
consumer=$(cd "$(dirname "$0")/consumer" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/check.sh"
prefix=$work/prefix out=$work/build payload="$work/pay load#1\$ ü.bin"

run() { "$@" >>"$work/log" 2>&1 || { cat "$work/log"; echo "FAILED: $*"; exit 1; }; }
# The program's output against the file and bytes 3 to 18 of it.
output_matches() {
  "$out/consumer" >"$work/got" &&
    { cat "$payload"; head -c 19 "$payload" | tail -c +4; } >"$work/want" &&
    cmp -s "$work/got" "$work/want"
}
# The objects program's lines: the file and its slice, each as its length
# and bytes in hexadecimal, and whether the file's data is aligned.
objects_match() {
  "$out/objects" >"$work/got" &&
    head -c 19 "$payload" | tail -c +4 >"$work/part.bin" &&
    { hex_line "$payload" && hex_line "$work/part.bin" && echo "aligned 1"; } >"$work/want" &&
    cmp -s "$work/got" "$work/want"
}
hex_line() { echo "$(wc -c <"$1") $(od -An -v -tx1 "$1" | tr -d ' \n')"; }
modules_match() {
  "$out/modules" >"$work/got" && cat "$payload" "$payload" "$payload" >"$work/want" &&
    cmp -s "$work/got" "$work/want"
}

run cmake --install "$build" --prefix "$prefix"
head -c 5003 /dev/urandom >"$payload"
if [ "$builder" = meson ]; then
  PATH=$prefix/bin:$PATH run meson setup "$out" "$consumer" -Dpayload="$payload"
  rebuild() { run ninja -C "$out"; }
else
  SOURCE_DATE_EPOCH=1781512181 run cmake -G "$builder" -S "$consumer" -B "$out" \
    -DCMAKE_PREFIX_PATH="$prefix" -DPAYLOAD="$payload"
  rebuild() { run cmake --build "$out"; }
fi

rebuild
check "the program writes the file and its slice" output_matches
check "the program linked with the objects prints the file and its slice" objects_match
if [ "$builder" != meson ]; then
  check "SOURCE_DATE_EPOCH set at configure time reaches the header" \
    grep -q "Generate Date: 06/15/26 08:29:41" "$out/payload.inc"
  check "the C and NASM modules hold the file" modules_match
fi

# The build reads the dependency file dblist-cli wrote beside the listing:
# an input added to its rule, newer than the listing, makes it stale. Meson's
# Ninja keeps the rule in its log instead, which names the file (read whole:
# grep -q would leave Ninja writing to a closed pipe).
if [ "$builder" = meson ]; then
  check "Ninja took in the rule of the listing's dependency file" \
    eval 'ninja -C "$out" -t deps payload.inc >"$work/deps" && grep -qxF "    $payload" "$work/deps"'
else
  # Touched until the clock, however coarse, makes it newer than the listing.
  until [ "$work/extra.bin" -nt "$out/payload.inc" ]; do touch "$work/extra.bin"; done
  sed -i "1a\\ $work/extra.bin \\\\" "$out/payload.inc.d"
  touch "$work/before"
  rebuild
  check "the build reads the listing's dependency file" test "$out/payload.inc" -nt "$work/before"
fi

head -c 77 /dev/urandom >"$payload"
rebuild
check "a changed source is embedded again" output_matches
check "... in the objects too" objects_match
[ "$builder" = meson ] || check "... in the modules too" modules_match

touch "$prefix/bin/dblist-cli"
touch "$work/before"
rebuild
# What the build writes from the file, and the programs it links.
if [ "$builder" = meson ]; then
  objects=(obj_payload.o obj_part.o)
else
  objects=(dblist/objects/obj_payload.o dblist/objects/obj_part.o)
fi
for listing in payload.inc gen/part.inc "${objects[@]}"; do
  check "a changed dblist-cli writes $listing again" test "$out/$listing" -nt "$work/before"
done
touch "$work/before"
rebuild
for output in payload.inc gen/part.inc "${objects[@]}" consumer objects; do
  check "... and an unchanged build leaves $output be" test ! "$out/$output" -nt "$work/before"
done

report "consumer check ($builder)"
