#!/usr/bin/env bash
# The Windows dblist-cli, run under Wine, against the host's: for the same
# sources the DB lines match byte for byte and NASM assembles them back into
# the sources; the header follows the Windows locale and code page; failures
# carry the system's codes. Usage: cross_check.sh WINE-RUN WINDOWS-CLI HOST-CLI
set -uo pipefail
run=$1 wincli=$2 hostcli=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/check.sh"
windows_path() { local path=${1//\//\\}; printf 'Z:%s' "$path"; }
db_lines() { tail -c +"$(($(head -n 1 "$1" | wc -c) + 1))" "$1"; }
# Whether a message is START as it stands, then text the glob PATTERN matches.
said() {
  local message=$1 start=$2 pattern=$3
  # shellcheck disable=SC2053 # the pattern is a glob on purpose
  [[ ${message:0:${#start}} == "$start" && ${message:${#start}} == $pattern ]]
}

export SOURCE_DATE_EPOCH=1781512181 # 2026-06-15 08:29:41 UTC
for size in 0 1 10 11 4000 4001 65537 300007; do
  head -c "$size" /dev/urandom >"$work/s.bin"
  LC_ALL=en_US.UTF-8 "$run" "$wincli" "$(windows_path "$work/s.bin")" "$(windows_path "$work/win.asm")"
  "$hostcli" "$work/s.bin" "$work/host.asm"
  check "$size bytes: same DB lines" cmp -s <(db_lines "$work/win.asm") <(db_lines "$work/host.asm")
  nasm -f bin -o "$work/back.bin" "$work/win.asm"
  check "$size bytes: NASM gives the source back" cmp -s "$work/back.bin" "$work/s.bin"
  # SOURCE_DATE_EPOCH gives the same header on every system.
  check "$size bytes: the same header as the host's" \
    test "$(head -n 1 "$work/win.asm")" = "$(head -n 1 "$work/host.asm")"
done

# Without SOURCE_DATE_EPOCH the header follows the Windows locale.
LC_ALL=en_US.UTF-8 SOURCE_DATE_EPOCH= "$run" "$wincli" "$(windows_path "$work/s.bin")" \
  "$(windows_path "$work/win.asm")"
check "header in the Windows locale" grep -q -E \
  $'^;;Source File: s.bin Generate Date: [0-9]{1,2}/[0-9]{1,2}/[0-9]{4}( [0-9]{1,2}:[0-9]{2}:[0-9]{2} [AP]M)?\r$' \
  <(head -n 1 "$work/win.asm")

# A Chinese locale: the file name is written in code page 936.
printf 'AB' >"$work/名字.bin"
LC_ALL=zh_CN.UTF-8 "$run" "$wincli" "$(windows_path "$work/名字.bin")" "$(windows_path "$work/zh.asm")"
printf ';;Source File: 名字.bin Generate Date: ' | iconv -f UTF-8 -t GBK >"$work/zh.expected"
check "name in code page 936" cmp -s -n "$(stat -c %s "$work/zh.expected")" "$work/zh.asm" "$work/zh.expected"
nasm -f bin -o "$work/back.bin" "$work/zh.asm"
check "a header in code page 936 still assembles" cmp -s "$work/back.bin" "$work/名字.bin"

# Failures: the system's codes and the program's texts, exit code 1.
# A missing folder gets the system's reason in parentheses.
for missing in "$work/none.bin:File not found." "$work/no/none.bin:Invalid filename (*)."; do
  path=$(windows_path "${missing%%:*}")
  message=$("$run" "$wincli" "$path" 2>&1 >/dev/null | tr -d '\r')
  check "${missing##*:}: message" said "$message" "dblist-cli: $path: " "${missing##*:}"
done
"$run" "$wincli" "$(windows_path "$work/none.bin")" >/dev/null 2>&1
check "a failure exits with 1" test $? -eq 1

report "cross check"
