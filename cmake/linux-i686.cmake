# 32-bit x86 Linux (little-endian, 32-bit size_t and long).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(DBLIST_LINUX_TRIPLE i686-linux-gnu)
set(DBLIST_QEMU_PROCESSOR i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
