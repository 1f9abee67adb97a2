# 64-bit Windows. Its programs run here under Wine, which is how CTest runs
# the tests; the Wine prefix is kept in the build folder.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(DBLIST_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/lib/wine-run)
# The Western locale, so that the tests know the code page and date format.
set(DBLIST_TEST_ENVIRONMENT "LC_ALL=en_US.UTF-8")
