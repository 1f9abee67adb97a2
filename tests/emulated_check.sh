#!/usr/bin/env bash
# A Linux dblist-cli built for another processor, run under its emulator,
# against the host's: for the same sources and arguments both write the same
# listings and print the same answers, byte for byte, and exit alike.
# Usage: emulated_check.sh EMULATOR CLI HOST-CLI
set -uo pipefail
emulator=$1 cli=$2 hostcli=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/check.sh"

# Runs both with the arguments given; each one's output, errors and exit code
# land in its own files.
run_both() {
  "$emulator" "$cli" "$@" >"$work/out.emulated" 2>"$work/err.emulated"
  echo $? >"$work/code.emulated"
  "$hostcli" "$@" >"$work/out.host" 2>"$work/err.host"
  echo $? >"$work/code.host"
}
same() { # a description; compares what both runs left
  local kind
  for kind in out err code; do
    check "$1: same $kind" cmp -s "$work/$kind.emulated" "$work/$kind.host"
  done
}

export LC_ALL=C
# 2026, then one second past the last of signed 32-bit time.
for epoch in 1781512181 2147483648; do
  export SOURCE_DATE_EPOCH=$epoch
  for size in 0 1 10 11 4000 4001 65537 300007; do
    head -c "$size" /dev/urandom >"$work/s.bin"
    "$emulator" "$cli" "$work/s.bin" "$work/emulated.asm"
    "$hostcli" "$work/s.bin" "$work/host.asm"
    check "$size bytes, epoch $epoch: same listing file" cmp -s "$work/emulated.asm" "$work/host.asm"
    run_both "$work/s.bin"
    same "$size bytes, epoch $epoch, to standard output"
    check "$size bytes: a listing at all" test -s "$work/out.host"
  done
done
check "a date past 2038 in the header" \
  grep -q '^;;Source File: s.bin Generate Date: 01/19/38 03:14:08' "$work/host.asm"

# Past 4 GiB: the size and estimate read through the file layer.
truncate -s 5G "$work/big.bin"
run_both --info "$work/big.bin"
same "--info on 5 GiB"
check "--info on 5 GiB: the size" grep -qx 'size: 5368709120' "$work/out.emulated"

# Failures and wrong arguments: the same message and exit code.
run_both "$work/none.bin" "$work/out.asm"
same "missing source"
run_both "$work/s.bin" /dev/full
same "full device"
run_both --bogus
same "unknown option"

report "emulated check"
