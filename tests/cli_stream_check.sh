#!/usr/bin/env bash
# dblist-cli with standard input as its source, and conversions that fail or
# are stopped part-way: the listing's name keeps what it held before.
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
# No file here needs more than 16 MiB: a case that came to list its own
# output, here or added later, stops there instead of filling the disk. The
# cases known to be at risk hold their files to less.
ulimit -f 16384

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

listed=$(cat src4001 | SOURCE_DATE_EPOCH=0 "$cli" -s 1 - | wc -c)
check "--info counts a pipe" test "$(cat src4001 | SOURCE_DATE_EPOCH=0 "$cli" --info -s 1 -)" = \
  "$(printf 'name: stdin\nsize: 4000\nestimate: 21600\nlisting: %d' "$listed")"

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

# /dev/stdout as the listing is standard output, also when it is a pipe.
"$cli" src4001 /dev/stdout | cat >through-pipe
"$cli" src4001 >expected
check "/dev/stdout as the listing, a pipe" same through-pipe expected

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

# A listing that fails part-way does not take the listing's name: a listing
# there before stays as it was, none is made where there was none, and
# nothing of the conversion's own is left beside it; exit 1.
head -c 100000 /dev/urandom >big.bin
echo "the listing of yesterday" >previous
unchanged() { # LISTING HAD-ONE: the listing's name holds what it held before
  if [ "$2" = yes ]; then same "$1" previous; else test ! -e "$1"; fi
}
no_part() { test ! -e "$1.dblist-part"; }

for had in no yes; do
  rm -f limited.asm
  [ "$had" = yes ] && cp previous limited.asm
  (trap '' XFSZ && ulimit -f 64 && "$cli" big.bin limited.asm 2>err)
  check "ulimit -f, listing before: $had: exit 1" test $? = 1
  check "ulimit -f, listing before: $had: the listing named" grep -q "limited.asm: " err
  check "ulimit -f, listing before: $had: unchanged" unchanged limited.asm "$had"
  check "ulimit -f, listing before: $had: no part left" no_part limited.asm
done

mkdir small
if mount -t tmpfs -o size=256k tmpfs small 2>mount.err; then
  mounted=$work/small
  for had in no yes; do
    rm -f small/full.asm
    [ "$had" = yes ] && cp previous small/full.asm
    "$cli" big.bin small/full.asm 2>err
    check "full disk, listing before: $had: exit 1" test $? = 1
    check "full disk, listing before: $had: Disk full" grep -q "small/full.asm: Disk full" err
    check "full disk, listing before: $had: unchanged" unchanged small/full.asm "$had"
    check "full disk, listing before: $had: no part left" no_part small/full.asm
  done
  umount small && mounted=
else
  echo "SKIPPED: full disk: cannot mount a tmpfs here ($(cat mount.err))"
fi

# SIGTERM, SIGINT and SIGHUP part-way, while the conversion waits for more
# input: it ends at once, as the signal ends a program, and the listing's
# name holds what it held before. The input comes through a FIFO, so that
# the conversion is a job of its own, which the signal ends alone; job
# control keeps SIGINT from being ignored in the background job. Each
# signal stops another format: all are replaced the same way.
mkfifo input
set -m
for had in no yes; do
  for signal in TERM:143:db INT:130:c HUP:129:nasm; do
    IFS=: read -r name status format <<<"$signal"
    rm -f stopped.asm
    [ "$had" = yes ] && cp previous stopped.asm
    (head -c 300000 /dev/urandom; exec sleep 60) >input &
    writer=$!
    "$cli" -f "$format" - stopped.asm <input 2>err &
    pid=$!
    for _ in $(seq 600); do [ -s stopped.asm.dblist-part ] && break; sleep 0.05; done
    check "SIG$name, -f $format, listing before: $had: the listing was being written" \
      test -s stopped.asm.dblist-part
    kill -"$name" "$pid"
    wait "$pid"
    check "SIG$name, listing before: $had: exit $status" test $? = "$status"
    check "SIG$name, listing before: $had: unchanged" unchanged stopped.asm "$had"
    check "SIG$name, listing before: $had: no part left" no_part stopped.asm
    check "SIG$name, listing before: $had: nothing said" test ! -s err
    kill "$writer" 2>/dev/null
    wait "$writer"
  done
done
set +m

report cli_stream_check
