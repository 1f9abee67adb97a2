#!/usr/bin/env bash
# The real window on a virtual X display, used as a user uses it: the
# program is started, "选择" pressed, a path typed into the open dialog, Tab
# taken to "处理", a path typed into the save dialog and the message
# confirmed, all from the keyboard through xdotool. The listing must match
# the host's dblist-cli byte for byte below its header; the window is left in
# WORK/dblist-window.png (and the screen at a failure in WORK/failure.png).
# PROGRAM is the Linux dblist, or dblist.exe, which runs under Wine.
# Usage: window_walk.sh PROGRAM HOST-CLI WORK
set -uo pipefail
program=$1 hostcli=$2 work=$3
mkdir -p "$work"
work=$(cd "$work" && pwd)
files=$work/files
rm -rf "$files" "$work/failure.png" "$work/dblist-window.png"
mkdir -p "$files"
source "$(dirname "$0")/check.sh"
wine=''
[[ $program == *.exe ]] && wine=/usr/lib/wine/wine64

# Under Wine, a prefix of its own, kept in the work folder: a new one takes
# seconds.
export WINEPREFIX=$work/wine-prefix WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
xvfb_pid='' program_pid=''
finish() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$wine" ] && /usr/lib/wine/wineserver -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap finish EXIT
source "$(dirname "$0")/wine_display.sh"

start_xvfb

# Paths as the program's dialogs take them.
native_path() { if [ -n "$wine" ]; then echo "Z:$1" | tr / '\\'; else echo "$1"; fi; }

[ -n "$wine" ] && prepare_wine_display

# The windows shown that are named exactly $1.
shown() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null; }
# The first window named exactly $1, once it shows.
window() { until_true shown "$1" >/dev/null && shown "$1" | head -n 1; }
none_shown() { ! shown "$1" >/dev/null; }
gone() { until_true none_shown "$1"; } # true once no window is named exactly $1
# The message box once it shows. The progress window bears the same title,
# and Enter there would cancel the conversion; it is at least twice as wide
# as high, its bar across it, and the box with its short text is not.
message_box() {
  local id WINDOW X Y WIDTH HEIGHT SCREEN
  for id in $(shown dblist); do
    WIDTH=0 HEIGHT=0
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)"
    [ "$WIDTH" -lt $((2 * HEIGHT)) ] && echo "$id" && return 0
  done
  return 1
}
# The window's picture as raw pixels.
picture() { import -window "$1" -depth 8 rgb:- 2>/dev/null; }
# Whether window $1 shows something other than the picture in file $2, and
# the same twice in a row: it has painted what changed.
repainted() {
  picture "$1" >"$work/picture.1" && ! cmp -s "$work/picture.1" "$2" &&
    picture "$1" >"$work/picture.2" && cmp -s "$work/picture.1" "$work/picture.2"
}
# Types a path into a file dialog's name box, over what it holds, and
# confirms it. Xvfb has no window manager to hand the focus on: each window
# is focused before it is typed into.
type_path() {
  xdotool windowfocus --sync "$1" && xdotool key --delay 50 Home shift+End &&
    xdotool type --delay 20 "$2" && xdotool key Return
}
fail() {
  echo "FAILED: $1; the windows shown:"
  xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | sed 's/^/  /'
  import -window root "$work/failure.png" 2>/dev/null
  report window_walk
  exit 1
}

# Every byte value, then 48 MiB of zeros, long enough to convert for the
# progress window to show, and a last line of seven.
for byte in $(seq 0 255); do printf "\\$(printf %03o "$byte")"; done >"$files/one.bin"
cat "$files/one.bin" "$files/one.bin" "$files/one.bin" "$files/one.bin" >"$files/my source.bin"
head -c 48M /dev/zero >>"$files/my source.bin"
head -c 7 "$files/one.bin" >>"$files/my source.bin"
source_path=$(native_path "$files/my source.bin")
listing_path=$(native_path "$files/listing.asm")
echo 'left as it was' >"$files/listing.asm" # replaced without a question

if [ -n "$wine" ]; then
  LC_ALL=en_US.UTF-8 "$wine" "$program" &
else
  LC_ALL=en_US.UTF-8 QT_QPA_PLATFORM=xcb "$program" &
fi
program_pid=$!
form=$(window Form1)
[ -n "$form" ] || fail "the window appears"
check "the window shows" test -n "$form"
: >"$work/blank"
until_true repainted "$form" "$work/blank" || fail "the window paints itself"
cp "$work/picture.1" "$work/before"

# The focus starts on "选择": Space presses it.
xdotool windowfocus --sync "$form" && xdotool key space
open=$(window Open)
[ -n "$open" ] || fail "选择 opens the open dialog"
type_path "$open" "$source_path" || fail "typing into the open dialog"
gone Open || fail "the open dialog closes"

# Back in the window, which shows the file: Tab goes by the two options to
# "处理", now enabled.
xdotool windowfocus --sync "$form"
until_true repainted "$form" "$work/before" || fail "the window shows the file chosen"
import -window "$form" "$work/dblist-window.png" 2>/dev/null
check "a screenshot of the window" test -s "$work/dblist-window.png"
xdotool key --delay 100 Tab Tab Tab space
save=$(window 'Save As')
[ -n "$save" ] || fail "处理 opens the save dialog"
type_path "$save" "$listing_path" || fail "typing into the save dialog"

# The message, captioned with the program's title; Enter confirms it.
message=$(until_true message_box)
[ -n "$message" ] || fail "a message follows the conversion"
xdotool windowfocus --sync "$message" && xdotool key Return
check "the message closes" gone dblist
# The keyboard reaches the window again: "处理" still has the focus.
xdotool windowfocus --sync "$form" && xdotool key space
save=$(window 'Save As')
check "the focus is back on 处理 after the conversion" test -n "$save"
[ -n "$save" ] && xdotool windowfocus --sync "$save" && xdotool key Escape && gone 'Save As'

# The listing: the header names the source; the rest is what dblist-cli
# writes on Linux, byte for byte.
header=$(head -n 1 "$files/listing.asm")
check "the header names the source and the time" grep -Eq \
  $'^;;Source File: my source.bin Generate Date: [0-9]+/[0-9]+/[0-9]+ [0-9]+:[0-9]{2}:[0-9]{2} [AP]M\r$' \
  <<<"$header"
"$hostcli" "$files/my source.bin" "$files/host.asm"
db_lines() { tail -c +"$(($(head -n 1 "$1" | wc -c) + 1))" "$1"; }
check "the DB lines match the host's byte for byte" cmp -s <(db_lines "$files/listing.asm") \
  <(db_lines "$files/host.asm")

program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }
# Alt+F4 closes the window and ends the program: under Wine, which draws the
# frame. (On X closing is the window manager's, and Xvfb has none.)
if [ -n "$wine" ]; then
  xdotool windowfocus --sync "$form" && xdotool key alt+F4
  if ! until_true program_ended; then
    check "closing the window ends the program" false
  else
    wait "$program_pid"
    check "closing the window ends the program, with success" test $? -eq 0
    program_pid=''
  fi
fi
report window_walk
