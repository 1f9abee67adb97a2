# Debian's hardening flags, as dpkg-buildflags gives them for packages:
# fortified library calls, a stack protector, and a read-only relocation
# table bound at start (relro, bindnow). Only the hardening part is taken;
# the build type still chooses optimisation and debug information.
# _FORTIFY_SOURCE needs optimisation, so Debug builds go without it.
option(DBLIST_HARDENING "Build with the hardening flags of dpkg-buildflags" ON)

find_program(DBLIST_DPKG_BUILDFLAGS dpkg-buildflags)
if(DBLIST_HARDENING AND DBLIST_DPKG_BUILDFLAGS AND NOT CMAKE_CROSSCOMPILING AND NOT WIN32)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              "DEB_CXXFLAGS_MAINT_STRIP=-g -O2" ${DBLIST_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    if(kind STREQUAL "LDFLAGS")
      add_link_options(${flags})
    else()
      foreach(flag IN LISTS flags)
        if(flag MATCHES "^-D_FORTIFY_SOURCE")
          add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
        else()
          add_compile_options(${flag})
        endif()
      endforeach()
    endif()
  endforeach()
  message(STATUS "Hardening flags from dpkg-buildflags: on")
endif()
