# The dblist package for CMake projects: the imported executable
# dblist::dblist-cli, and dblist_add_listing(), which writes a file's DB
# listing at build time.
include("${CMAKE_CURRENT_LIST_DIR}/dblistTargets.cmake")

# dblist_add_listing(<listing> SOURCE <file> [FORMAT <format>] [NAME <symbol>]
#                    [COLUMNS <n>] [ALIGN <n>] [CONST] [OFFSET <n>]
#                    [LENGTH <n>] [INCLUDED_BY <source>...])
#
# Adds the custom command that writes the listing of SOURCE to <listing>
# (relative paths: SOURCE from the current source folder, <listing> in the
# current binary folder, whose folders it creates). FORMAT, NAME, COLUMNS,
# ALIGN, CONST, OFFSET and LENGTH are dblist-cli's --format (db, nasm, masm,
# gas or c), --name, --columns, --align, --const, --offset and --length; a
# module (nasm, masm, gas) or a C file is a source of its own, to add to a
# target like any other. The listing is written
# again when SOURCE or dblist-cli changes. SOURCE_DATE_EPOCH, when set at
# configure time, is passed to dblist-cli, so the header's date is the same
# in every build; when it is set at build time only, the build passes it on
# itself.
#
# INCLUDED_BY names the sources that include the listing, relative to the
# current source folder; call it in the folder that adds their target. Each
# is built after the listing is written and again whenever it changes. The
# assembler cannot be trusted to tell the build: NASM before 2.16.02 leaves
# %include'd files out of its dependency files, and MASM writes none.
function(dblist_add_listing listing)
  cmake_parse_arguments(PARSE_ARGV 1 arg "CONST" "SOURCE;FORMAT;NAME;COLUMNS;ALIGN;OFFSET;LENGTH"
                        "INCLUDED_BY")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "dblist_add_listing: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_SOURCE)
    message(FATAL_ERROR "dblist_add_listing: SOURCE <file> is required")
  endif()
  cmake_path(ABSOLUTE_PATH listing BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
             OUTPUT_VARIABLE output)
  cmake_path(ABSOLUTE_PATH arg_SOURCE BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
             OUTPUT_VARIABLE source)
  cmake_path(GET output PARENT_PATH folder)

  set(options)
  foreach(option FORMAT NAME COLUMNS ALIGN OFFSET LENGTH)
    if(DEFINED arg_${option})
      string(TOLOWER "${option}" name)
      list(APPEND options "--${name}=${arg_${option}}")
    endif()
  endforeach()
  if(arg_CONST)
    list(APPEND options --const)
  endif()
  set(environment)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(environment "${CMAKE_COMMAND}" -E env "SOURCE_DATE_EPOCH=$ENV{SOURCE_DATE_EPOCH}")
  endif()

  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
    COMMAND ${environment} "$<TARGET_FILE:dblist::dblist-cli>" ${options} -- "${source}"
            "${output}"
    DEPENDS "${source}" "$<TARGET_FILE:dblist::dblist-cli>"
    COMMENT "Writing the listing of ${arg_SOURCE}"
    VERBATIM)
  if(arg_INCLUDED_BY)
    set_property(SOURCE ${arg_INCLUDED_BY} APPEND PROPERTY OBJECT_DEPENDS "${output}")
  endif()
endfunction()
