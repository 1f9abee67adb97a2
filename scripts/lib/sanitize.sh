# The host suites built with AddressSanitizer and UndefinedBehaviorSanitizer
# in a folder of their own, and run there: any report fails the run. Sourced
# by scripts/test after common.sh; DBLIST_SANITIZE=0 leaves it out.
#
# The benchmarks are left out, and so are the package check, which only
# repeats the plain build's, the formatters on emulated processors, as
# qemu-user cannot run sanitized programs, and the walk through the real
# window on a virtual X display, whose X libraries (libxkbcommon) trip the
# sanitizers' strict string checks on their own. The window's suite runs too: on Qt's
# offscreen platform it leaks nothing, so leak checking stays on without
# exceptions.

sanitized_build_and_test() {
  [ "${DBLIST_SANITIZE:-1}" = 0 ] && return 0
  local folder=${DBLIST_SANITIZE_DIR:-$ROOT/build-sanitize} started=$SECONDS
  # The sanitizers' instrumentation makes GCC warn falsely of values used
  # before they are set (inside std::regex, for one), so that warning is off
  # here. The hardening flags are too: fortified calls slip past AddressSanitizer.
  local flags="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all"
  flags+=" -Wno-maybe-uninitialized"
  build_in "$folder" -DCMAKE_BUILD_TYPE=Sanitize -DDBLIST_BUILD_BENCH=OFF -DDBLIST_HARDENING=OFF \
    -DCMAKE_CXX_FLAGS_SANITIZE="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS_SANITIZE="-fsanitize=address,undefined"
  (
    cd "$folder"
    export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ctest --output-on-failure -j"$(nproc)" -E '^(package_check|window_walk|db_formatters_on_.*)$'
  )
  echo "Sanitized build and tests: $((SECONDS - started)) s"
}
