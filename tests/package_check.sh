#!/usr/bin/env bash
# Builds the Debian package from the build folder, unpacks it, and checks
# that its files are where desktops and man look for them, that its programs
# are hardened and stripped, that lintian finds nothing to report, and that
# the packaged dblist-cli works. Usage: package_check.sh BUILD-FOLDER
set -uo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/check.sh"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/dblist_*.deb)
root=$work/root
dpkg-deb -x "$deb" "$root"

for file in usr/bin/dblist usr/bin/dblist-cli; do
  check "$file is a program" test -x "$root/$file"
done
desktop=$root/usr/share/applications/dblist.desktop
check "desktop entry in place" test -f "$desktop"
check "desktop entry is valid" desktop-file-validate "$desktop"
check "desktop entry starts the packaged program" \
  test -x "$root/usr/bin/$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
# "Open with": the file manager hands over one file, and offers dblist for any.
check "desktop entry takes a file" grep -qx 'Exec=dblist %f' "$desktop"
check "desktop entry opens any file" grep -qx 'MimeType=application/octet-stream;' "$desktop"
icon=$(sed -n 's/^Icon=//p' "$desktop")
png_size() { # the width and height a PNG file's header gives
  od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'
}
for size in 16 24 32 48 64 128 256; do
  file=$root/usr/share/icons/hicolor/${size}x$size/apps/$icon.png
  check "${size}-pixel icon in the hicolor theme" test "$(png_size "$file" 2>/dev/null)" = "${size}x$size"
done
check "scalable icon in the hicolor theme" \
  grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg"
check "entry named in Chinese and English" grep -q '^Name\[zh_CN\]=' "$desktop"
for page in dblist-cli dblist; do
  check "manual page for $page" sh -c "gzip -dc '$root/usr/share/man/man1/$page.1.gz' |
    grep -q '^\.TH $(echo "$page" | tr a-z A-Z) 1'"
done
doc=$root/usr/share/doc/dblist
check "copyright file in Debian's format, with the MIT licence" sh -c \
  "grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' '$doc/copyright' &&
   grep -q '^ Permission is hereby granted, free of charge' '$doc/copyright'"
check "changelog of this version" \
  sh -c "gzip -dc '$doc/changelog.gz' | head -1 | grep -q '^dblist ($(dpkg-deb -f "$deb" Version))'"
check "depends on Qt's widgets" sh -c "dpkg-deb -f '$deb' Depends | grep -q libqt6widgets6"
check "depends on Qt's translations" \
  sh -c "dpkg-deb -f '$deb' Depends | grep -q qt6-translations-l10n"
check "nothing but the program's files" \
  test -z "$(cd "$root" && find . -type f |
    grep -v -E '^\./usr/(bin|lib/cmake/dblist|share/(applications|icons|man|doc|lintian/overrides))/')"
check "CMake package for builds" test -f "$root/usr/lib/cmake/dblist/dblistConfig.cmake"

# Hardened and stripped as Debian builds its own: read-only relocations bound
# at start, a stack protector, fortified calls (dblist-cli has some; see the
# lintian override for the window), and no symbols or compiler notes.
for program in dblist dblist-cli; do
  file=$root/usr/bin/$program
  check "$program: relro" sh -c "readelf -lW '$file' | grep -q GNU_RELRO"
  check "$program: bindnow" sh -c "readelf -dW '$file' | grep -q 'FLAGS.*BIND_NOW'"
  check "$program: stack protector" sh -c "readelf -sW --dyn-syms '$file' | grep -q __stack_chk_fail"
  check "$program: stripped of symbols, .comment and .note" \
    sh -c "! readelf -SW '$file' | grep -E -q ' \.(symtab|comment|note) '"
  check "$program --version shows the licence" sh -c "'$file' --version | grep -q 'MIT License'"
done
check "dblist-cli: fortified calls" sh -c "readelf -sW --dyn-syms '$root/usr/bin/dblist-cli' | grep -q '_chk@'"

# lintian, pedantic tags shown but not counted; errors, warnings and
# information each fail.
lintian --display-info --pedantic "$deb" >"$work/lintian.log" 2>&1
lintian_status=$?
grep -v '^running with root privileges' "$work/lintian.log"
check "lintian ran and found no error" test "$lintian_status" -eq 0
check "lintian: no error, warning or information" \
  test -z "$(grep -E '^[EWI]: ' "$work/lintian.log")"

printf '\000\012\377' >"$work/s.bin"
expected=$';;Source File: s.bin Generate Date: 01/01/70\r\n\r\nDB 000h,00Ah,0FFh'
check "the packaged dblist-cli converts" \
  test "$(SOURCE_DATE_EPOCH=0 LC_ALL=C "$root/usr/bin/dblist-cli" "$work/s.bin")" = "$expected"

report "package check"
