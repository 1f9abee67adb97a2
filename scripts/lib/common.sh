# Shared by the scripts: where the project is, and installing Debian packages
# that are missing (as root, or through sudo), with one 'apt-get update'.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${DBLIST_BUILD_DIR:-$ROOT/build}

# Packages for building the converter, its window and running every test.
BUILD_PACKAGES=(g++ cmake make pkgconf libgtest-dev libgmock-dev libbenchmark-dev nasm
  qt6-base-dev libgl-dev xvfb xauth fonts-liberation2 fonts-noto-cjk)

ensure_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
}

configure_and_build() {
  cmake -S "$ROOT" -B "$BUILD" "$@"
  cmake --build "$BUILD" -j"$(nproc)"
}
