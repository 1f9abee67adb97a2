#!/usr/bin/env bash
# Cross-builds the suites for Linux on other processors and runs them under
# qemu-user-static: i686 and armhf (32-bit), s390x (64-bit, big-endian). Each
# build's dblist-cli is also checked against the host build's, so the host
# build must be there. Only the suites' targets are built; no window, no
# benchmarks. Called by scripts/test; DBLIST_CROSS=0 there leaves this out.
source "$(dirname "$0")/common.sh"

ensure_packages "${CROSS_LINUX_PACKAGES[@]}"
for arch in i686 armhf s390x; do
  folder=$ROOT/build-linux-$arch
  started=$SECONDS
  cmake -S "$ROOT" -B "$folder" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/linux-$arch.cmake" \
    -DDBLIST_HOST_CLI="$BUILD/bin/dblist-cli"
  cmake --build "$folder" -j"$(nproc)" --target dblist_core_tests dblist_cli_tests
  (cd "$folder" && ctest --output-on-failure -j"$(nproc)")
  echo "Linux $arch under qemu: built and tested in $((SECONDS - started)) s"
done
