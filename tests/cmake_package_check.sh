#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks the CMake package there:
# its files; which versions find_package(dblist VERSION) accepts: any of
# the same major version up to the installed one, as CMake's own packages
# do; and that calls with options dblist-cli refuses, or that cannot work,
# stop the configuration with the reason rather than fail the build; and
# that a source whose name no dependency file can hold is listed all the
# same, with DEPENDS alone.
# Usage: cmake_package_check.sh BUILD-FOLDER VERSION
set -uo pipefail
build=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/check.sh"
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
for file in dblistConfig.cmake dblistConfigVersion.cmake dblistTargets.cmake; do
  check "lib/cmake/dblist/$file is installed" test -f "$prefix/lib/cmake/dblist/$file"
done

# Whether find_package(dblist REQUESTED) finds the installed package.
found() {
  local project=$work/project
  mkdir -p "$project"
  cat >"$project/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(versions NONE)
find_package(dblist $1 CONFIG PATHS "$prefix" NO_DEFAULT_PATH)
message(STATUS "found: \${dblist_FOUND} \${dblist_VERSION}")
EOF
  rm -rf "$work/out"
  cmake -S "$project" -B "$work/out" >"$work/found.log" 2>&1
  grep -qx -- "-- found: 1 $version" "$work/found.log"
}

IFS=. read -r major minor patch <<<"$version"
# requested version           found?
cases=(
  "$major                      yes"
  "$major.$minor               yes"
  "$version                    yes"
  "$major.$minor.$patch...<$((major + 1))  yes"
  "$major.$((minor + 1))       no"
  "$((major + 1))              no"
  "$((major - 1)).9            no"
)
for case in "${cases[@]}"; do
  read -r requested expected <<<"$case"
  if found "$requested"; then got=yes; else got=no; fi
  check "find_package(dblist $requested) finds $version: $expected" test "$got" = "$expected"
done

# Calls the package refuses, each at configure time with the reason: a
# project of one call, beside a program in a folder of its own.
refused() { # the call, the text the error must hold, and cmake's arguments
  local project=$work/refusing call=$1 reason=$2
  shift 2
  mkdir -p "$project/sub"
  cat >"$project/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(refusing C)
find_package(dblist CONFIG REQUIRED PATHS "$prefix" NO_DEFAULT_PATH)
file(WRITE \${CMAKE_BINARY_DIR}/data.bin "data")
add_subdirectory(sub)
add_executable(program main.c)
$call
EOF
  echo "int main(void) { return 0; }" >"$project/main.c"
  echo "add_executable(other ../main.c)" >"$project/sub/CMakeLists.txt"
  rm -rf "$work/refused"
  ! cmake -S "$project" -B "$work/refused" "$@" >"$work/refused.log" 2>&1 &&
    grep -q "Configuring incomplete" "$work/refused.log" &&
    tr -s ' \n' ' ' <"$work/refused.log" | grep -qF -- "$reason" ||
    { cat "$work/refused.log"; return 1; }
}
data='SOURCE ${CMAKE_BINARY_DIR}/data.bin' folder='FOLDER ${CMAKE_BINARY_DIR}'
# call                                                          | the reason given
refusals=(
  "dblist_add_listing(x.inc $data FORMAT bogus)                   | not 'bogus'"
  "dblist_add_listing(x.o $data FORMAT object TARGET vax-dec)     | --target takes x86_64-linux-gnu"
  "dblist_add_object(program $data TARGET sparc64-linux-gnu)      | not 'sparc64-linux-gnu'"
  "dblist_add_listing(x.inc $data COLUMNS 0)                      | --columns takes 1 to 256"
  "dblist_add_listing(x.c $data FORMAT c TARGET x86_64-linux-gnu) | -f c writes text"
  "dblist_add_object(program $data NAME 1st)                      | '1st' is not an identifier"
  "dblist_add_listing(x.asm $data FORMAT nasm NAME section)       | a name such as 'data_bin' would do"
  "dblist_add_object(other $data)                                 | call dblist_add_object there"
  "dblist_add_object(nothing $data)                               | no target named nothing"
  "dblist_add_object(program)                                     | SOURCE <file> is required"
  "dblist_add_object(program $data COLUMNS 4)                     | unknown arguments: COLUMNS;4"
  "dblist_add_table(t.c NAME int $folder)                         | --table: 'int' is a keyword"
  "dblist_add_table(t.c NAME t $folder FORMAT masm)               | -f masm writes one file's module"
  "dblist_add_table(t.o NAME t $folder FORMAT object COLUMNS 4)   | -f object writes no lines"
  "dblist_add_table(t.c $folder)                                  | NAME is required"
  "dblist_add_table(t.c NAME t FOLDER \${CMAKE_BINARY_DIR}/none)  | is not a folder"
)
for case in "${refusals[@]}"; do
  IFS='|' read -r call reason <<<"$case"
  read -r call <<<"$call"
  read -r reason <<<"$reason"
  check "$call is refused at configure time: $reason" refused "$call" "$reason"
done
# A compiler for a machine dblist-cli writes no objects for: Clang's target
# for soft-float ARM, whose programs cannot link here (libraries only).
if command -v clang-14 >/dev/null; then
  check "an object for Clang's soft-float ARM is refused at configure time" \
    refused "dblist_add_object(program $data)" "not 'arm-linux-gnueabi'" \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_C_COMPILER_TARGET=arm-linux-gnueabi \
    -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY
fi

# Names dblist-cli refuses in a dependency file: the listing is written
# without one, with each generator that reads them.
awkward() { # the generator, then the source's name
  local project=$work/awkward
  mkdir -p "$project"
  printf 'data' >"$project/$2"
  cat >"$project/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(awkward NONE)
find_package(dblist CONFIG REQUIRED PATHS "$prefix" NO_DEFAULT_PATH)
dblist_add_listing(out.inc SOURCE "$2")
add_custom_target(listing ALL DEPENDS "\${CMAKE_CURRENT_BINARY_DIR}/out.inc")
EOF
  rm -rf "$work/awkward-build"
  { cmake -G "$1" -S "$project" -B "$work/awkward-build" && cmake --build "$work/awkward-build"; } \
    >"$work/awkward.log" 2>&1 && grep -q "^DB 064h" "$work/awkward-build/out.inc" ||
    { cat "$work/awkward.log"; return 1; }
}
for generator in Ninja "Unix Makefiles"; do
  for name in "it's.bin" "a&b.bin" "k=v.bin"; do
    check "$generator lists $name, whose name no dependency file holds" awkward "$generator" "$name"
  done
done
# Symbols made from the source's file name, whatever the folders: two
# builds of one project, the second of a copy of it and in folders deeper
# than the first, define the same names in C, GNU as and NASM (xxd -i's for
# the file name alone).
names=$work/names
mkdir -p "$names/src/3d"
printf 'abc' >"$names/src/3d/3d-model.bin"
cat >"$names/src/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(names C ASM)
find_package(dblist CONFIG REQUIRED PATHS "$prefix" NO_DEFAULT_PATH)
dblist_add_listing(c.c SOURCE 3d/3d-model.bin FORMAT c)
dblist_add_listing(gas.s SOURCE 3d/3d-model.bin FORMAT gas)
dblist_add_listing(nasm.asm SOURCE 3d/3d-model.bin FORMAT nasm)
add_library(names STATIC c.c gas.s)
add_custom_target(nasm_listing ALL DEPENDS \${CMAKE_BINARY_DIR}/nasm.asm)
EOF
symbols_of() { # a source folder, a build folder: the symbols of its library, each once
  cmake -S "$1" -B "$2" >"$2.log" 2>&1 && cmake --build "$2" >>"$2.log" 2>&1 ||
    { cat "$2.log"; return 1; }
  nasm -f elf64 -o "$2/nasm.o" "$2/nasm.asm" || return 1
  nm --defined-only "$2/libnames.a" "$2/nasm.o" | awk 'NF == 3 { print $3 }' | sort -u
}
mkdir -p "$names/a/b/c" && cp -R "$names/src" "$names/a/b/c/src"
near=$(symbols_of "$names/src" "$names/near")
far=$(symbols_of "$names/a/b/c/src" "$names/a/b/c/far")
check "dblist_add_listing names the data from the file name: __3d_model_bin" \
  test "$near" = "$(printf '__3d_model_bin\n__3d_model_bin_end\n__3d_model_bin_len')"
check "... the same from other source and build folders" test "$near" = "$far"

report "CMake package check"
