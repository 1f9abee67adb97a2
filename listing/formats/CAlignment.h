// The alignment of a C or C++ definition, written before it.
#pragma once

#include <cstddef>
#include <string>

namespace dblist {

// The alignment in each language's own spelling from C11 and C++11 on;
// before them GCC's and Clang's attribute or MSVC's, and a compiler that
// knows none of them is told why it stops. Empty for 0.
std::string CAlignedAs(std::size_t alignment);

} // namespace dblist
