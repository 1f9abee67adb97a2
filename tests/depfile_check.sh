#!/usr/bin/env bash
# Dependency files as GNU make and Ninja read them. Each builds listings of
# sources with awkward names (a space, '#', '$', ':', backslashes, non-ASCII)
# through dblist-cli -MD, whose rules name no input but the dependency
# file's: nothing is done when nothing changed, and touching one source
# writes its listing again, and only that one. A rule that names a folder
# (depfile_writer, the same writer) runs again when a file is added to the
# folder or removed from it, the removed one never stopping make.
# Usage: depfile_check.sh DBLIST-CLI DEPFILE-WRITER
set -uo pipefail
cli=$1 writer=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/check.sh"

sources=('a b.bin' 'x#1.bin' 'cost$5.bin' 'c:d.bin' 'tab\le.bin' 'two\ gap.bin' 'ünï.bin'
  'x (1)[2]%.bin' 'sub dir/in.bin')
old=@1000000000

# Every file and folder is made old, so that a change made now is newer than
# any output, whatever the file system's clock granularity.
age() { find "$dir" -exec touch -h -d "$old" {} +; }
# The outputs written since the last age().
written() { find "$dir" -name '*.inc' -newermt "$old" -printf '%P\n' | sort | tr '\n' ' '; }

build() { # builds all, then says whether a second look finds nothing to do
  case $tool in
  make) make -s -C "$dir" all >"$work/log" 2>&1 && make -q -C "$dir" all ;;
  ninja*) ninja -C "$dir" >"$work/log" 2>&1 &&
    ninja -n -C "$dir" | grep -qx "ninja: no work to do." ;;
  esac || { cat "$work/log"; return 1; }
}

project() { # the build file of $dir for $tool: out<N>.inc from the source named in src<N>
  local count=$1 i
  case $tool in
  make)
    {
      printf '.PHONY: all\nall:'
      for ((i = 0; i < count; i++)); do printf ' out%d.inc' "$i"; done
      printf '\nout%%.inc:\n\t"%s" -MD "$$(cat src$*)" $@\n' "$cli"
      printf -- '-include $(wildcard *.d)\n'
      printf 'table.txt:\n\tls assets >$@ && set -- assets/* && "%s" $@.d $@ assets "$$@"\n' \
        "$writer"
    } >"$dir/Makefile"
    ;;
  ninja*)
    {
      printf 'rule list\n  command = "%s" -MD "$$(cat src$n)" $out\n  depfile = $out.d\n' "$cli"
      printf 'rule table\n  command = ls assets >$out && set -- assets/* && '
      printf '"%s" $out.d $out assets "$$@"\n' "$writer"
      printf '  depfile = $out.d\n'
      # With deps = gcc, Ninja keeps the rule in its log and removes the file.
      if [ "$tool" = ninja-deps ]; then printf '  deps = gcc\n'; fi
      for ((i = 0; i < count; i++)); do printf 'build out%d.inc: list\n  n = %d\n' "$i" "$i"; done
    } >"$dir/build.ninja"
    ;;
  esac
}

for tool in make ninja ninja-deps; do
  dir=$work/$tool
  mkdir -p "$dir/sub dir"
  for i in "${!sources[@]}"; do
    printf '%s' "${sources[$i]}" >"$dir/src$i"
    printf 'data %d' "$i" >"$dir/${sources[$i]}"
  done
  project "${#sources[@]}"
  check "$tool: the first build writes every listing and leaves nothing to do" build
  age
  check "$tool: ... and again nothing when nothing changed" build
  check "$tool: ... having written nothing" test -z "$(written)"
  for i in "${!sources[@]}"; do
    touch "$dir/${sources[$i]}"
    check "$tool: touching '${sources[$i]}' writes out$i.inc again, alone" \
      eval 'build && test "$(written)" = "out$i.inc "'
    age
  done
done

# A folder in the rule: its time changes as files are added and removed.
for tool in make ninja ninja-deps; do
  dir=$work/folder-$tool
  mkdir -p "$dir/assets"
  echo 1 >"$dir/assets/one.bin"
  project 0
  if [ "$tool" = make ]; then sed -i 's/^all:$/all: table.txt/' "$dir/Makefile"; else
    printf 'build table.txt: table\ndefault table.txt\n' >>"$dir/build.ninja"
  fi
  check "$tool: the table of the folder is written" build
  age
  check "$tool: ... and nothing is done again while it stays the same" build
  echo 2 >"$dir/assets/two bin"
  check "$tool: a file added to the folder writes the table again" \
    eval 'build && test "$(cat "$dir/table.txt")" = "$(printf "one.bin\ntwo bin")"'
  age
  rm "$dir/assets/one.bin"
  check "$tool: a file removed from it too, the removed one no obstacle" \
    eval 'build && test "$(cat "$dir/table.txt")" = "two bin"'
  age
  echo changed >"$dir/assets/two bin"
  check "$tool: a file of the folder that changes too" eval 'build && test "$dir/table.txt" -nt "$dir/assets"'
done

report "depfile check"
