#!/usr/bin/env bash
# The Win32 backend's own tests on a real display: Wine's X11 driver on a
# virtual one (Xvfb), in English and in Chinese, at 96 and 144 dpi, with the
# font replacement the README gives. Wine's null graphics driver, which the
# other Windows tests run on, draws text exactly as GDI measures it; the X11
# driver does not. Skipped (77) where there is no Xvfb.
# Usage: window_win32_display.sh TESTS.exe WORK
set -uo pipefail
tests=$1 work=$2
source "$(dirname "$0")/check.sh"
if ! command -v Xvfb >/dev/null; then
  echo "SKIPPED: no Xvfb to show the windows on (scripts/test installs it)"
  exit 77
fi
mkdir -p "$work"
work=$(cd "$work" && pwd)
wine=/usr/lib/wine/wine64
export WINEPREFIX=$work/wine-prefix WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
xvfb_pid=''
finish() {
  /usr/lib/wine/wineserver -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap finish EXIT
source "$(dirname "$0")/wine_display.sh"

start_xvfb || { echo "FAILED: Xvfb starts"; exit 1; }
prepare_wine_display

# Every case must run: none may skip for want of a picture of its window.
# The other cases place fonts and labels at 96 dpi: at 144, only those on
# the display run.
run_in() {
  local output filter='*'
  [ "$dpi" = 96 ] || filter='*OnTheDisplay*'
  output=$(LC_ALL=$1 "$wine" "$tests" --gtest_filter="$filter" 2>&1)
  local status=$?
  echo "$output" | grep -E -A4 '^\[ *(FAILED|SKIPPED) *\]|Failure' |
    sed "s/^/$1, $dpi dpi: /"
  [ "$status" -eq 0 ] && ! grep -q '^\[  SKIPPED \]' <<<"$output"
}
for dpi in 96 144; do
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  /usr/lib/wine/wineserver -w
  for locale in en_US.UTF-8 zh_CN.UTF-8; do
    check "the Win32 window tests pass on the display, $locale at $dpi dpi" run_in "$locale"
  done
done
report window_win32_display
