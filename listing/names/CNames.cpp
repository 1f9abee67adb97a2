/*
 * Tells whether a name can stand as an identifier in C and C++ alike and, if it cannot, returns a
 * sentence with the reason. WhyNotCIdentifier runs its checks in a fixed order and stops at the
 * first that fails, so a name with several faults is refused for one of them. The keywords and the
 * compilers' own words sit in two sorted lists searched by bisection, while macros and builtins
 * are known by their spelling. Nothing is kept between calls.
 */
#include "CNames.h"

#include <algorithm>

namespace dblist {
namespace {

// The keywords of C23 and C++23, with C++'s alternative operator spellings
// and GNU C's asm, sorted.
constexpr std::string_view Keywords[] = {
    "alignas",
    "alignof",
    "and",
    "and_eq",
    "asm",
    "auto",
    "bitand",
    "bitor",
    "bool",
    "break",
    "case",
    "catch",
    "char",
    "char16_t",
    "char32_t",
    "char8_t",
    "class",
    "co_await",
    "co_return",
    "co_yield",
    "compl",
    "concept",
    "const",
    "const_cast",
    "consteval",
    "constexpr",
    "constinit",
    "continue",
    "decltype",
    "default",
    "delete",
    "do",
    "double",
    "dynamic_cast",
    "else",
    "enum",
    "explicit",
    "export",
    "extern",
    "false",
    "float",
    "for",
    "friend",
    "goto",
    "if",
    "inline",
    "int",
    "long",
    "mutable",
    "namespace",
    "new",
    "noexcept",
    "not",
    "not_eq",
    "nullptr",
    "operator",
    "or",
    "or_eq",
    "private",
    "protected",
    "public",
    "register",
    "reinterpret_cast",
    "requires",
    "restrict",
    "return",
    "short",
    "signed",
    "sizeof",
    "static",
    "static_assert",
    "static_cast",
    "struct",
    "switch",
    "template",
    "this",
    "thread_local",
    "throw",
    "true",
    "try",
    "typedef",
    "typeid",
    "typename",
    "typeof",
    "typeof_unqual",
    "union",
    "unsigned",
    "using",
    "virtual",
    "void",
    "volatile",
    "wchar_t",
    "while",
    "xor",
    "xor_eq",
};
// std::binary_search needs this order: a keyword added in the wrong place could be missed without
// a word, so the build stops instead. The order is by character code, where '_' comes before the
// lower-case letters: "const_cast" stands before "consteval".
static_assert(std::is_sorted(std::begin(Keywords), std::end(Keywords)));

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// The test for an empty name must come first, as name[0] is read next. "d3" passes and "3d" fails,
// since a digit is taken only after the first character. Bytes outside ASCII fail, whatever the
// locale.
bool IsIdentifier(std::string_view name) {
    return !name.empty() && IsLetter(name[0]) && std::all_of(name.begin(), name.end(), [](char c) {
        return IsLetter(c) || (c >= '0' && c <= '9');
    });
}

// The words GCC, Clang and MSVC spell in the reserved way for keywords and
// types of their own, sorted.
constexpr std::string_view CompilerWords[] = {
    "_Alignas",    "_Alignof",      "_Atomic",        "_BitInt",       "_Bool",      "_Complex",
    "_Decimal128", "_Decimal32",    "_Decimal64",     "_Float128",     "_Float128x", "_Float16",
    "_Float32",    "_Float32x",     "_Float64",       "_Float64x",     "_Generic",   "_Imaginary",
    "_Noreturn",   "_Pragma",       "_Static_assert", "_Thread_local", "__alignof",  "__asm",
    "__attribute", "__auto_type",   "__based",        "__bf16",        "__cdecl",    "__complex",
    "__const",     "__declspec",    "__except",       "__fastcall",    "__finally",  "__float128",
    "__float80",   "__forceinline", "__fp16",         "__func__",      "__ibm128",   "__imag",
    "__inline",    "__int128",      "__int16",        "__int32",       "__int64",    "__int8",
    "__label__",   "__leave",       "__null",         "__ptr32",       "__ptr64",    "__real",
    "__restrict",  "__signed",      "__stdcall",      "__thiscall",    "__thread",   "__try",
    "__typeof",    "__unaligned",   "__uuidof",       "__vectorcall",  "__volatile", "__w64",
    "__wchar_t",
};
// Capitals come before '_' in this order, so "_Thread_local" stands before "__alignof".
static_assert(std::is_sorted(std::begin(CompilerWords), std::end(CompilerWords)));

bool IsLowerCaseLetter(char c) {
    return c >= 'a' && c <= 'z';
}

// What a compiler keeps for itself among the names the languages reserve:
// its keywords, its builtins, and its macros, which are spelled __NAME__ or
// _ and capitals (__x86_64__, __FILE__, _WIN32, _MSC_VER). Other reserved
// names, such as xxd's __3d_model_obj or _home_me_logo_bin, compile.
bool IsCompilerWord(std::string_view name) {
    // The list is needed for words that the patterns below let through: "__int128" does not end in
    // "__", and "_Bool" holds lower-case letters.
    if (std::binary_search(std::begin(CompilerWords), std::end(CompilerWords), name))
        return true;
    // A name with two leading underscores is settled here and never reaches the test for capitals.
    // The size test asks for something between the two pairs: "____" is no macro, while "__x__"
    // counts as one.
    if (name.starts_with("__"))
        return name.starts_with("__builtin") || (name.size() > 4 && name.ends_with("__"));
    // The size is tested before name[1] is read, so "_" alone is no compiler word. Digits and
    // further underscores do no harm: "_WIN32" is refused, "_Win32" is not.
    return name.size() >= 2 && name[0] == '_' && name[1] >= 'A' && name[1] <= 'Z' &&
           std::none_of(name.begin(), name.end(), IsLowerCaseLetter);
}

} // namespace

std::optional<std::string> WhyNotCIdentifier(std::string_view name) {
    const std::string Quoted = "'" + std::string(name) + "'";
    if (name.empty())
        return "the name is empty";
    if (!IsIdentifier(name))
        return Quoted + " is not an identifier: it must begin with a letter or '_' and hold only "
                        "letters, digits and '_'";
    if (std::binary_search(std::begin(Keywords), std::end(Keywords), name))
        return Quoted + " is a keyword in C or C++";
    // C++ forbids a variable of that name, and C warns of one.
    if (name == "main")
        return Quoted + " is the program's function in C and C++";
    // The message gives the length in place of the name, which has more than 2044 characters here.
    // A name of 2044 still passes, as "_len" brings it to exactly 2048.
    if (name.size() > LongestCName)
        return "a name of " + std::to_string(name.size()) + " characters is too long: MSVC reads " +
               std::to_string(LongestCSymbol) +
               " characters of an identifier, and with '_len' that leaves " +
               std::to_string(LongestCName) + " for the name";
    if (IsCompilerWord(name))
        return Quoted + " is reserved to the C and C++ compilers: a keyword, builtin or macro "
                        "of GCC, Clang or MSVC";
    return std::nullopt;
}

} // namespace dblist
