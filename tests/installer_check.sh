#!/usr/bin/env bash
# The 64-bit Windows installer, installed for real under Wine in a prefix of
# its own: silently with the PATH entry, then the files, the Start-menu
# shortcut, "Open with" and "Send to", the uninstaller's registration and the
# installed dblist-cli at work; then a silent uninstall leaves nothing
# behind. The zip's and the install's text files have Windows line ends,
# and the programs are stripped.
# Usage: installer_check.sh INSTALLER ZIP HOST-CLI VERSION
set -uo pipefail
installer=$1 zip=$2 hostcli=$3 version=$4
source "$(dirname "$0")/check.sh"
source "$(dirname "$0")/wine_prefix.sh"
db_lines() { tail -c +"$(($(head -n 1 "$1" | wc -c) + 1))" "$1"; }
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\dblist'
folder=$WINEPREFIX/drive_c/Program\ Files/dblist
shortcut=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/dblist.lnk
open_with='HKCR\Applications\dblist.exe\shell\open\command'
any_file='HKCR\*\OpenWithList\dblist.exe'
source_tree=$(dirname "$0")/..
# The user's "Send to" shortcuts named dblist.
send_to() { find "$WINEPREFIX/drive_c/users" -path '*/SendTo/dblist.lnk'; }
target_of() { strings -el "$1" 2>/dev/null | grep -c 'Program Files\\dblist\\dblist.exe'; }
present() { "$wine" reg query "$1" >/dev/null 2>&1; }
absent() { ! present "$1"; }

# The zip: a folder of its own with both programs, the Windows users' README
# and the licence, whose lines end in CR LF as Windows editors need.
release=dblist-$version-win64
check "the zip holds one folder with the programs, README and licence" test \
  "$(unzip -Z1 "$zip" | sort | tr '\n' ' ')" = \
  "$release/ $release/LICENSE.txt $release/README.txt $release/dblist-cli.exe $release/dblist.exe "
unzip -p "$zip" "$release/README.txt" >"$work/README.txt"
check "the zip's README is in CR LF lines only" test "$(grep -c $'\r$' "$work/README.txt")" -eq \
  "$(wc -l <"$work/README.txt")" -a "$(grep -c . "$work/README.txt")" -gt 0
# What Windows users need from it: both programs, how to run dblist-cli,
# where the rest is written, and the font that Wine needs for the captions.
for needed in 'dblist.exe' 'dblist-cli --help' 'dblist-cli -f nasm' "dblist $version" \
  'README.md' 'Fonts\Replacements' '"SimSun"="Noto Sans CJK SC"'; do
  check "the zip's README tells: $needed" grep -Fq "$needed" "$work/README.txt"
done
# A line of = underlines the title above it to its width on screen, where a
# Chinese character takes two columns.
underlined_to_width() {
  local previous='' line
  while IFS= read -r line; do
    line=${line%$'\r'}
    if [[ $line =~ ^=+$ ]]; then
      [ "${#line}" -eq "$(printf '%s' "$previous" | LC_ALL=C.UTF-8 wc -L)" ] || return 1
    fi
    previous=$line
  done <"$1"
}
check "the zip's README underlines each title to its width" underlined_to_width "$work/README.txt"
check "the zip's README is not the developers' (no build or fuzzing steps)" \
  bash -c '! grep -Eqi "cmake -S|libFuzzer|apt install ./build" "$1"' _ "$work/README.txt"
check "the zip's licence is the project's, in CR LF lines" \
  cmp <(unzip -p "$zip" "$release/LICENSE.txt") <(sed 's/$/\r/' "$source_tree/LICENSE")

# The programs ship stripped: no symbols, no debug sections, in the zip and
# in the installer, whose PATH helper is unpacked here to look at (7-Zip
# reads NSIS installers). Its finish page shows dblist's own picture.
debug_sections() { x86_64-w64-mingw32-objdump -h "$1" | grep -c ' \.debug_'; }
unzip -q "$zip" -d "$work/zip"
7z x -y -o"$work/unpacked" "$installer" >/dev/null
for program in "$work/zip/$release/dblist.exe" "$work/zip/$release/dblist-cli.exe" \
  "$work/unpacked/dblist.exe" "$work/unpacked/dblist-cli.exe" \
  "$work/unpacked/\$PLUGINSDIR/userpath.exe"; do
  check "stripped of its debug sections: ${program#"$work/"}" test "$(debug_sections "$program")" = 0
  check "stripped of its symbols: ${program#"$work/"}" \
    bash -c 'x86_64-w64-mingw32-nm "$1" 2>&1 | grep -q "no symbols"' _ "$program"
done
# Stripping stamps the time: both with the same, to compare the rest.
stripped() { SOURCE_DATE_EPOCH=1 x86_64-w64-mingw32-strip --strip-all -o "$2" "$1"; }
stripped "$(dirname "$zip")/bin/dblist.exe" "$work/built.exe"
stripped "$work/zip/$release/dblist.exe" "$work/shipped.exe"
check "the zip's window is the one built, stripped" cmp -s "$work/shipped.exe" "$work/built.exe"
picture=$work/unpacked/\$PLUGINSDIR/modern-wizard.bmp
check "the finish page's picture is 164x314, not NSIS's own" bash -c \
  'identify -format "%wx%h" "$1" | grep -qx 164x314 && ! cmp -s "$1" /usr/share/nsis/Contrib/Graphics/Wizard/win.bmp' \
  _ "$picture"

"$wine" "$installer" /S /ADDTOPATH
check "the installer succeeds silently" test $? -eq 0
for file in dblist.exe dblist-cli.exe README.txt LICENSE.txt Uninstall.exe; do
  check "installed: $file" test -f "$folder/$file"
done
for file in dblist.exe dblist-cli.exe README.txt LICENSE.txt; do
  check "installed: $file as in the zip" cmp "$folder/$file" <(unzip -p "$zip" "$release/$file")
done
check "the uninstaller carries the icon" "$source_tree/tests/windows_icon_check.sh" "$folder/Uninstall.exe"
check "a Start-menu shortcut to the window" test "$(target_of "$shortcut")" -ge 1
check "Explorer opens any file with the window" grep -Fxq \
  '    (Default)    REG_SZ    "C:\Program Files\dblist\dblist.exe" "%1"' <(registry "$open_with" /ve)
check "the window is in the \"Open with\" list of any file" present "$any_file"
check "a \"Send to\" shortcut to the window" test "$(target_of "$(send_to)")" -ge 1
check "registered with its version" grep -Eq "DisplayVersion +REG_SZ +$version\$" \
  <(registry "$uninstall_key")
check "registered with a silent uninstaller" grep -q 'QuietUninstallString.*Uninstall.exe" /S' \
  <(registry "$uninstall_key")
check "the folder is on the user's PATH" grep -q 'Program Files\\dblist' \
  <(registry 'HKCU\Environment' /v Path)

# The installed dblist-cli, through the PATH the installer set, writes the
# same DB lines as the host's.
head -c 12345 /dev/urandom >"$work/s.bin"
"$wine" cmd /c "dblist-cli $(native_path "$work/s.bin") $(native_path "$work/win.asm")" >/dev/null 2>&1
"$hostcli" "$work/s.bin" "$work/host.asm"
check "the installed dblist-cli writes the host's DB lines" \
  cmp -s <(db_lines "$work/win.asm") <(db_lines "$work/host.asm")

check "uninstalled: the folder is gone" uninstall
check "uninstalled: the shortcut is gone" test ! -e "$shortcut"
check "uninstalled: no longer in \"Open with\"" absent 'HKCR\Applications\dblist.exe'
check "uninstalled: no longer in the \"Open with\" list of any file" absent "$any_file"
check "uninstalled: the \"Send to\" shortcut is gone" test -z "$(send_to)"
check "uninstalled: no longer registered" absent "$uninstall_key"
check "uninstalled: PATH no longer names the folder" \
  bash -c '! grep -q "Program Files\\\\dblist" <<<"$1"' _ "$(registry 'HKCU\Environment' /v Path)"

report "installer check"
