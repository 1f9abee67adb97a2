# Reading listings back, for scripts/bench: for every format, -r of its
# listing into a file against writing that listing from its source into a
# file, the two in alternating pairs on the same disk, as a speed ratio
# (writing's time over reading's) with the target of at least 0.5; and
# --check of a listing, true and of another form (which reads it back),
# against writing it. Sourced by scripts/bench after its compare() and
# prepare(), with CLI, WORK, OUT and PAIRS set.
#
# DBLIST_BENCH_DECODE_MIB sets the source's size (64).

DECODE_SOURCE=$WORK/decode.bin
DECODE_LISTING=$WORK/decode.listing

# Each format: a name, the options that write it, and how its listing is
# made ("xxd" for xxd -i's own C, which -r reads as -f c writes it).
DECODE_FORMATS=(
  "db||"
  "nasm|-f nasm|"
  "masm|-f masm|"
  "gas|-f gas|"
  "c|-f c|"
  "c --strings|-f c --strings|"
  "xxd -i's C|-f c|xxd"
)

# prepare, then the listing read in again so that it is in the page cache,
# as the source is.
decode_prepare() {
  prepare
  cat "$DECODE_LISTING" >/dev/null
}
decode_write() { seconds "$CLI" $DECODE_OPTIONS "$DECODE_SOURCE" "$OUT"; }
decode_read() { seconds "$CLI" -r "$DECODE_LISTING" "$OUT"; }
decode_check_true() { seconds "$CLI" --check $DECODE_OPTIONS "$DECODE_LISTING" "$DECODE_SOURCE"; }
# Exits with 1, as it should: the form differs, so the bytes are read back.
decode_check_other() {
  seconds "$CLI" --check $DECODE_OPTIONS -c 16 "$DECODE_LISTING" "$DECODE_SOURCE" 2>/dev/null ||
    true
}

decode_run() {
  local format name how
  head -c "${DBLIST_BENCH_DECODE_MIB:-64}M" /dev/urandom >"$DECODE_SOURCE"
  for format in "${DECODE_FORMATS[@]}"; do
    IFS='|' read -r name DECODE_OPTIONS how <<<"$format"
    if [ "$how" = xxd ]; then
      xxd -i "$DECODE_SOURCE" >"$DECODE_LISTING"
    else
      "$CLI" $DECODE_OPTIONS "$DECODE_SOURCE" "$DECODE_LISTING"
    fi
    "$CLI" -r "$DECODE_LISTING" "$OUT"
    cmp -s "$OUT" "$DECODE_SOURCE" || { echo "scripts/bench: -r of $name lost bytes" >&2; exit 1; }
    PREPARE=decode_prepare compare "-r, $name, speed over writing" '>=' 0.5 decode_read \
      decode_write
  done
  # --check of the DB listing, which is what writing it costs without the
  # disk when it is true, and reading it back when its form differs.
  DECODE_OPTIONS=""
  "$CLI" "$DECODE_SOURCE" "$DECODE_LISTING"
  PREPARE=decode_prepare compare "--check db, true, speed over writing" '>=' 0.5 \
    decode_check_true decode_write
  PREPARE=decode_prepare compare "--check db, other form, speed over writing" '>=' 0.5 \
    decode_check_other decode_write
  rm -f "$DECODE_SOURCE" "$DECODE_LISTING" "$OUT"
}
