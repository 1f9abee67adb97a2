#!/usr/bin/env bash
# -f ca65, -f z80asm and the spellings of -f lines through the assemblers
# they are written for: ca65 and ld65, z80asm, sdasz80 and sdas8051 with sdld, avra,
# gpasm, dasm, xa and fasm. Each assembles its listing to a flat binary, whose
# bytes must be the source's, for sizes 0, 1, odd, 256 (every byte value)
# and a few KiB; ca65's and z80asm's labels give the length. Then -r reads
# each spelling back, past 64 KiB too. A tool that is not installed is
# skipped and said so.
# Usage: spelling_toolchain_check.sh DBLIST-CLI
set -uo pipefail
cli=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/check.sh"
export SOURCE_DATE_EPOCH=1781512181 LC_ALL=C
cd "$work" || exit 1

have() { command -v "$1" >/dev/null 2>&1; }
skipped() { echo "SKIPPED: $1 ($2 is not installed)"; }
# What a step printed, shown when it fails.
quiet() { # a log file, then the command
  local log=$1
  shift
  "$@" >"$log" 2>&1 || { cat "$log"; return 1; }
}

# Every byte value in order, then random bytes: src<size>.bin.
for value in $(seq 0 255); do printf "\\$(printf %03o "$value")"; done >all.bin
make_source() { # size
  { head -c "$(($1 < 256 ? $1 : 256))" all.bin
    [ "$1" -gt 256 ] && head -c "$(($1 - 256))" /dev/urandom; } >"src$1.bin"
}
sizes=(0 1 7 256 4099)
for size in "${sizes[@]}" 70001; do make_source "$size"; done

# The binary holds the source's bytes; padded, for a processor that stores
# words, to an even count with one zero.
same_bytes() { # binary, source
  cmp -s "$1" "$2"
}
same_padded() { # binary, source
  local size
  size=$(stat -c %s "$2")
  [ "$(stat -c %s "$1")" -eq $(((size + 1) / 2 * 2)) ] && cmp -s -n "$size" "$1" "$2" &&
    { [ $((size % 2)) -eq 0 ] || [ "$(tail -c 1 "$1" | od -An -tx1 | tr -d ' ')" = 00 ]; }
}

# Intel hex to a binary: a hex without data (an empty source's) is none.
hex_to_binary() { # hex, binary
  if grep -q '^:[0-9A-Fa-f]\{6\}00' "$1"; then
    objcopy -I ihex -O binary "$1" "$2"
  else
    : >"$2"
  fi
}

# A spelling's listing of src<size>.bin in listing, named data, with what
# the last assembly left removed, so that nothing stale is compared.
spell() { # size, listing, options...
  local size=$1 listing=$2
  shift 2
  rm -f ./*.o ./*.rel ./*.ihx ./*.hex ./*.lbl labels ca.bin z.bin zn.bin sd.bin av.bin ae.bin g.bin \
    d.bin x.bin back.bin db.bin lines.bin
  "$cli" -n data "$@" "src$size.bin" "$listing"
}

# ca65: the named format, linked flat by ld65, and its labels' values.
ends_after() { # ld65's label file, size: data_end is size past data
  local start end
  start=$(awk '$3 == ".data" { print $2 }' "$1")
  end=$(awk '$3 == ".data_end" { print $2 }' "$1")
  [ -n "$start" ] && [ -n "$end" ] && [ $((16#$end - 16#$start)) -eq "$2" ]
}
if have ca65 && have ld65; then
  for size in "${sizes[@]}"; do
    check "ca65 $size bytes" quiet log spell "$size" ca.s -f ca65
    check "ca65 assembles $size bytes" quiet log ca65 ca.s -o ca.o
    check "ld65 links $size bytes" quiet log ld65 -t none -Ln ca.lbl -o ca.bin ca.o
    check "ca65 $size bytes exact" same_bytes ca.bin "src$size.bin"
    check "ca65 data_len is $size" grep -qx "al $(printf %06X "$size") .data_len" ca.lbl
    check "ca65 data_end is $size past data" ends_after ca.lbl "$size"
  done
  check "ca65 at 256 columns" quiet log "$cli" -n data -f ca65 -c 256 src4099.bin wide.s
  check "ca65 reads 256 columns" quiet log ca65 wide.s -o wide.o
  check "ld65 links 256 columns" quiet log ld65 -t none -o wide.bin wide.o
  check "ca65 at 256 columns exact" same_bytes wide.bin src4099.bin
  # The names ca65 keeps for itself are refused up front.
  check "-n a refused for ca65" \
    bash -c '! "$1" -f ca65 -n a src1.bin a.s 2>err && grep -q "word of ca65" err' _ "$cli"
else
  skipped ca65 cc65
fi

# z80asm: the named format, and defb lines of -f lines, each a label and an
# EQU, which its label file shows.
if have z80asm; then
  for size in "${sizes[@]}"; do
    check "-f z80asm $size bytes" quiet log spell "$size" zn.asm -f z80asm
    printf '\tinclude "zn.asm"\n\tdefw data_len\n' >zmain.asm
    check "z80asm assembles -f z80asm's $size bytes" quiet labels z80asm -L -o zn.bin zmain.asm
    check "-f z80asm $size bytes exact, then the length" \
      cmp -s <(head -c "$size" zn.bin) "src$size.bin"
    check "-f z80asm data_len is $size" test \
      "$(tail -c 2 zn.bin | od -An -tu2 | tr -d ' ')" = "$size"
    check "-f z80asm labels data_len $size" \
      grep -qx "data_len:.equ \$$(printf %04x "$size")" labels
    check "-f z80asm labels data_end $size" \
      grep -qx "data_end:.equ \$$(printf %04x "$size")" labels
  done
else
  skipped z80asm z80asm
fi
z80=(-f lines --line-start 'defb ' --byte '0x%02x' --before '{name}:\n'
  --after '{name}_len: equ {len}\n')
if have z80asm; then
  for size in "${sizes[@]}"; do
    check "z80asm $size bytes" quiet log spell "$size" z.asm "${z80[@]}"
    check "z80asm assembles $size bytes" quiet labels z80asm -L -o z.bin z.asm
    [ "$size" -eq 0 ] && [ ! -e z.bin ] && : >z.bin
    check "z80asm $size bytes exact" same_bytes z.bin "src$size.bin"
    check "z80asm data_len is $size" \
      grep -qx "data_len:.equ \$$(printf %04x "$size")" labels
  done
else
  skipped z80asm z80asm
fi

# sdas (sdcc): .db lines in an absolute area, linked to Intel hex by sdld.
sdas=(-f lines --line-start '\t.db ' --byte '0x%02X'
  --before '\t.area DATA (ABS)\n\t.org 0\n{name}::\n' --after '{name}_len == {len}\n')
if have sdasz80 && have sdas8051 && have sdld && have objcopy; then
  for assembler in sdasz80 sdas8051; do
    for size in "${sizes[@]}"; do
      check "$assembler $size bytes" quiet log spell "$size" sd.s "${sdas[@]}"
      check "$assembler assembles $size bytes" quiet log "$assembler" -o sd.rel sd.s
      check "sdld links $size bytes" quiet log sdld -n -i sd.ihx sd.rel
      check "$assembler hex to binary" quiet log hex_to_binary sd.ihx sd.bin
      check "$assembler $size bytes exact" same_bytes sd.bin "src$size.bin"
    done
  done
else
  skipped sdas sdcc
fi

# avra: .db in program memory, which stores words: a line of an odd count
# gets a zero after it, so the columns are even (16) and only an odd
# source's last byte is padded. EEPROM (.eseg) stores bytes, at any columns.
avra_code=(-f lines --line-start '.db ' --byte '0x%02X' --before '.cseg\n.org 0\n{name}:\n'
  --after '.equ {name}_len = {len}\n')
avra_eeprom=(-f lines --line-start '.db ' --byte '$%02X' --before '.eseg\n.org 0\n{name}:\n'
  --after '.equ {name}_len = {len}\n')
if have avra && have objcopy; then
  for size in "${sizes[@]}"; do
    check "avra $size bytes" quiet log spell "$size" av.asm "${avra_code[@]}"
    check "avra assembles $size bytes" quiet log avra -o av.hex av.asm
    check "avra hex to binary" quiet log hex_to_binary av.hex av.bin
    check "avra $size bytes exact, padded to words" same_padded av.bin "src$size.bin"
    check "avra EEPROM $size bytes" quiet log spell "$size" ae.asm -c 7 "${avra_eeprom[@]}"
    check "avra assembles EEPROM $size bytes" quiet log avra -o ae.hex ae.asm
    check "avra EEPROM hex to binary" quiet log hex_to_binary ae.eep.hex ae.bin
    check "avra EEPROM $size bytes exact" same_bytes ae.bin "src$size.bin"
  done
else
  skipped avra avra
fi

# gpasm (gputils): db on the PIC18, whose program memory is bytes stored
# in words, padded as avra's; gpdasm reads the hex back as instructions.
gpasm=(-f lines --line-start '\tdb ' --byte '0x%02X'
  --before '\tprocessor 18f452\n\torg 0\n{name}\n' --after '{name}_len equ {len}\n\tend\n')
if have gpasm && have objcopy; then
  for size in "${sizes[@]}"; do
    check "gpasm $size bytes" quiet log spell "$size" g.asm "${gpasm[@]}"
    check "gpasm assembles $size bytes" quiet log gpasm -o g.hex g.asm
    check "gpasm hex to binary" quiet log hex_to_binary g.hex g.bin
    check "gpasm $size bytes exact, padded to words" same_padded g.bin "src$size.bin"
  done
  check "gpdasm reads the hex" quiet log gpdasm -p18f452 g.hex
else
  skipped gpasm gputils
fi

# dasm: .byte lines, raw output (-f3).
dasm_lines=(-f lines --line-start '\t.byte ' --byte '$%02X'
  --before '\tprocessor 6502\n\torg 0\n{name}\n' --after '{name}_len equ {len}\n')
if have dasm; then
  for size in "${sizes[@]}"; do
    check "dasm $size bytes" quiet log spell "$size" d.asm "${dasm_lines[@]}"
    check "dasm assembles $size bytes" quiet log dasm d.asm -f3 -od.bin
    check "dasm $size bytes exact" same_bytes d.bin "src$size.bin"
  done
else
  skipped dasm dasm
fi

# xa (xa65): .byt lines in decimal, a plain binary.
xa_lines=(-f lines --line-start '\t.byt ' --byte '%d' --before '\t*=0\n{name}\n'
  --after '{name}_len = {len}\n')
if have xa; then
  for size in "${sizes[@]}"; do
    check "xa $size bytes" quiet log spell "$size" x.s "${xa_lines[@]}"
    check "xa assembles $size bytes" quiet log xa -o x.bin x.s
    [ "$size" -eq 0 ] && [ ! -e x.bin ] && : >x.bin
    check "xa $size bytes exact" same_bytes x.bin "src$size.bin"
  done
else
  skipped xa xa65
fi

# FASM: the DB listing after the code that uses its length, whose EQU is
# FASM's text replacement and so must come first; a spelling with '=' may
# come after. The length is the binary's first four bytes. "data" is a word
# of FASM's own: the data is "logo".
fasm_lines=(-f lines --line-start 'db ' --byte '%03Xh' --before '{name}:\n'
  --after '{name}_len = {len}\n')
if have fasm; then
  for size in "${sizes[@]}"; do
    check "fasm DB listing $size bytes" quiet log spell "$size" data.inc -n logo
    printf 'format binary\ninclude "data.inc"\ndd logo_len\n' >db.asm
    check "fasm assembles the DB listing of $size bytes" quiet log fasm db.asm db.bin
    check "fasm DB listing $size bytes exact" cmp -s -n "$size" db.bin "src$size.bin"
    printf 'format binary\ndd logo_len\ninclude "data.inc"\n' >early.asm
    check "fasm refuses the DB listing's logo_len before its EQU" \
      bash -c '! fasm early.asm early.bin >early.log 2>&1 && grep -q "undefined symbol" early.log'
    check "fasm spelling $size bytes" quiet log spell "$size" data.inc -n logo "${fasm_lines[@]}"
    printf 'format binary\ndd logo_len\ninclude "data.inc"\n' >lines.asm
    check "fasm takes logo_len = before it" quiet log fasm lines.asm lines.bin
    check "fasm spelling $size bytes exact" cmp -s <(tail -c +5 lines.bin) "src$size.bin"
    check "fasm spelling logo_len is $size" \
      test "$(od -An -tu4 -N4 lines.bin | tr -d ' ')" = "$size"
  done
else
  skipped fasm fasm
fi

# Every spelling read back by -r with the same options, which need no tool.
for spelling in z80 sdas avra_code avra_eeprom gpasm dasm_lines xa_lines fasm_lines; do
  declare -n options=$spelling
  for size in 0 1 7 4099 70001; do
    check "$spelling $size bytes listed" quiet log spell "$size" back.txt "${options[@]}"
    check "$spelling $size bytes read back" quiet log "$cli" -r "${options[@]}" back.txt back.bin
    check "$spelling $size bytes back exact" same_bytes back.bin "src$size.bin"
  done
  unset -n options
done

report spelling_toolchain_check
