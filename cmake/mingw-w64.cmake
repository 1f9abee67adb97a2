# Shared by the MinGW-w64 toolchain files: Debian's cross compilers (their
# POSIX-threads flavour, which has std::mutex), programs
# linked statically so that they need no DLL beside them, and GoogleTest from
# Debian's sources. Set DBLIST_MINGW_TRIPLE before including this.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${DBLIST_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DBLIST_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${DBLIST_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${DBLIST_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(DBLIST_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
# Of the benchmarks, only the window's conversion is built here (scripts/bench
# runs it under Wine); the others measure the host build.
set(DBLIST_BUILD_BENCH ON CACHE BOOL "Build the window's conversion benchmark")
