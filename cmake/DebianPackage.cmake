# What the Debian packages carry besides the programs: each its copyright
# file (the MIT licence from LICENSE, in Debian's machine-readable format)
# and the changelog in /usr/share/doc/PACKAGE; the window's package also
# lintian's overrides, and Qt's translations as a dependency.
# Their programs are stripped as Debian strips them (see StripPackage.cmake).
if(WIN32)
  return()
endif()

file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(STRIP "${licence}" licence)
# In a field of the copyright file every line is indented, an empty one is " .".
string(REPLACE "\n" "\n " licence "${licence}")
string(REPLACE "\n \n" "\n .\n" licence "${licence}")
string(REPLACE "\n \n" "\n .\n" licence "${licence}")
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" holder "${licence}")
set(holder "${CMAKE_MATCH_1}")
set(copyright ${PROJECT_BINARY_DIR}/packaging/copyright)
file(CONFIGURE OUTPUT ${copyright} CONTENT "\
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: dblist

Files: *
Copyright: ${holder}
License: Expat

License: Expat
 ${licence}
")

set(changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${changelog}
                   COMMAND sh -c "gzip -9n < '${PROJECT_SOURCE_DIR}/packaging/changelog' > '${changelog}'"
                   DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(dblist_changelog ALL DEPENDS ${changelog})
install(FILES ${copyright} ${changelog} DESTINATION share/doc/dblist-cli COMPONENT cli)
if(DBLIST_BUILD_APP)
  install(FILES ${copyright} ${changelog} DESTINATION share/doc/dblist COMPONENT window)
endif()

set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS qt6-translations-l10n)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/StripPackage.cmake)
