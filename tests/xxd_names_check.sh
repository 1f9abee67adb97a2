#!/usr/bin/env bash
# dblist-cli -f c as a drop-in for xxd -i, for each path as typed: without
# the header it writes xxd's text, and the C of each, linked in turn with one
# program written for xxd's names, prints the same. Every other format
# defines the same symbols from the same command line (nm; MASM's too), and a
# program linked with each reads its data. GNU as takes the names x86
# assemblers reserve (EAX, eax), and on ARM its register names.
# Usage: xxd_names_check.sh DBLIST-CLI
set -uo pipefail
cli=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/check.sh"
export LC_ALL=C
cd "$work" || exit 1

# Paths, each as typed from the folder "sub", and the files behind them.
mkdir -p sub/data sub/3d sub/v1.2 data
paths=(data/small.bin 3d-model.obj 日本.bin ./a.b v1.2/x.bin 3d/x.bin data/3d.bin ../data/up.bin
  "$work/sub/abs.bin")
for path in "${paths[@]}"; do
  (cd sub && printf '%s' "$path" >"$path")
done

# xxd's name, from its own output.
xxd_name() { sed -n 's/^unsigned char \(.*\)\[\] = {$/\1/p' "$1"; }

names=()
for at in "${!paths[@]}"; do
  path=${paths[$at]}
  (cd sub && xxd -i "$path" >"../xxd-$at.c" && "$cli" -f c "$path" "../dblist-$at.c")
  check "'$path': written by both" test -s "xxd-$at.c" -a -s "dblist-$at.c"
  name=$(xxd_name "xxd-$at.c")
  check "'$path': dblist-cli names it $name, as xxd does" \
    grep -q -F "unsigned char $name[] = {" "dblist-$at.c"
  names+=("$name")
  (cd sub && "$cli" -f c --no-header "$path" "../bare-$at.c")
  check "'$path': -f c --no-header writes xxd -i's text byte for byte" cmp -s "xxd-$at.c" "bare-$at.c"
done

# One program for xxd's names: each name, its length and its bytes.
{
  echo '#include <stdio.h>'
  for name in "${names[@]}"; do
    printf 'extern unsigned char %s[];\nextern unsigned int %s_len;\n' "$name" "$name"
  done
  echo 'static void show(const char *name, const unsigned char *data, unsigned int size) {'
  echo '  printf("%s %u ", name, size);'
  echo '  for (unsigned int at = 0; at < size; ++at) putchar(data[at]);'
  echo '  putchar(10);'
  echo '}'
  echo 'int main(void) {'
  for name in "${names[@]}"; do
    printf '  show("%s", %s, %s_len);\n' "$name" "$name" "$name"
  done
  echo '  return 0;'
  echo '}'
} >main.c
for at in "${!paths[@]}"; do
  printf '%s %s %s\n' "${names[$at]}" "$(printf '%s' "${paths[$at]}" | wc -c)" "${paths[$at]}"
done >expected.txt

linked() { # a title, then the objects or sources: the program's output is expected.txt
  local title=$1
  shift
  gcc -Wall -Wextra -Werror -o program main.c "$@" >link.log 2>&1 || { cat link.log; return 1; }
  ./program >output.txt && cmp -s output.txt expected.txt || { diff output.txt expected.txt; false; }
}
xxd_c=() dblist_c=()
for at in "${!paths[@]}"; do xxd_c+=("xxd-$at.c") dblist_c+=("dblist-$at.c"); done
check "xxd -i's C runs the program" linked xxd "${xxd_c[@]}"
check "dblist-cli -f c's C runs the same program" linked c "${dblist_c[@]}"

# The other formats: the same symbols from the same command line, linked
# with the same program.
built() { # a format, a path, an object to write
  local format=$1 path=$2 object=$3 listing
  listing=$work/listing.$format
  case $format in
  nasm) (cd sub && "$cli" -f nasm "$path" "$listing") && nasm -f elf64 -o "$object" "$listing" ;;
  gas) (cd sub && "$cli" -f gas "$path" "$listing") && as --64 -o "$object" "$listing" ;;
  object) (cd sub && "$cli" -f object --target x86_64-linux-gnu "$path" "$object") ;;
  esac
}
for format in nasm gas object; do
  objects=()
  for at in "${!paths[@]}"; do
    object=$format-$at.o
    built "$format" "${paths[$at]}" "$work/$object" >build.log 2>&1 || cat build.log
    check "$format '${paths[$at]}': defines ${names[$at]}, its end and its length, as xxd names them" \
      test "$(nm --defined-only "$object" | awk '{ print $3 }' | sort | tr '\n' ' ')" = \
      "${names[$at]} ${names[$at]}_end ${names[$at]}_len "
    objects+=("$object")
  done
  check "$format: the program reads every file's data" linked "$format" "${objects[@]}"
done
# MASM's objects are COFF: their symbols alone.
llvm_ml=$(command -v llvm-ml || command -v llvm-ml-14)
if [ -n "$llvm_ml" ]; then
  for at in "${!paths[@]}"; do
    (cd sub && "$cli" -f masm "${paths[$at]}" ../masm.asm) &&
      "$llvm_ml" -m64 /c /Fo "masm-$at.obj" masm.asm >build.log 2>&1 || cat build.log
    check "masm '${paths[$at]}': defines ${names[$at]}, its end and its length, as xxd names them" \
      test "$("${llvm_ml/llvm-ml/llvm-nm}" --defined-only "masm-$at.obj" |
        awk '$2 == "D" { print $3 }' | sort | tr '\n' ' ')" = \
      "${names[$at]} ${names[$at]}_end ${names[$at]}_len "
  done
else
  echo "SKIPPED: MASM's symbols (llvm-ml is not installed)"
fi

# Where xxd's name would not compile, dblist-cli's rule: a keyword gets
# "_data" in every format.
printf 'int' >sub/int
(cd sub && xxd -i int >../xxd-int.c)
check "xxd -i's C for 'int' does not compile" \
  bash -c '! gcc -c -o xxd-int.o xxd-int.c 2>/dev/null'
for format in c nasm gas object; do
  (cd sub && "$cli" -f "$format" --target x86_64-linux-gnu int "../int.$format" 2>/dev/null ||
    "$cli" -f "$format" int "../int.$format")
  check "$format 'int': named int_data" grep -a -q 'int_data' "int.$format"
done

# GNU as: the names x86 assemblers reserve, made from a file name or given,
# assembled, linked and read; on ARM its register names too.
printf 'eax' >sub/eax
(cd sub && "$cli" -f gas eax ../eax.s && "$cli" -f gas -n EAX eax ../EAX.s)
check "gas: 'eax' makes the symbol eax" grep -q '^eax:' eax.s
as --64 -o eax.o eax.s && as --64 -o EAX.o EAX.s
check "gas: eax and EAX are defined" test "$(nm --defined-only eax.o EAX.o | awk 'NF == 3 { print $3 }' |
  sort | tr '\n' ' ')" = "EAX EAX_end EAX_len eax eax_end eax_len "
cat >registers.c <<'EOF'
#include <stdio.h>
extern unsigned char eax[], EAX[];
extern unsigned int eax_len, EAX_len;
int main(void) { printf("%.*s %.*s\n", (int)eax_len, eax, (int)EAX_len, EAX); return 0; }
EOF
check "gas: a program links eax and EAX and reads them" \
  bash -c 'gcc -o registers registers.c eax.o EAX.o && test "$(./registers)" = "eax eax"'
if command -v arm-linux-gnueabihf-as >/dev/null; then
  for name in r0 sp pc lr EAX; do
    (cd sub && "$cli" -f gas -n "$name" eax "../arm-$name.s") &&
      arm-linux-gnueabihf-as -o "arm-$name.o" "arm-$name.s" >build.log 2>&1
    check "gas on ARM: $name assembles as a symbol" \
      test "$(nm --defined-only "arm-$name.o" 2>/dev/null | awk '$3 !~ /^[$]/ { print $3 }' | sort | tr '\n' ' ')" = \
      "$name ${name}_end ${name}_len "
  done
else
  echo "SKIPPED: GNU as for ARM (binutils-arm-linux-gnueabihf is not installed)"
fi

report xxd_names_check
