# Shared by the scripts: where the project is, and installing Debian packages
# that are missing (as root, or through sudo), with one 'apt-get update'.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${DBLIST_BUILD_DIR:-$ROOT/build}

# Packages for building the converter, its window and running every test.
BUILD_PACKAGES=(g++ cmake make pkgconf libgtest-dev libgmock-dev libbenchmark-dev nasm
  qt6-base-dev libgl-dev xvfb xauth fonts-liberation2 fonts-noto-cjk dpkg-dev desktop-file-utils
  qt6-translations-l10n librsvg2-bin lintian)

# Named listings are assembled with YASM and llvm-ml (MASM syntax) as well.
BUILD_PACKAGES+=(yasm llvm-14)
# The modules of every format are linked into C programs, the C format is
# compiled as C and C++, and GNU as modules are also assembled, linked and
# run for ARM, against the cross C library (the compiler only recommends it).
BUILD_PACKAGES+=(gcc g++ binutils gcc-arm-linux-gnueabihf binutils-arm-linux-gnueabihf
  libc6-dev-armhf-cross)
# NASM's and YASM's elf32 modules are linked by the 32-bit cross compiler
# and run under qemu-i386.
BUILD_PACKAGES+=(gcc-i686-linux-gnu libc6-dev-i386-cross)
# The names the C format takes are held to GCC and to Clang 16, the first to
# know C23's typeof.
BUILD_PACKAGES+=(clang-16)
# The tests read the header's date under real locales (de_DE, en_US).
BUILD_PACKAGES+=(locales-all)
# The CMake package and the Meson pattern are built with Ninja, Make and Meson.
BUILD_PACKAGES+=(ninja-build meson)
# Listings read back are held to xxd -i's own C.
BUILD_PACKAGES+=(xxd)
# -f ca65 and the spellings of -f lines are assembled by the 6502, Z80,
# 8051, AVR and PIC assemblers they are written for; FASM reads the DB
# listing and a spelling whose length it may use before its definition.
BUILD_PACKAGES+=(cc65 z80asm sdcc avra gputils dasm xa65 fasm)

# ... and for driving the real window on a virtual display.
BUILD_PACKAGES+=(xdotool imagemagick)
# The formatters run on emulated processors without AVX-512 or AVX2.
BUILD_PACKAGES+=(qemu-user-static)
# A replacement's syncs and rename are checked in the order strace sees them.
BUILD_PACKAGES+=(strace)

# Objects written directly are linked by every machine's cross compiler and
# run under qemu-user-static, and linked by LLVM's linkers (ELF, COFF and
# Mach-O) beside Clang's objects.
OBJECT_PACKAGES=(gcc-i686-linux-gnu libc6-dev-i386-cross gcc-aarch64-linux-gnu
  libc6-dev-arm64-cross gcc-arm-linux-gnueabihf libc6-dev-armhf-cross gcc-riscv64-linux-gnu
  libc6-dev-riscv64-cross gcc-powerpc64le-linux-gnu libc6-dev-ppc64el-cross gcc-s390x-linux-gnu
  libc6-dev-s390x-cross gcc-mips-linux-gnu libc6-dev-mips-cross gcc-mipsel-linux-gnu
  libc6-dev-mipsel-cross qemu-user-static lld clang-14 llvm-14)
BUILD_PACKAGES+=("${OBJECT_PACKAGES[@]}")

# Packages for building the fuzz targets with libFuzzer and the sanitizers.
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev cmake make)

# Packages for the Windows builds and running their tests under Wine.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine64 googletest locales
  nsis unzip binutils)
# The programs' and installers' icon is rendered and assembled at build time.
WINDOWS_PACKAGES+=(librsvg2-bin icoutils)
# The installer's finish picture is made with ImageMagick; its test unpacks
# the installer with 7-Zip.
WINDOWS_PACKAGES+=(imagemagick p7zip-full)
# ... and for driving the real window under Wine on a virtual display.
WINDOWS_PACKAGES+=(xvfb xdotool imagemagick fonts-wine fonts-noto-cjk)

# Packages for the Linux builds for other processors, run under emulation.
CROSS_LINUX_PACKAGES=(g++-i686-linux-gnu g++-arm-linux-gnueabihf g++-s390x-linux-gnu
  qemu-user-static googletest)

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

# Generates glibc locales that are missing (NAME.UTF-8 from NAME).
ensure_locales() {
  local name
  for name in "$@"; do
    locale -a 2>/dev/null | grep -qix "$name.utf8" ||
      localedef -i "$name" -f UTF-8 "$name.UTF-8"
  done
}

# Configures and builds into the folder given first; the rest goes to cmake.
build_in() {
  local folder=$1
  shift
  cmake -S "$ROOT" -B "$folder" "$@"
  cmake --build "$folder" -j"$(nproc)"
}

configure_and_build() { build_in "$BUILD" "$@"; }
