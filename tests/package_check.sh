#!/usr/bin/env bash
# Builds the Debian packages from the build folder: dblist-cli, the converter,
# and dblist, the window. Unpacks each and checks that its files are where
# desktops, man and CMake look for them and that it holds nothing else, that
# its programs are hardened and stripped, that dblist needs Qt and dblist-cli
# of its version while dblist-cli needs only the C library, and that
# lintian finds nothing to report. Then dpkg installs dblist-cli alone into a
# root that holds nothing but the C library, and it converts there.
# Usage: package_check.sh BUILD-FOLDER
set -uo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# lintian leaves files in the temporary folder: in ours, they go with it.
export TMPDIR=$work
source "$(dirname "$0")/check.sh"
source "$(dirname "$0")/bare_root.sh"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
cli_deb=$(ls "$work"/out/dblist-cli_*.deb) window_deb=$(ls "$work"/out/dblist_*.deb)
version=$(dpkg-deb -f "$window_deb" Version)
cli_root=$work/cli window_root=$work/window
dpkg-deb -x "$cli_deb" "$cli_root"
dpkg-deb -x "$window_deb" "$window_root"

# Each package's files, and nothing else: a pattern for the paths it holds.
only_files() { # a root, then an extended regular expression
  test -z "$(cd "$1" && find . -type f | grep -v -E "^\./usr/($2)\$")"
}
check "dblist-cli: the converter, its manual page, CMake package and docs only" only_files \
  "$cli_root" 'bin/dblist-cli|lib/cmake/dblist/[^/]*|share/man/man1/dblist-cli\.1\.gz|share/doc/dblist-cli/[^/]*'
check "dblist: the window, its desktop entry, icons, manual page and docs only" only_files \
  "$window_root" 'bin/dblist|share/man/man1/dblist\.1\.gz|share/(applications|icons|doc/dblist)/.*'

for file in "$cli_root/usr/bin/dblist-cli" "$window_root/usr/bin/dblist"; do
  check "${file#"$work"/} is a program" test -x "$file"
done
desktop=$window_root/usr/share/applications/dblist.desktop
check "desktop entry in place" test -f "$desktop"
check "desktop entry is valid" desktop-file-validate "$desktop"
check "desktop entry starts the packaged program" \
  test -x "$window_root/usr/bin/$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
# "Open with": the file manager hands over one file, and offers dblist for any.
check "desktop entry takes a file" grep -qx 'Exec=dblist %f' "$desktop"
check "desktop entry opens any file" grep -qx 'MimeType=application/octet-stream;' "$desktop"
icon=$(sed -n 's/^Icon=//p' "$desktop")
png_size() { # the width and height a PNG file's header gives
  od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'
}
for size in 16 24 32 48 64 128 256; do
  file=$window_root/usr/share/icons/hicolor/${size}x$size/apps/$icon.png
  check "${size}-pixel icon in the hicolor theme" test "$(png_size "$file" 2>/dev/null)" = "${size}x$size"
done
check "scalable icon in the hicolor theme" \
  grep -q '<svg' "$window_root/usr/share/icons/hicolor/scalable/apps/$icon.svg"
check "entry named in Chinese and English" grep -q '^Name\[zh_CN\]=' "$desktop"
check "CMake package for builds" test -f "$cli_root/usr/lib/cmake/dblist/dblistConfig.cmake"

for package in dblist-cli:$cli_root dblist:$window_root; do
  name=${package%%:*} root=${package#*:}
  check "manual page for $name" sh -c "gzip -dc '$root/usr/share/man/man1/$name.1.gz' |
    grep -q '^\.TH $(echo "$name" | tr a-z A-Z) 1'"
  doc=$root/usr/share/doc/$name
  check "$name: copyright file in Debian's format, with the MIT licence" sh -c \
    "grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' '$doc/copyright' &&
     grep -q '^ Permission is hereby granted, free of charge' '$doc/copyright'"
  check "$name: changelog of this version" \
    sh -c "gzip -dc '$doc/changelog.gz' | head -1 | grep -q '^dblist ($version)'"
done

# Depends, one name to a line.
depends() { dpkg-deb -f "$1" Depends | tr ',' '\n' | sed 's/^ *//'; }
check "dblist depends on dblist-cli of its version" grep -qx "dblist-cli (= $version)" \
  <(depends "$window_deb")
check "dblist depends on Qt's widgets" grep -q '^libqt6widgets6 ' <(depends "$window_deb")
check "dblist depends on Qt's translations" grep -qx qt6-translations-l10n <(depends "$window_deb")
check "dblist-cli depends on the C library" grep -q '^libc6 ' <(depends "$cli_deb")
check "dblist-cli carries its C++ run-time" sh -c "! dpkg-deb -f '$cli_deb' Depends | grep -q 'libstdc++'"

# Hardened and stripped as Debian builds its own: read-only relocations bound
# at start, a stack protector, fortified calls (dblist-cli has some; see the
# lintian override for the window), and no symbols or compiler notes.
for file in "$window_root/usr/bin/dblist" "$cli_root/usr/bin/dblist-cli"; do
  program=$(basename "$file")
  check "$program: relro" sh -c "readelf -lW '$file' | grep -q GNU_RELRO"
  check "$program: bindnow" sh -c "readelf -dW '$file' | grep -q 'FLAGS.*BIND_NOW'"
  check "$program: stack protector" sh -c "readelf -sW --dyn-syms '$file' | grep -q __stack_chk_fail"
  check "$program: stripped of symbols, .comment and .note" \
    sh -c "! readelf -SW '$file' | grep -E -q ' \.(symtab|comment|note) '"
  check "$program --version shows the licence" sh -c "'$file' --version | grep -q 'MIT License'"
done
check "dblist-cli: fortified calls" sh -c "readelf -sW --dyn-syms '$cli_root/usr/bin/dblist-cli' | grep -q '_chk@'"

# lintian on both packages together, as on their upload; pedantic tags shown
# but not counted; errors, warnings and information each fail.
lintian --display-info --pedantic "$cli_deb" "$window_deb" >"$work/lintian.log" 2>&1
lintian_status=$?
grep -v '^running with root privileges' "$work/lintian.log"
check "lintian ran and found no error" test "$lintian_status" -eq 0
check "lintian: no error, warning or information" \
  test -z "$(grep -E '^[EWI]: ' "$work/lintian.log")"

# A machine without a desktop: a root holding the C library alone. dpkg
# installs dblist-cli there, resolving its Depends against that root's
# records, and the converter runs there.
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(unshare --map-root-user)
bare=$work/bare
bare_root "$bare" libc6 || { echo "FAILED: a root with the C library"; exit 1; }
install_alone() { # dpkg's words only when it fails
  "${as_root[@]}" dpkg --root="$bare" --log="$work/dpkg.log" --force-not-root \
    --install "$cli_deb" >"$work/dpkg.out" 2>&1 || { cat "$work/dpkg.out"; return 1; }
}
check "dpkg installs dblist-cli where only the C library is" install_alone
printf '\000\012\377' >"$bare/s.bin"
expected=$';;Source File: s.bin Generate Date: 01/01/70\r\n\r\nDB 000h,00Ah,0FFh'
check "... and converts there" test "$(SOURCE_DATE_EPOCH=0 LC_ALL=C "${as_root[@]}" chroot "$bare" \
  /usr/bin/dblist-cli /s.bin)" = "$expected"
# The manual page's SOURCE_DATE_EPOCH example shows the header written there.
example='SOURCE_DATE_EPOCH=0 dblist-cli data.bin > data.inc'
shown=$(gzip -dc "$bare/usr/share/man/man1/dblist-cli.1.gz" | grep -A1 -x -F "$example" | sed -n 2p)
printf x >"$bare/data.bin"
written=$(SOURCE_DATE_EPOCH=0 "${as_root[@]}" chroot "$bare" /usr/bin/dblist-cli /data.bin |
  head -1 | tr -d '\r')
check "the manual page's example shows the header: $shown" test "$shown" = "$written"

report "package check"
