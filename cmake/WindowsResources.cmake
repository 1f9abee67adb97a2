# A Windows program's resources: the icon, which the window shows too, and
# version information from the project's version, so that the .deb, the
# downloads, --version and the programs' properties all say the same.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/Icons.cmake)
  set(DBLIST_WINDOWS_ICON ${PROJECT_BINARY_DIR}/icons/dblist.ico)
  dblist_windows_icon(${DBLIST_WINDOWS_ICON})
endif()

function(dblist_windows_resources target description)
  if(NOT WIN32)
    return()
  endif()
  set(DBLIST_RC_NAME ${target})
  set(DBLIST_RC_FILE ${target}.exe)
  set(DBLIST_RC_DESCRIPTION "${description}")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/WindowsResources.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${DBLIST_WINDOWS_ICON})
  add_dependencies(${target} dblist_windows_icon)
endfunction()
