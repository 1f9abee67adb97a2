# Run by CPack on the files to be packaged: strips the programs of their
# symbols and of the sections a running program never reads (the compiler's
# .comment and the .note section), as Debian's own packages are stripped.
find_program(strip_program strip REQUIRED)
# Each package's files lie in a folder of its own below the staging folder.
file(GLOB_RECURSE programs LIST_DIRECTORIES false ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*)
list(FILTER programs INCLUDE REGEX "/bin/[^/]+$")
foreach(program IN LISTS programs)
  execute_process(COMMAND ${strip_program} --remove-section=.comment --remove-section=.note
                          ${program} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
message(STATUS "Stripped: ${programs}")
