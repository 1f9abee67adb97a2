# 32-bit Windows: built and not run here (this kernel runs no 32-bit programs).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(DBLIST_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
