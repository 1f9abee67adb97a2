# Windows version information for a program, from the project's version, so
# that the .deb, the downloads, --version and the programs' properties all
# say the same.
function(dblist_version_info target description)
  if(NOT WIN32)
    return()
  endif()
  set(DBLIST_RC_NAME ${target})
  set(DBLIST_RC_FILE ${target}.exe)
  set(DBLIST_RC_DESCRIPTION "${description}")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionInfo.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
