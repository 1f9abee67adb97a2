#!/usr/bin/env bash
# The icon each Windows program carries: every size Windows shows, from 16
# to 256 pixels, each in 32-bit colour, the 256-pixel one PNG-compressed.
# Usage: windows_icon_check.sh PROGRAM...
set -uo pipefail
source "$(dirname "$0")/check.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# An unsigned little-endian number of $3 bytes at offset $2 of file $1.
number() { od -An -tu"$3" -j"$2" -N"$3" "$1" | tr -d ' '; }

# The icon's images as "SIZE BITS FORMAT" lines, from its directory.
images() {
  local icon=$1 entry width offset
  for ((entry = 0; entry < $(number "$icon" 4 2); entry++)); do
    width=$(number "$icon" $((6 + 16 * entry)) 1)
    offset=$(number "$icon" $((6 + 16 * entry + 12)) 4)
    if [ "$(od -An -tx1 -j"$offset" -N4 "$icon" | tr -d ' ')" = 89504e47 ]; then
      echo "$((width == 0 ? 256 : width)) $(number "$icon" $((6 + 16 * entry + 6)) 2) png"
    else
      echo "$((width == 0 ? 256 : width)) $(number "$icon" $((6 + 16 * entry + 6)) 2) bmp"
    fi
  done
}

expected=$(printf '%s\n' '16 32 bmp' '20 32 bmp' '24 32 bmp' '32 32 bmp' '40 32 bmp' \
  '48 32 bmp' '64 32 bmp' '256 32 png')
for program in "$@"; do
  name=$(basename "$program")
  wrestool --extract --type=14 --output="$work/$name.ico" "$program" 2>/dev/null
  check "$name carries an icon" test -s "$work/$name.ico"
  found=$(images "$work/$name.ico" 2>/dev/null | sort -n)
  check "$name's icon: 16 to 256 pixels, 32-bit, 256 as PNG (found: $(echo $found))" \
    test "$found" = "$expected"
  # icotool reads it as Windows does, image for image.
  check "$name's icon reads back whole" test "$(icotool -l "$work/$name.ico" 2>/dev/null |
    sed -E 's/.*--width=([0-9]+) .*--bit-depth=([0-9]+).*/\1 \2/' | sort -n)" = \
    "$(cut -d' ' -f1,2 <<<"$expected")"
  # The 16-pixel image is the picture drawn for that size.
  icotool --extract --width=16 --output="$work/$name-16.png" "$work/$name.ico" 2>/dev/null
  check "$name's 16-pixel icon is dblist-16.png" test "$(compare -metric AE \
    "$work/$name-16.png" "$(dirname "$0")/../app/dblist-16.png" null: 2>&1)" = 0
done
report "windows icon check"
