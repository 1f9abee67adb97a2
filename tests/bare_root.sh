# Makes a root that holds nothing but some of this machine's packages, for a
# test to install a package there with dpkg and run its programs under
# chroot. Source it and call bare_root FOLDER PACKAGE...

# The installed package that a dependency names, of this machine's
# architecture or of none, as dpkg names it; nothing when there is none.
installed() {
  dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package} ${Architecture}\n' "$1" 2>/dev/null |
    awk -v arch="$(dpkg --print-architecture)" '$1 == "ii" && ($3 == arch || $3 == "all") { print $2; exit }'
}
# The installed packages that the named ones need, themselves included:
# their Pre-Depends and Depends, each through the first alternative installed.
dpkg_closure() {
  local -A needed=()
  local queue=("$@") package dependency alternative found
  while [ ${#queue[@]} -gt 0 ]; do
    package=$(installed "${queue[0]}")
    [ -n "$package" ] || { echo "not installed: ${queue[0]}" >&2; return 1; }
    queue=("${queue[@]:1}")
    [ -n "${needed[$package]:-}" ] && continue
    needed[$package]=1
    while read -r dependency; do
      found=
      for alternative in ${dependency//|/ }; do
        [ -n "$(installed "$alternative")" ] && { queue+=("$alternative") found=1; break; }
      done
      [ -n "$found" ] || { echo "not installed: $dependency" >&2; return 1; }
    done < <(dpkg-query -W -f='${Pre-Depends}, ${Depends}\n' "$package" |
      sed -E 's/\([^)]*\)//g; s/:any//g' | tr ',' '\n' | grep -v '^ *$')
  done
  echo "${!needed[@]}"
}
# Fills FOLDER with the named packages and those they need: their files,
# copied from this machine, and their records in dpkg's database.
bare_root() {
  local root=$1 packages package
  shift
  packages=$(dpkg_closure "$@") || return 1
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  for package in $packages; do
    dpkg-query -s "$package" && echo
    dpkg-query -L "$package" >"$root/var/lib/dpkg/info/$package.list"
  done >"$root/var/lib/dpkg/status"
  # shellcheck disable=SC2086 # one package name to a word
  dpkg-query -L $packages | sort -u | while read -r path; do
    [ -d "$path" ] || printf '%s\n' "${path#/}"
  done | tar -C / -cf - --no-recursion --files-from=- | tar -C "$root" -xf -
}
