#!/usr/bin/env bash
# Each format's lines against the DB listing's, from dblist_formatter_bench:
# the input throughput of every format, columns and kernel over that of the
# db lines at the same columns and over FormatDbBlock's (the listing's own
# formatter, ten columns), each with the same kernel. Each comparison is a
# run of its own of those three benchmarks in rounds, in a new random order
# each round; the ratios are taken round by round and printed as their
# minimum and median. Target: at least 0.5.
#   bench/line_formatter_ratios.sh [path of dblist_formatter_bench]
# DBLIST_BENCH_ROUNDS sets the rounds (9), DBLIST_BENCH_KERNELS the kernels
# measured, as a regular expression (all).
set -euo pipefail
BENCH=${1:-$(dirname "$0")/../build/bin/dblist_formatter_bench}
ROUNDS=${DBLIST_BENCH_ROUNDS:-9}
KERNELS=${DBLIST_BENCH_KERNELS:-.*}

printf '%-11s %-7s %7s   %-11s   %-11s\n' kernel format columns "over db" "over FormatDbBlock" \
  "" "" "" "min   med" "min   med"
"$BENCH" --benchmark_list_tests --benchmark_filter="^FormatLines/.*/($KERNELS)\$" |
  grep -v /FormatDbBlock/ | while IFS=/ read -r _ FORMAT COLUMNS KERNEL; do
  "$BENCH" --benchmark_filter="^FormatLines/($FORMAT/$COLUMNS|db/$COLUMNS|FormatDbBlock/10)/$KERNEL\$" \
    --benchmark_repetitions="$ROUNDS" --benchmark_enable_random_interleaving=true \
    --benchmark_min_time=0.02 --benchmark_format=csv 2>/dev/null |
    awk -F, -v format="$FORMAT" -v columns="$COLUMNS" -v kernel="$KERNEL" '
      function sorted_list(values, n,   i, j, v) {
        for (i = 2; i <= n; i++) {
          v = values[i]
          for (j = i - 1; j >= 1 && values[j] > v; j--) values[j + 1] = values[j]
          values[j + 1] = v
        }
      }
      # The minimum and median of the round-by-round ratios of a over b.
      function ratios(a, b,   k, n, r) {
        n = rounds[a] < rounds[b] ? rounds[a] : rounds[b]
        for (k = 1; k <= n; k++) r[k] = rate[a, k] / rate[b, k]
        sorted_list(r, n)
        return sprintf("%5.2f %5.2f", r[1], n % 2 ? r[(n + 1) / 2] : (r[n / 2] + r[n / 2 + 1]) / 2)
      }
      NR > 1 && $1 !~ /_(mean|median|stddev|cv)"$/ {
        split($1, part, "/")
        rate[part[2], ++rounds[part[2]]] = $6
      }
      END {
        printf "%-11s %-7s %7s   %s   %s\n", kernel, format, columns,
               ratios(format, "db"), ratios(format, "FormatDbBlock")
      }'
done
