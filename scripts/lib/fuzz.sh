#!/usr/bin/env bash
# The fuzz targets (fuzz/), built with clang-14's libFuzzer and the address
# and undefined-behaviour sanitizers in build-fuzz/, each run for a bounded
# time from its seeds in the tree, as many at a time as there are cores. A
# failed check, a crash or a sanitizer report fails the run and leaves the
# input that caused it in build-fuzz/crashes/. Sourced by scripts/test after
# common.sh, or run alone; DBLIST_FUZZ=0 leaves it out, DBLIST_FUZZ_SECONDS
# sets each target's time (30).
#
# 30 seconds each: faults planted in the code each target checks (a byte
# lost from a formatter's last line, a load past the bytes, DEL let into the
# header, options read after "--", a wrong year in February, noon as AM)
# were found from the seeds alone within 2 seconds (a byte misread by the
# round trip's reader within 10); two cores run the six in about a minute
# and a half, the build takes two or three. What the targets find
# beside their seeds stays in build-fuzz/corpus/, so each run goes on from
# where the last one stopped.

FUZZ_TARGETS=(command_line date_time db_formatter line_formatter round_trip written_lines)

# Runs one target for its time; says how many inputs it tried, or what
# failed and where the input is.
run_fuzz_target() {
  local folder=$1 target=$2 seconds=$3
  local corpus=$folder/corpus/$target log=$folder/logs/$target.log
  local options=(-max_total_time="$seconds" -print_final_stats=1
    -artifact_prefix="$folder/crashes/$target-")
  [ -f "$ROOT/fuzz/$target.dict" ] && options+=(-dict="$ROOT/fuzz/$target.dict")
  mkdir -p "$corpus"
  if UBSAN_OPTIONS=print_stacktrace=1 "$folder/bin/${target}_fuzzer" "${options[@]}" \
    "$corpus" "$ROOT/fuzz/corpus/$target" >"$log" 2>&1; then
    echo "Fuzzing $target: $(sed -n 's/^stat::number_of_executed_units: *//p' "$log") inputs" \
      "in $seconds s, nothing found"
    return 0
  fi
  echo "Fuzzing $target FAILED; the log is $log:"
  grep -E 'FUZZ CHECK FAILED|ERROR:|runtime error|SUMMARY' "$log" | head -n 20 || true
  sed -n 's/.*Test unit written to /The input that fails: /p' "$log"
  return 1
}

fuzz_build_and_run() {
  [ "${DBLIST_FUZZ:-1}" = 0 ] && return 0
  ensure_packages "${FUZZ_PACKAGES[@]}"
  local folder=${DBLIST_FUZZ_DIR:-$ROOT/build-fuzz} seconds=${DBLIST_FUZZ_SECONDS:-30}
  local started=$SECONDS
  cmake -S "$ROOT" -B "$folder" -DCMAKE_CXX_COMPILER=clang++-14 -DDBLIST_FUZZ=ON \
    -DDBLIST_BUILD_APP=OFF -DDBLIST_BUILD_TESTS=OFF -DDBLIST_BUILD_BENCH=OFF
  cmake --build "$folder" -j"$(nproc)" --target "${FUZZ_TARGETS[@]/%/_fuzzer}"
  mkdir -p "$folder/crashes" "$folder/logs"
  # As many targets at a time as there are cores, each waited for in turn.
  local target pids=() names=() failed=() at
  for target in "${FUZZ_TARGETS[@]}"; do
    if [ ${#pids[@]} -ge "$(nproc)" ]; then
      wait "${pids[0]}" || failed+=("${names[0]}")
      pids=("${pids[@]:1}")
      names=("${names[@]:1}")
    fi
    run_fuzz_target "$folder" "$target" "$seconds" &
    pids+=($!)
    names+=("$target")
  done
  for at in "${!pids[@]}"; do
    wait "${pids[$at]}" || failed+=("${names[$at]}")
  done
  echo "Fuzz build and runs: $((SECONDS - started)) s"
  if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzing found faults in: ${failed[*]} (inputs in $folder/crashes/)"
    return 1
  fi
}

# Run alone: scripts/lib/fuzz.sh
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  source "$(dirname "$0")/common.sh"
  fuzz_build_and_run
fi
