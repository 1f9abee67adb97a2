# Shared by the tests that show programs on a virtual X display (Xvfb), the
# Windows ones under Wine drawing on it as on a user's desktop. Source it
# after check.sh, with $work set to the test's scratch folder and $wine to
# Wine's loader (empty for Linux programs).

# Waits until the command given succeeds; fails if it does not within two
# minutes, however busy the machine.
until_true() {
  local deadline=$((SECONDS + 120))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# Starts Xvfb on a display it picks and exports DISPLAY; xvfb_pid is its
# process. It tells the number into a file made afresh in the background:
# the number of an earlier run is removed first.
start_xvfb() {
  rm -f "$work/display"
  Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  until_true test -s "$work/display" || return 1
  export DISPLAY=:$(cat "$work/display")
}

# A prefix of its own in $WINEPREFIX for Wine on the display: Chinese
# captions need a CJK font where Wine looks for SimSun (the replacement the
# README gives users); with no window manager on Xvfb, Wine draws the
# windows' frames itself; and Wine's own Tahoma (the dialog font's Latin
# letters) and Marlett (the frames' buttons) go where Wine finds them, in the
# prefix's font folder.
prepare_wine_display() {
  local font
  printf '%s\r\n' 'REGEDIT4' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' '"SimSun"="Noto Sans CJK SC"' '' \
    '[HKEY_CURRENT_USER\Software\Wine\X11 Driver]' '"Managed"="N"' >"$work/display.reg"
  "$wine" wineboot --init >/dev/null 2>&1
  for font in tahoma.ttf tahomabd.ttf marlett.ttf; do
    ln -sf "/usr/share/wine/fonts/$font" "$WINEPREFIX/drive_c/windows/Fonts/$font"
  done
  "$wine" regedit /S "Z:$(echo "$work/display.reg" | tr / '\\')" >/dev/null 2>&1
  /usr/lib/wine/wineserver -w
}
