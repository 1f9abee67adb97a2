#!/usr/bin/env bash
# The names -f c takes, held to the compilers rather than to a list of our
# own: each word below (every keyword of C23 and C++23, C++'s alternative
# spellings, words special only in some places, and plain names) is tried
# as an array's name with GCC and Clang, as C23 and as C++20 and C++23.
# dblist-cli must refuse a word, with exit 2 and no listing, exactly when a
# compiler rejects it; what it writes for a word it takes must compile with
# every compiler, with --const and without. Of the names the languages
# reserve (an underscore and a capital letter, or two underscores), those
# xxd -i makes from paths are taken, as they compile; the words MSVC and
# MinGW keep for themselves are refused though GCC and Clang here take them.
# Usage: c_names_check.sh DBLIST-CLI
set -uo pipefail
cli=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/check.sh"
export LC_ALL=C
cd "$work" || exit 1

# Clang 16 is the first to know C23's typeof and typeof_unqual.
clang=$(command -v clang-16) clangxx=$(command -v clang++-16)
if [ -z "$clang" ] || [ -z "$clangxx" ]; then
  echo "SKIPPED: the names against the compilers (clang-16 is not installed)"
  report c_names_check
  exit
fi
compilers=("gcc -x c -std=c2x" "g++ -x c++ -std=c++20" "g++ -x c++ -std=c++2b"
  "$clang -x c -std=c2x" "$clangxx -x c++ -std=c++20" "$clangxx -x c++ -std=c++2b")
compiles() { # a source: whether every compiler takes it without a word
  local compiler
  for compiler in "${compilers[@]}"; do
    $compiler -Wall -Wextra -pedantic -Werror -c -o unit.o "$1" >compile.log 2>&1 || return 1
  done
}
refused_by_a_compiler() { # a word
  printf 'unsigned char %s[] = {0};\n' "$1" >unit.c
  ! compiles unit.c
}

words=(
  # C23
  alignas alignof auto bool break case char const constexpr continue default do double else
  enum extern false float for goto if inline int long nullptr register restrict return short
  signed sizeof static static_assert struct switch thread_local true typedef typeof
  typeof_unqual union unsigned void volatile while _Alignas _Alignof _Atomic _BitInt _Bool
  _Complex _Decimal128 _Decimal32 _Decimal64 _Generic _Imaginary _Noreturn _Static_assert
  _Thread_local
  # C++23, and its alternative spellings
  asm catch char8_t char16_t char32_t class concept consteval constinit const_cast co_await
  co_return co_yield decltype delete dynamic_cast explicit export friend mutable namespace new
  noexcept operator private protected public reinterpret_cast requires static_cast template
  this throw try typeid typename using virtual wchar_t
  and and_eq bitand bitor compl not not_eq or or_eq xor xor_eq
  # Special only in some places, or to some compilers; the program's entry
  final override import module fortran main
  # Plain names
  logo data mov section _tail x__y
  # Reserved names: a compiler's own, and names xxd -i makes from paths
  __int128 __attribute__ __x86_64__ __FILE__ __builtin_trap __func__
  __3d_model_obj ___a_b_bin _home_me_a_bin _Users_me_a_bin __init___py
)
# The words of compilers for other systems, which these take.
elsewhere=(_WIN32 _WIN64 _MSC_VER __declspec __int64 __stdcall)
words+=("${elsewhere[@]}")
printf 'x' >source.bin
for word in "${words[@]}"; do
  rm -f listing.c
  "$cli" -f c -n "$word" source.bin listing.c 2>refusal.txt
  status=$?
  if [[ " ${elsewhere[*]} " == *" $word "* ]]; then
    check "$word: refused with exit 2" test "$status" = 2
    check "$word: refused as reserved" grep -q -F "'$word' is reserved to the C and C++ compilers" refusal.txt
  elif refused_by_a_compiler "$word"; then
    check "$word, which a compiler rejects: refused with exit 2" test "$status" = 2
    check "$word: said why" grep -q -F "'$word'" refusal.txt
    check "$word: no listing written" test ! -e listing.c
  else
    check "$word, which every compiler takes: taken" test "$status" = 0
    [ "$status" = 0 ] && check "$word: the listing compiles with every compiler" compiles listing.c &&
      "$cli" -f c --const -n "$word" source.bin listing.c &&
      check "$word: ... and with --const" compiles listing.c
  fi
done

report c_names_check
