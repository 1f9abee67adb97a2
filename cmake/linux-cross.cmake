# Shared by the toolchain files for Linux on other processors: Debian's cross
# compilers, programs linked statically and run under qemu-user-static (CTest
# starts them through the emulator, and so do the tests that start
# dblist-cli), and GoogleTest from Debian's sources. Set DBLIST_LINUX_TRIPLE
# and DBLIST_QEMU_PROCESSOR before including this.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${DBLIST_LINUX_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${DBLIST_LINUX_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${DBLIST_LINUX_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-${DBLIST_QEMU_PROCESSOR}-static)
set(DBLIST_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
# The converter, dblist-cli and their suites: Qt is the host's, and the
# benchmarks would only measure the emulator.
set(DBLIST_BUILD_APP OFF CACHE BOOL "The window is built and tested on the host" FORCE)
set(DBLIST_BUILD_BENCH OFF CACHE BOOL "The benchmarks measure the host build" FORCE)
