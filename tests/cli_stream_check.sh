#!/usr/bin/env bash
# dblist-cli with standard input as its source, and conversions that fail or
# are stopped part-way: no listing may be left behind.
# Usage: cli_stream_check.sh DBLIST-CLI
set -uo pipefail
cli=$(realpath "$1")
work=$(mktemp -d)
mounted=
cleanup() {
  [ -n "$mounted" ] && umount "$mounted"
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/check.sh"
export SOURCE_DATE_EPOCH=1781512181
cd "$work" || exit 1

# The listing of a file, with the header's name as standard input gets it.
as_stdin() { "$cli" "$@" | sed '1s/^;;Source File: [^ ]* /;;Source File: stdin /'; }
same() { cmp -s "$1" "$2"; }

for size in 0 1 4001 600001; do
  head -c "$size" /dev/urandom >"src$size"
  as_stdin "src$size" >expected
  cat "src$size" | "$cli" - >piped
  check "a pipe of $size bytes lists as the file does" same piped expected
  "$cli" - redirected.asm <"src$size"
  check "a file of $size bytes on standard input lists as the file does" same redirected.asm expected
done
as_stdin -n data -s 0x3 -l 4000 src4001 >expected
cat src4001 | "$cli" -n data -s 0x3 -l 4000 - piped.asm
check "a named slice of a pipe" same piped.asm expected

check "--info counts a pipe" test "$(cat src4001 | "$cli" --info -s 1 -)" = \
  "$(printf 'name: stdin\nsize: 4000\nestimate: 21600')"

# Constant memory: far more input than the address space allowed.
# (ldd's whole output is read first: grep -q would stop reading early, and
# under pipefail ldd's broken pipe would then count as no match.)
if [[ $(ldd "$cli" 2>/dev/null) =~ lib(a|t)san ]]; then
  echo "SKIPPED: constant memory: a sanitizer build reserves more address space than it uses"
else
  header=$("$cli" - </dev/null | wc -c)
  count=$( (ulimit -v 100000 && head -c 100M /dev/zero | "$cli" - | wc -c))
  check "100 MiB stream in a 100 MB address space ($count bytes of listing)" \
    test "$count" = "$((header + 104857600 / 10 * 54))"
fi

# Standard input that is the listing itself is refused and left as it was.
# Files are held to 1 MiB: taken, it would list its own listing without end.
cp src4001 keep.asm
(ulimit -f 1024 && "$cli" - keep.asm <keep.asm 2>err)
check "standard input as the listing is refused" test $? = 1
check "... saying so" grep -q "keep.asm: Source and listing are the same file." err
check "... and kept" same keep.asm src4001
(ulimit -f 1024 && "$cli" - >>keep.asm <keep.asm 2>/dev/null)
check "standard input appended to itself is refused" test $? = 1
check "... and kept" same keep.asm src4001

# A listing that outgrows the file size limit is removed, exit 1.
head -c 100000 /dev/urandom >big.bin
(trap '' XFSZ && ulimit -f 64 && "$cli" big.bin limited.asm 2>err)
check "ulimit -f: exit 1" test $? = 1
check "ulimit -f: the listing named" grep -q "limited.asm: " err
check "ulimit -f: no listing left" test ! -e limited.asm

# A listing that fills its disk is removed, exit 1.
mkdir small
if mount -t tmpfs -o size=256k tmpfs small 2>mount.err; then
  mounted=$work/small
  "$cli" big.bin small/full.asm 2>err
  check "full disk: exit 1" test $? = 1
  check "full disk: Disk full" grep -q "small/full.asm: Disk full" err
  check "full disk: no listing left" test ! -e small/full.asm
  umount small && mounted=
else
  echo "SKIPPED: full disk: cannot mount a tmpfs here ($(cat mount.err))"
fi

# SIGTERM and SIGINT part-way: the conversion stops after its read, removes
# the listing and exits as a signal would. Job control keeps SIGINT from
# being ignored in the background job.
set -m
for signal in TERM:143 INT:130; do
  { head -c 300000 /dev/urandom; sleep 2; } | "$cli" - stopped.asm 2>err &
  pid=$!
  for _ in $(seq 100); do [ -s stopped.asm ] && break; sleep 0.05; done
  check "SIG${signal%:*}: the listing was being written" test -s stopped.asm
  kill -"${signal%:*}" "$pid"
  wait "$pid"
  check "SIG${signal%:*}: exit ${signal#*:}" test $? = "${signal#*:}"
  check "SIG${signal%:*}: no listing left" test ! -e stopped.asm
  check "SIG${signal%:*}: nothing said" test ! -s err
done
set +m

report cli_stream_check
