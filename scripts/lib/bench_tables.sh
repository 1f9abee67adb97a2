# A folder of many small files as one table, for scripts/bench: one
# dblist-cli --table run over 1,000 files of 100 bytes, against 1,000
# 'xxd -i' processes, one a file, each writing its C to a file of its own,
# as a build without tables runs them. Target: the table in at most a
# twentieth of the time. Sourced by scripts/bench after its compare(), with
# CLI, WORK and PAIRS set; DBLIST_BENCH_TABLE_FILES sets the count (1000).
# The files stay in the page cache: both sides read the same ones.

TABLE_FILES=${DBLIST_BENCH_TABLE_FILES:-1000}
TABLE_FOLDER=$WORK/table-files
TABLE_OUT=$WORK/table-out

table_files_run() {
  mkdir -p "$TABLE_FOLDER/sub" "$TABLE_OUT"
  local at
  for ((at = 0; at < TABLE_FILES; ++at)); do
    head -c 100 /dev/urandom >"$TABLE_FOLDER/$((at % 2 == 0 ? 0 : 1))-$at.bin"
  done
  mv "$TABLE_FOLDER"/1-* "$TABLE_FOLDER/sub/"
  table_one_run() { seconds "$CLI" --table files -o "$TABLE_OUT/files.c" "$TABLE_FOLDER"; }
  table_xxd_runs() {
    local start end file
    start=$(date +%s%N)
    for file in "$TABLE_FOLDER"/*.bin "$TABLE_FOLDER"/sub/*.bin; do
      xxd -i "$file" >"$TABLE_OUT/${file##*/}.c"
    done
    end=$(date +%s%N)
    awk -v ns=$((end - start)) 'BEGIN { printf "%.6f", ns / 1e9 }'
  }
  echo "Tables: $TABLE_FILES files of 100 bytes in $TABLE_FOLDER"
  PREPARE=: compare "a table of $TABLE_FILES files, over as many xxd -i's" '<=' 0.05 \
    table_one_run table_xxd_runs
}
