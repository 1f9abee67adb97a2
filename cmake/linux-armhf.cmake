# 32-bit ARM Linux with hardware floating point (little-endian, 32-bit
# size_t and long).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(DBLIST_LINUX_TRIPLE arm-linux-gnueabihf)
set(DBLIST_QEMU_PROCESSOR arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
