#!/usr/bin/env bash
# The 64-bit Windows installer, installed for real under Wine in a prefix of
# its own: silently with the PATH entry, then the files, the Start-menu
# shortcut, "Open with" and "Send to", the uninstaller's registration and the
# installed dblist-cli at work; then a silent uninstall leaves nothing
# behind. The zip's and the install's text files have Windows line ends.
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

# The zip: a folder of its own with both programs, the README and the
# licence, whose lines end in CR LF as Windows editors need.
release=dblist-$version-win64
check "the zip holds one folder with the programs, README and licence" test \
  "$(unzip -Z1 "$zip" | sort | tr '\n' ' ')" = \
  "$release/ $release/LICENSE.txt $release/README.md $release/dblist-cli.exe $release/dblist.exe "
check "the zip's README is the project's, in CR LF lines" \
  cmp <(unzip -p "$zip" "$release/README.md") <(sed 's/$/\r/' "$source_tree/README.md")
check "the zip's licence is the project's, in CR LF lines" \
  cmp <(unzip -p "$zip" "$release/LICENSE.txt") <(sed 's/$/\r/' "$source_tree/LICENSE")

"$wine" "$installer" /S /ADDTOPATH
check "the installer succeeds silently" test $? -eq 0
for file in dblist.exe dblist-cli.exe README.md LICENSE.txt Uninstall.exe; do
  check "installed: $file" test -f "$folder/$file"
done
check "the window's program is the one built" cmp -s "$folder/dblist.exe" "$(dirname "$zip")/bin/dblist.exe"
for file in README.md LICENSE.txt; do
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
