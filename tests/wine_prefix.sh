# Shared by the installer tests: a Wine prefix of their own in a scratch
# folder, $work, removed at the end together with Wine's processes. Source
# it after check.sh.
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all
# No .NET or browser add-ons, and no menu entries on the host's desktop.
export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
wine=/usr/lib/wine/wine64
trap '/usr/lib/wine/wineserver -k 2>/dev/null; rm -rf "$work"' EXIT

registry() { "$wine" reg query "$@" 2>/dev/null | tr -d '\r'; }
# A host path as Windows programs in the prefix see it.
native_path() { echo "Z:$1" | tr / '\\'; }

# Uninstalls dblist silently. The uninstaller goes on in a copy of itself,
# whose last step removes the install folder: that is waited for (ten
# minutes at most, reached only when it hangs: a first uninstall under Wine
# on two busy cores has taken over two).
uninstall() {
  "$wine" 'C:\Program Files\dblist\Uninstall.exe' /S
  local _
  for _ in $(seq 6000); do
    [ -e "$WINEPREFIX/drive_c/Program Files/dblist" ] || return 0
    sleep 0.1
  done
  return 1
}

"$wine" wineboot --init >/dev/null 2>&1
# Windows without a display: Wine's null graphics driver.
"$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
/usr/lib/wine/wineserver -w
# One server for all the programs that follow: each start of a new one
# costs seconds.
/usr/lib/wine/wineserver --persistent
