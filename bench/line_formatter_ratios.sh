#!/usr/bin/env bash
# Each format's lines against the DB listing's, from dblist_formatter_bench:
# the input throughput of every format, columns and kernel over that of the
# db lines at the same columns and over FormatDbBlock's (the listing's own
# formatter, ten columns), each with the same kernel. The benchmarks run in
# rounds, in a new random order each round; the ratios are taken round by
# round and printed as their minimum and median. Target: at least 0.5.
#   bench/line_formatter_ratios.sh [path of dblist_formatter_bench]
# DBLIST_BENCH_ROUNDS sets the rounds (9), DBLIST_BENCH_KERNELS the kernels
# measured, as a regular expression (all).
set -euo pipefail
BENCH=${1:-$(dirname "$0")/../build/bin/dblist_formatter_bench}
ROUNDS=${DBLIST_BENCH_ROUNDS:-9}
KERNELS=${DBLIST_BENCH_KERNELS:-.*}

"$BENCH" --benchmark_filter="^FormatLines/.*/($KERNELS)\$" --benchmark_repetitions="$ROUNDS" \
  --benchmark_enable_random_interleaving=true --benchmark_min_time=0.05 \
  --benchmark_format=csv 2>/dev/null |
  awk -F, '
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
      if (n == 0) return "         -"
      for (k = 1; k <= n; k++) r[k] = rate[a, k] / rate[b, k]
      sorted_list(r, n)
      return sprintf("%5.2f %5.2f", r[1], n % 2 ? r[(n + 1) / 2] : (r[n / 2] + r[n / 2 + 1]) / 2)
    }
    NR > 1 {
      name = $1; gsub(/"/, "", name)
      if (name ~ /_(mean|median|stddev|cv)$/) next
      if (!(name in rounds)) order[++names] = name
      rate[name, ++rounds[name]] = $6
    }
    END {
      printf "%-11s %-7s %7s   %-11s   %-11s\n", "kernel", "format", "columns",
             "over db", "over FormatDbBlock"
      printf "%-11s %-7s %7s   %-11s   %-11s\n", "", "", "", "min   med", "min   med"
      # In the order of the kernels, the formats and the columns.
      for (i = 1; i <= names; i++) {
        split(order[i], part, "/")
        if (part[2] == "FormatDbBlock") continue
        key[++rows] = sprintf("%02d%02d%04d", index("table ssse3 avx2 avx512vbmi", part[4]),
                              index("db module gas c", part[2]), part[3])
        line[key[rows]] = sprintf("%-11s %-7s %7s   %s   %s", part[4], part[2], part[3],
                                  ratios(order[i], "FormatLines/db/" part[3] "/" part[4]),
                                  ratios(order[i], "FormatLines/FormatDbBlock/10/" part[4]))
      }
      sorted_list(key, rows)
      for (i = 1; i <= rows; i++) print line[key[i]]
    }'
