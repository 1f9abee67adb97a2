# 64-bit IBM Z Linux: big-endian.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(DBLIST_LINUX_TRIPLE s390x-linux-gnu)
set(DBLIST_QEMU_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
