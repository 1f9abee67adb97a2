#!/usr/bin/env bash
# Builds the Debian package from the build folder, unpacks it, and checks
# that its files are where desktops and man look for them and that the
# packaged dblist-cli works. Usage: package_check.sh BUILD-FOLDER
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
  test -x "$root/usr/bin/$(sed -n 's/^Exec=//p' "$desktop")"
icon=$(sed -n 's/^Icon=//p' "$desktop")
check "icon in the hicolor theme" test -f "$root/usr/share/icons/hicolor/32x32/apps/$icon.png"
check "entry named in Chinese and English" grep -q '^Name\[zh_CN\]=' "$desktop"
check "manual page for dblist-cli" \
  sh -c "gzip -dc '$root/usr/share/man/man1/dblist-cli.1.gz' | grep -q '^\.TH DBLIST-CLI 1'"
check "depends on Qt's widgets" sh -c "dpkg-deb -f '$deb' Depends | grep -q libqt6widgets6"
check "nothing but the program's files" \
  test -z "$(cd "$root" && find . -type f |
    grep -v -E '^\./usr/(bin|lib/cmake/dblist|share/(applications|icons|man|doc))/')"
check "CMake package for builds" test -f "$root/usr/lib/cmake/dblist/dblistConfig.cmake"

printf '\000\012\377' >"$work/s.bin"
expected=$';;Source File: s.bin Generate Date: 01/01/70\r\n\r\nDB 000h,00Ah,0FFh'
check "the packaged dblist-cli converts" \
  test "$(SOURCE_DATE_EPOCH=0 LC_ALL=C "$root/usr/bin/dblist-cli" "$work/s.bin")" = "$expected"

report "package check"
