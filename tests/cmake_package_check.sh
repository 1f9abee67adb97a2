#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks the CMake package there:
# its files, and which versions find_package(dblist VERSION) accepts: any of
# the same major version up to the installed one, as CMake's own packages do.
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

report "CMake package check"
