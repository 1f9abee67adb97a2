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
static_assert(std::is_sorted(std::begin(Keywords), std::end(Keywords)));

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentifier(std::string_view name) {
    return !name.empty() && IsLetter(name[0]) && std::all_of(name.begin(), name.end(), [](char c) {
        return IsLetter(c) || (c >= '0' && c <= '9');
    });
}

bool IsReserved(std::string_view name) {
    return name.size() >= 2 && name[0] == '_' &&
           (name[1] == '_' || (name[1] >= 'A' && name[1] <= 'Z'));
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
    if (IsReserved(name))
        return Quoted + " is reserved to the C and C++ compilers: it begins with two underscores "
                        "or an underscore and a capital letter";
    return std::nullopt;
}

} // namespace dblist
