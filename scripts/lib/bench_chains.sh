# The whole way from a file into a program, for scripts/bench: each way is
# dblist-cli (or a peer) and then the tool that makes an object of its
# output, timed and measured together as one process tree. Sourced by
# scripts/bench after its compare() and prepare(), with CLI, WORK and PAIRS
# set.
#
# For each size in DBLIST_BENCH_CHAIN_MIB (1 16 64), every way runs
# DBLIST_BENCH_CHAIN_RUNS times (3), the ways in turns, each after prepare;
# the table gives the median seconds and the largest peak memory of the
# tree. Compilers reading C arrays need gigabytes: those ways run only up to
# DBLIST_BENCH_CHAIN_HEAVY_MIB (16). Then, at the middle size, the ratios
# with targets:
#   an object by dblist-cli within the time of 'objcopy -I binary' followed
#   by a sync of its output (dblist-cli syncs before it renames), in at most
#   8 MiB;
#   each module with its assembler in at most a third of the time the same
#   assembler takes on the bytes spelled one number each, as data lines
#   have been written (made here from the DB listing, and timed alone);
#   C string pieces with gcc and with clang in at most a third of the time
#   of the xxd -i layout.

CHAIN_SIZES=${DBLIST_BENCH_CHAIN_MIB:-1 16 64}
CHAIN_RUNS=${DBLIST_BENCH_CHAIN_RUNS:-3}
HEAVY_MIB=${DBLIST_BENCH_CHAIN_HEAVY_MIB:-16}
LLVM_ML=$(command -v llvm-ml || command -v llvm-ml-14)
CHAIN_SOURCE=$WORK/chain.bin
CHAIN_OBJECT=$WORK/chain.o
CHAIN_TEXT=$WORK/chain.asm  # llvm-ml takes a name without .asm for an option
CHAIN_SPELLED=$WORK/chain-spelled

# The C layout of string pieces, where this build has it.
C_STRINGS=()
if "$CLI" --help 2>&1 | grep -q -- '--strings'; then C_STRINGS=(--strings); fi

# Each way: a name and the shell text it runs, in $S (source), $O (object)
# and $T (the text between the two steps).
CHAIN_WAYS=(
  "dblist object|\"$CLI\" -f object \"\$S\" \"\$O\""
  "objcopy -I binary, sync|objcopy -I binary -O elf64-x86-64 -B i386:x86-64 \"\$S\" \"\$O\" && sync \"\$O\""
  "ld -r -b binary, sync|ld -r -b binary -o \"\$O\" \"\$S\" && sync \"\$O\""
  "GNU as .incbin|printf '.section .rodata\\n.incbin \"%s\"\\n' \"\$S\" | as -o \"\$O\""
  "-f nasm, nasm|\"$CLI\" -f nasm \"\$S\" \"\$T\" && nasm -f elf64 -o \"\$O\" \"\$T\""
  "-f nasm, yasm|\"$CLI\" -f nasm \"\$S\" \"\$T\" && yasm -f elf64 -o \"\$O\" \"\$T\""
  "-f masm, llvm-ml|\"$CLI\" -f masm \"\$S\" \"\$T\" && \"$LLVM_ML\" -m64 /c /Fo \"\$O\" -- \"\$T\""
  "-f gas, as|\"$CLI\" -f gas \"\$S\" \"\$T\" && as -o \"\$O\" \"\$T\""
)
if [ ${#C_STRINGS[@]} -gt 0 ]; then
  CHAIN_WAYS+=(
    "-f c ${C_STRINGS[*]}, gcc|\"$CLI\" -f c ${C_STRINGS[*]} \"\$S\" \"\$T.c\" && gcc -c -O2 -o \"\$O\" \"\$T.c\""
    "-f c ${C_STRINGS[*]}, clang|\"$CLI\" -f c ${C_STRINGS[*]} \"\$S\" \"\$T.c\" && clang -c -O2 -o \"\$O\" \"\$T.c\""
  )
fi
# Compilers reading one number a byte take gigabytes: HEAVY_MIB at most.
HEAVY_WAYS=(
  "-f c, gcc|\"$CLI\" -f c \"\$S\" \"\$T.c\" && gcc -c -O2 -o \"\$O\" \"\$T.c\""
  "-f c, clang|\"$CLI\" -f c \"\$S\" \"\$T.c\" && clang -c -O2 -o \"\$O\" \"\$T.c\""
  "xxd -i, gcc|xxd -i \"\$S\" >\"\$T.c\" && gcc -c -O2 -o \"\$O\" \"\$T.c\""
)

# Runs a way's shell text once: prints its seconds and the peak KiB of its
# process tree. Its output is discarded; a way that fails stops the bench.
run_way() {
  local text=$1 start end
  start=$(date +%s%N)
  S=$CHAIN_SOURCE O=$CHAIN_OBJECT T=$CHAIN_TEXT /usr/bin/time -f '%M' -o "$WORK/peak" \
    bash -c "$text" >/dev/null 2>"$WORK/way.log" || { cat "$WORK/way.log" >&2; return 1; }
  end=$(date +%s%N)
  rm -f "$CHAIN_OBJECT" "$CHAIN_TEXT" "$CHAIN_TEXT.c"
  awk -v ns=$((end - start)) -v kib="$(tail -n1 "$WORK/peak")" \
    'BEGIN { printf "%.6f %d", ns / 1e9, kib }'
}

# The bytes spelled one number each, as data lines have been written, for
# the assemblers' yardstick: made once per size, outside the timing.
spell_bytes() {
  local listing=$WORK/chain.lst
  "$CLI" -c 16 "$CHAIN_SOURCE" "$listing"
  tail -n +3 "$listing" | tr -d '\r' >"$WORK/lines"
  { printf 'CONST SEGMENT ALIGN(16)\n'; cat "$WORK/lines"; printf '\nCONST ENDS\nEND\n'; } \
    >"$CHAIN_SPELLED-masm.asm"
  sed -e 's/\b0\([0-9A-F][0-9A-F]\)h/0x\1/g' "$WORK/lines" >"$WORK/hex"
  { printf 'section .rodata\n'; sed 's/^DB /db /' "$WORK/hex"; } >"$CHAIN_SPELLED.nasm"
  { printf '.section .rodata\n'; sed 's/^DB /.byte /' "$WORK/hex"; echo; } >"$CHAIN_SPELLED.gas"
  rm -f "$listing" "$WORK/lines" "$WORK/hex"
}

# Assemblers on the spelled bytes, timed alone: the yardsticks.
spelled_nasm() { seconds nasm -f elf64 -o "$CHAIN_OBJECT" "$CHAIN_SPELLED.nasm"; }
spelled_yasm() { seconds yasm -f elf64 -o "$CHAIN_OBJECT" "$CHAIN_SPELLED.nasm"; }
spelled_masm() { seconds "$LLVM_ML" -m64 /c /Fo "$CHAIN_OBJECT" -- "$CHAIN_SPELLED-masm.asm"; }
spelled_gas() { seconds as -o "$CHAIN_OBJECT" "$CHAIN_SPELLED.gas"; }
# The ways with targets, as compare() takes them.
way_seconds() { local out; out=$(run_way "$1"); printf '%s' "${out%% *}"; }
way_named() {
  local entry
  for entry in "${CHAIN_WAYS[@]}" "${HEAVY_WAYS[@]}"; do
    [ "${entry%%|*}" != "$1" ] || { way_seconds "${entry#*|}"; return; }
  done
}
chain_object() { way_named "dblist object"; }
chain_objcopy() { way_named "objcopy -I binary, sync"; }
chain_nasm() { way_named "-f nasm, nasm"; }
chain_yasm() { way_named "-f nasm, yasm"; }
chain_masm() { way_named "-f masm, llvm-ml"; }
chain_gas() { way_named "-f gas, as"; }
chain_c_strings() { way_named "-f c ${C_STRINGS[*]}, $1"; }
chain_c_array() { way_named "-f c, $1"; }

chains_table() {
  local mib=$1 ways=("${CHAIN_WAYS[@]}") run entry i out s k
  [ "$mib" -gt "$HEAVY_MIB" ] || ways+=("${HEAVY_WAYS[@]}")
  declare -A seconds_of=() peak_of=()
  for run in $(seq "$CHAIN_RUNS"); do
    for i in "${!ways[@]}"; do
      # The ways in turns, starting one further on each run.
      entry=${ways[$(((i + run) % ${#ways[@]}))]}
      prepare
      out=$(run_way "${entry#*|}") || exit 1
      read -r s k <<<"$out"
      seconds_of[${entry%%|*}]+="$s "
      [ "${peak_of[${entry%%|*}]:-0}" -ge "$k" ] || peak_of[${entry%%|*}]=$k
    done
  done
  printf '\n%d MiB, %d runs each: median seconds, largest peak memory\n' "$mib" "$CHAIN_RUNS"
  for entry in "${ways[@]}"; do
    printf '%s\n' ${seconds_of[${entry%%|*}]} | sort -g | awk -v name="${entry%%|*}" \
      -v kib="${peak_of[${entry%%|*}]}" '{ t[NR] = $1 }
      END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
            printf "  %-32s %9.3f s %10.1f MiB\n", name, m, kib / 1024 }'
  done | tee -a "$WORK/chains"
}

chains_run() {
  local mib middle
  : >"$WORK/chains"
  for mib in $CHAIN_SIZES; do
    head -c "${mib}M" /dev/urandom >"$CHAIN_SOURCE"
    chains_table "$mib"
  done
  # The targets, at the middle size.
  read -r -a sizes <<<"$CHAIN_SIZES"
  middle=${sizes[$((${#sizes[@]} / 2))]}
  head -c "${middle}M" /dev/urandom >"$CHAIN_SOURCE"
  echo
  echo "The targets, on $middle MiB"
  compare "object, time over objcopy's and a sync" '<=' 1 chain_object chain_objcopy
  local kib
  kib=$(run_way "\"$CLI\" -f object \"\$S\" \"\$O\"")
  kib=${kib##* }
  awk -v k="$kib" 'BEGIN { printf "%-44s %.1f MiB  target <= 8 MiB: %s\n",
    "peak memory, -f object to a file", k / 1024, k <= 8192 ? "meets" : "MISSES" }' \
    >>"$WORK/results"
  tail -n1 "$WORK/results"
  spell_bytes
  compare "-f nasm and nasm, over spelled bytes" '<=' 0.334 chain_nasm spelled_nasm
  compare "-f nasm and yasm, over spelled bytes" '<=' 0.334 chain_yasm spelled_yasm
  compare "-f masm and llvm-ml, over spelled bytes" '<=' 0.334 chain_masm spelled_masm
  compare "-f gas and as, over spelled bytes" '<=' 0.5 chain_gas spelled_gas
  if [ ${#C_STRINGS[@]} -gt 0 ] && [ "$middle" -le "$HEAVY_MIB" ]; then
    compare "C strings and gcc, over the array's" '<=' 0.334 "chain_c_strings gcc" \
      "chain_c_array gcc"
    compare "C strings and clang, over the array's" '<=' 0.334 "chain_c_strings clang" \
      "chain_c_array clang"
  fi
  rm -f "$CHAIN_SOURCE" "$CHAIN_SPELLED"*
}
