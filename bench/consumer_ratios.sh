#!/usr/bin/env bash
# How fast each format's consumer reads the text of two builds of
# dblist-cli: NASM and YASM (-f nasm), llvm-ml (-f masm), GNU as (-f gas),
# GCC and Clang (-f c, the second build with --strings), each a whole
# process timed by /usr/bin/time, the two builds' runs alternating. Prints
# each consumer's median seconds and peak memory for both, and the minimum
# and median of the round-by-round ratios of the first build's time over the
# second's.
#   bench/consumer_ratios.sh OLD-CLI NEW-CLI [SOURCE] [ROUNDS]
# SOURCE defaults to 16 MiB of random bytes, ROUNDS to 5.
set -euo pipefail
old=$(realpath "$1") new=$(realpath "$2") rounds=${4:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source=${3:-$work/source.bin}
[ -n "${3:-}" ] || head -c 16777216 /dev/urandom >"$source"
source=$(realpath "$source")
cd "$work"
for build in old new; do
  cli=${!build}
  for format in nasm masm gas; do "$cli" -f "$format" -n data "$source" "$build.$format.asm"; done
  strings=()
  [ "$build" = new ] && strings=(--strings)
  "$cli" -f c "${strings[@]}" -n data "$source" "$build.c"
done
timed() { /usr/bin/time -f '%e %M' "$@" 2>&1 >/dev/null | tail -1; }
for ((round = 0; round < rounds; ++round)); do
  for build in old new; do
    echo "nasm $build $(timed nasm -f elf64 -o "$build.nasm.o" "$build.nasm.asm")"
    echo "yasm $build $(timed yasm -f elf64 -o "$build.yasm.o" "$build.nasm.asm")"
    echo "llvm-ml $build $(timed llvm-ml-14 -m64 /c /Fo "$build.masm.o" "$build.masm.asm")"
    echo "as $build $(timed as -o "$build.gas.o" "$build.gas.asm")"
    echo "gcc $build $(timed gcc -c -O2 -o "$build.gcc.o" "$build.c")"
    echo "clang $build $(timed clang-14 -c -O2 -o "$build.clang.o" "$build.c")"
  done
done | awk '
  { seconds[$1, $2, ++runs[$1, $2]] = $3; if ($4 > memory[$1, $2]) memory[$1, $2] = $4 }
  !($1 in seen) { seen[$1] = 1; order[++tools] = $1 }
  function median(values, n,   i, j, v) {
    for (i = 2; i <= n; i++) {
      v = values[i]
      for (j = i - 1; j >= 1 && values[j] > v; j--) values[j + 1] = values[j]
      values[j + 1] = v
    }
    return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
  }
  END {
    printf "%-8s %16s %16s %13s\n", "consumer", "old s / MiB", "new s / MiB", "ratio min med"
    for (t = 1; t <= tools; t++) {
      tool = order[t]; n = runs[tool, "old"]
      for (k = 1; k <= n; k++) { o[k] = seconds[tool, "old", k]; w[k] = seconds[tool, "new", k]; r[k] = o[k] / w[k] }
      low = r[1]; for (k = 2; k <= n; k++) if (r[k] < low) low = r[k]
      printf "%-8s %7.2f / %6.0f %7.2f / %6.0f %6.2f %6.2f\n", tool, median(o, n),
             memory[tool, "old"] / 1024, median(w, n), memory[tool, "new"] / 1024, low, median(r, n)
    }
  }'
