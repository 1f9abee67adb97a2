# The dblist package for CMake projects: the imported executable
# dblist::dblist-cli; dblist_add_listing(), which writes a file's DB listing,
# module, C array or object at build time; dblist_add_object(), which
# writes a file's object for the machine a target is built for and links it
# into that target; and dblist_add_table(), which writes a folder's files
# as one table to look paths up in.
include("${CMAKE_CURRENT_LIST_DIR}/dblistTargets.cmake")

# dblist_add_listing(<listing> SOURCE <file> [FORMAT <format>] [NAME <symbol>]
#                    [COLUMNS <n>] [ALIGN <n>] [CONST] [STRINGS] [OFFSET <n>]
#                    [LENGTH <n>] [TARGET <machine>] [INCLUDED_BY <source>...])
#
# Adds the custom command that writes the listing of SOURCE to <listing>
# (relative paths: SOURCE from the current source folder, <listing> in the
# current binary folder, whose folders it creates). FORMAT, NAME, COLUMNS,
# ALIGN, CONST, STRINGS, OFFSET, LENGTH and TARGET are dblist-cli's --format
# (db, nasm, masm, gas, c, object, ca65, z80asm, or lines in its default
# spelling), --name, --columns, --align, --const, --strings, --offset,
# --length and --target (without NAME, the name the file's name gives,
# whatever the folders); a module (nasm, masm, gas), a C file or
# an object is a source of its own, to add to a target like any other. For
# FORMAT object, TARGET defaults to the machine the C (else the C++)
# compiler builds for, as dblist_add_object() finds it. The options are
# checked by dblist-cli at configure time: an unknown format or target, or
# options that do not fit together, stop the configuration with dblist-cli's
# own message. The listing is written again when SOURCE or dblist-cli
# changes; with Ninja and the Makefile generators, also when any input
# dblist-cli's dependency file names (-MD, beside the listing) changes. SOURCE_DATE_EPOCH, when set at configure time, is passed to
# dblist-cli, so the header's date is the same in every build; when it is
# set at build time only, the build passes it on itself.
#
# INCLUDED_BY names the sources that include the listing, relative to the
# current source folder; call it in the folder that adds their target. Each
# is built after the listing is written and again whenever it changes. The
# assembler cannot be trusted to tell the build: NASM before 2.16.02 leaves
# %include'd files out of its dependency files, and MASM writes none.
#
# dblist_add_object(<target> SOURCE <file> [NAME <symbol>] [ALIGN <n>]
#                   [OFFSET <n>] [LENGTH <n>] [TARGET <machine>]
#                   [OBJECT <file>])
#
# Writes the object of SOURCE (dblist-cli -f object) at build time and adds
# it to <target>, which the linker then links with it: NAME and NAME_len
# (NAME made from the file name without it) are global symbols, which C
# declares as
#   extern const unsigned char NAME[];
#   extern const unsigned int NAME_len;
# Call it in the folder that adds <target>. The object is for the machine
# the project's C compiler (else its C++ compiler) builds for: its
# CMAKE_<LANG>_COMPILER_TARGET when set, else what it says with
# -dumpmachine, or for MSVC its architecture; a cross toolchain file's
# compiler counts as any other. A machine that dblist-cli writes no objects
# for stops the configuration; TARGET names one instead (as --target does),
# and the cache variable dblist_OBJECT_TARGET, which keeps the machine
# found, names it for every object of the project.
# OBJECT is the object's path (relative: in the current binary folder); by
# default dblist/<target>/<NAME or SOURCE's file name>.o (.obj for Windows).
#
# dblist_add_table(<output> NAME <name> FOLDER <folder> [ROOT <folder>]
#                  [HEADER <file>] [FORMAT c|gas|object] [COLUMNS <n>] [ALIGN <n>]
#                  [TARGET <machine>])
#
# Writes every file beneath FOLDER as the table NAME (dblist-cli --table):
# <output> is a C source (FORMAT c, the default), a GNU as module (FORMAT
# gas, for ELF targets) or an object (FORMAT object, for the machine
# dblist_add_object() finds unless TARGET names one), to add to a target's
# sources; HEADER (by default <output> with .h)
# declares NAME_entries, NAME_count, NAME_data and NAME_find(path, length).
# Paths start from ROOT, by default FOLDER. Relative paths: FOLDER and ROOT
# from the current source folder, <output> and HEADER in the current binary
# folder. The table is written again when a file beneath FOLDER changes, is
# added or is removed (a glob with CONFIGURE_DEPENDS, which each build
# checks), or dblist-cli changes.
#
# In a cross build dblist-cli is the build machine's program, while the
# toolchain file may confine find_package() to the target's root
# (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY): set dblist_DIR to the installed
# lib/cmake/dblist (/usr/lib/cmake/dblist from the Debian package), which
# find_package() takes as it is.

# The path of dblist-cli, to run it at configure time.
function(_dblist_cli_path variable)
  get_target_property(configurations dblist::dblist-cli IMPORTED_CONFIGURATIONS)
  foreach(configuration IN LISTS configurations)
    get_target_property(location dblist::dblist-cli IMPORTED_LOCATION_${configuration})
    if(location)
      set(${variable} "${location}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  get_target_property(location dblist::dblist-cli IMPORTED_LOCATION)
  set(${variable} "${location}" PARENT_SCOPE)
endfunction()

# dblist-cli's name for the machine a compiler's triple (GCC's and Clang's
# spelling, e.g. x86_64-pc-linux-gnu, armv7l-unknown-linux-gnueabihf,
# arm64-apple-darwin23.0.0) builds for; a triple it cannot read is left as it
# is, for dblist-cli to refuse with the list of the machines it knows.
function(_dblist_object_machine triple variable)
  string(REGEX MATCH "^[^-]+" processor "${triple}")
  set(machine "${triple}")
  if(processor STREQUAL "amd64")
    set(processor x86_64)
  elseif(processor MATCHES "^i[3-6]86$")
    set(processor i686)
  elseif(processor MATCHES "^(aarch64|arm64)$")
    set(processor aarch64)
  elseif(processor MATCHES "^arm")
    set(processor arm)
  elseif(processor STREQUAL "ppc64le")
    set(processor powerpc64le)
  endif()
  if(triple MATCHES "-(mingw32|windows-gnu)")
    set(machine ${processor}-w64-mingw32)
  elseif(triple MATCHES "-windows(-msvc|$)")
    set(machine ${processor}-pc-windows-msvc)
  elseif(triple MATCHES "-(apple|darwin|macos)")
    set(machine ${processor}-apple-darwin)
  elseif(triple MATCHES "-linux")
    if(processor STREQUAL "arm")
      # Only hard-float calls: soft-float objects do not link with them.
      if(triple MATCHES "eabihf$")
        set(machine arm-linux-gnueabihf)
      endif()
    else()
      set(machine ${processor}-linux-gnu)
    endif()
  endif()
  set(${variable} "${machine}" PARENT_SCOPE)
endfunction()

# The machine the current project's C (else C++) compiler builds for, in
# dblist-cli's names; kept in a cache variable for later configurations.
function(_dblist_compiler_machine variable)
  if(DEFINED dblist_OBJECT_TARGET)
    set(${variable} "${dblist_OBJECT_TARGET}" PARENT_SCOPE)
    return()
  endif()
  get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
  set(language "")
  foreach(candidate C CXX)
    if(candidate IN_LIST languages)
      set(language ${candidate})
      break()
    endif()
  endforeach()
  if(NOT language)
    message(FATAL_ERROR "dblist: the object's machine is taken from the C or C++ compiler, and "
                        "neither is enabled: enable one, or name the machine with TARGET")
  endif()
  set(compiler "${CMAKE_${language}_COMPILER}")
  set(triple "")
  if(CMAKE_${language}_COMPILER_TARGET)
    set(triple "${CMAKE_${language}_COMPILER_TARGET}")
  elseif(CMAKE_${language}_COMPILER_ID STREQUAL "MSVC"
         OR CMAKE_${language}_SIMULATE_ID STREQUAL "MSVC")
    set(architecture "${CMAKE_${language}_COMPILER_ARCHITECTURE_ID}")
    if(architecture STREQUAL "x64")
      set(triple x86_64-pc-windows-msvc)
    elseif(architecture STREQUAL "X86")
      set(triple i686-pc-windows-msvc)
    elseif(architecture STREQUAL "ARM64")
      set(triple aarch64-pc-windows-msvc)
    else()
      set(triple "${architecture}-pc-windows-msvc")
    endif()
  else()
    execute_process(COMMAND "${compiler}" ${CMAKE_${language}_COMPILER_ARG1} -dumpmachine
                    OUTPUT_VARIABLE triple OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(NOT result EQUAL 0 OR triple STREQUAL "")
      message(FATAL_ERROR "dblist: ${compiler} -dumpmachine does not name the machine it builds "
                          "for (${result}: ${errors}); name it with TARGET")
    endif()
  endif()
  if(APPLE AND CMAKE_OSX_ARCHITECTURES)
    list(LENGTH CMAKE_OSX_ARCHITECTURES count)
    if(count GREATER 1)
      message(FATAL_ERROR "dblist: an object is for one machine, and CMAKE_OSX_ARCHITECTURES "
                          "names ${count}: name one with TARGET")
    endif()
    string(REGEX REPLACE "^[^-]+" "${CMAKE_OSX_ARCHITECTURES}" triple "${triple}")
  endif()
  _dblist_object_machine("${triple}" machine)
  set(dblist_OBJECT_TARGET "${machine}"
      CACHE STRING "The machine dblist writes objects for (${compiler}: ${triple})")
  set(${variable} "${machine}" PARENT_SCOPE)
endfunction()

# Runs dblist-cli on an empty file of the source's file name, in a folder
# of its own, with the options given: options it refuses stop the
# configuration rather than the build, and a refused name is met with the
# name the file would give. Sets symbol to the data's name, made from the
# file name alone as the folder is left out; empty where the listing names
# nothing.
function(_dblist_check_options caller file_name symbol)
  set(folder "${CMAKE_BINARY_DIR}/CMakeFiles/dblist-probe")
  if(NOT EXISTS "${folder}/${file_name}")
    file(WRITE "${folder}/${file_name}" "")
  endif()
  _dblist_cli_path(cli)
  execute_process(COMMAND "${cli}" ${ARGN} --info -- "${file_name}" RESULT_VARIABLE result
                  WORKING_DIRECTORY "${folder}" OUTPUT_VARIABLE info ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    # dblist-cli's first line says what is wrong; the usage follows it.
    string(REGEX MATCH "^[^\n]*" reason "${errors}")
    string(REGEX REPLACE "^dblist-cli: " "" reason "${reason}")
    list(JOIN ARGN " " options)
    message(FATAL_ERROR "${caller}: dblist-cli refuses ${options}: ${reason}")
  endif()
  string(REGEX MATCH "\nsymbol: ([^\n]*)" line "${info}")
  set(${symbol} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

function(dblist_add_listing listing)
  cmake_parse_arguments(PARSE_ARGV 1 arg "CONST;STRINGS"
                        "SOURCE;FORMAT;NAME;COLUMNS;ALIGN;OFFSET;LENGTH;TARGET" "INCLUDED_BY")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "dblist_add_listing: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_SOURCE)
    message(FATAL_ERROR "dblist_add_listing: SOURCE <file> is required")
  endif()
  if(arg_FORMAT STREQUAL "object" AND NOT DEFINED arg_TARGET)
    _dblist_compiler_machine(arg_TARGET)
  endif()
  cmake_path(ABSOLUTE_PATH listing BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
             OUTPUT_VARIABLE output)
  cmake_path(ABSOLUTE_PATH arg_SOURCE BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
             OUTPUT_VARIABLE source)
  cmake_path(GET output PARENT_PATH folder)
  cmake_path(GET source FILENAME source_name)

  set(options)
  foreach(option FORMAT NAME COLUMNS ALIGN OFFSET LENGTH TARGET)
    if(DEFINED arg_${option})
      string(TOLOWER "${option}" name)
      list(APPEND options "--${name}=${arg_${option}}")
    endif()
  endforeach()
  if(arg_CONST)
    list(APPEND options --const)
  endif()
  if(arg_STRINGS)
    list(APPEND options --strings)
  endif()
  _dblist_check_options("dblist_add_listing(${listing})" "${source_name}" symbol ${options})
  # dblist-cli names the data from the path as typed, which here is
  # absolute: the name the file name alone gives is passed instead, the same
  # in every source and build folder.
  if(NOT DEFINED arg_NAME AND symbol)
    list(APPEND options "--name=${symbol}")
  endif()
  set(what listing)
  if(arg_FORMAT STREQUAL "object")
    set(what object)
  endif()
  set(environment)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(environment "${CMAKE_COMMAND}" -E env "SOURCE_DATE_EPOCH=$ENV{SOURCE_DATE_EPOCH}")
  endif()

  # dblist-cli's dependency file names every input it read, for the
  # generators that read one (the others, Visual Studio and Xcode, have
  # DEPENDS). Ninja is given it as it is (CMP0116 OLD): CMake's rewriting of
  # it (3.25) leaves '#' and '$' bare, which Ninja reads as other names. Its
  # rule then names the output as Ninja does, from the top build folder.
  # A name that dblist-cli refuses to write in one (see -MD in dblist-cli(1):
  # control characters, those Ninja ends a name at or Make reads as part of
  # the rule, and here any backslash) keeps to DEPENDS alone.
  string(ASCII 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30
         31 127 controls)
  set(depfile)
  set(depfile_options)
  if(CMAKE_GENERATOR MATCHES "Ninja|Makefiles"
     AND NOT "${source}${output}" MATCHES "[${controls}\"&'*<>?^`;|=\\\\]")
    set(depfile DEPFILE "${output}.d")
    set(depfile_options -MD)
    if(CMAKE_GENERATOR MATCHES "Ninja")
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${output}" NORMALIZE inside)
      set(rule_target "${output}")
      if(inside)
        cmake_path(RELATIVE_PATH output BASE_DIRECTORY "${CMAKE_BINARY_DIR}"
                   OUTPUT_VARIABLE rule_target)
      endif()
      list(APPEND depfile_options -MT "${rule_target}")
    endif()
  endif()
  cmake_policy(PUSH)
  if(POLICY CMP0116)
    cmake_policy(SET CMP0116 OLD)
  endif()
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
    COMMAND ${environment} "$<TARGET_FILE:dblist::dblist-cli>" ${options} ${depfile_options} --
            "${source}" "${output}"
    DEPENDS "${source}" "$<TARGET_FILE:dblist::dblist-cli>"
    ${depfile}
    COMMENT "Writing the ${what} of ${arg_SOURCE}"
    VERBATIM)
  cmake_policy(POP)
  if(arg_INCLUDED_BY)
    set_property(SOURCE ${arg_INCLUDED_BY} APPEND PROPERTY OBJECT_DEPENDS "${output}")
  endif()
endfunction()

function(dblist_add_object target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SOURCE;NAME;ALIGN;OFFSET;LENGTH;TARGET;OBJECT" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "dblist_add_object: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_SOURCE)
    message(FATAL_ERROR "dblist_add_object: SOURCE <file> is required")
  endif()
  if(NOT TARGET "${target}")
    message(FATAL_ERROR "dblist_add_object: no target named ${target}")
  endif()
  # Make and other generators build a custom command's output only for the
  # targets of its own folder.
  get_target_property(target_folder "${target}" SOURCE_DIR)
  if(NOT target_folder STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    message(FATAL_ERROR "dblist_add_object: ${target} is added in ${target_folder}: "
                        "call dblist_add_object there")
  endif()
  if(NOT DEFINED arg_TARGET)
    _dblist_compiler_machine(arg_TARGET)
  endif()
  if(NOT DEFINED arg_OBJECT)
    if(DEFINED arg_NAME)
      set(file_name "${arg_NAME}")
    else()
      cmake_path(GET arg_SOURCE FILENAME file_name)
    endif()
    set(extension .o)
    if(arg_TARGET MATCHES "-(mingw32|windows)")
      set(extension .obj)
    endif()
    set(arg_OBJECT "dblist/${target}/${file_name}${extension}")
  endif()
  cmake_path(ABSOLUTE_PATH arg_OBJECT BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
             OUTPUT_VARIABLE object)

  set(options)
  foreach(option NAME ALIGN OFFSET LENGTH TARGET)
    if(DEFINED arg_${option})
      list(APPEND options ${option} "${arg_${option}}")
    endif()
  endforeach()
  dblist_add_listing("${object}" SOURCE "${arg_SOURCE}" FORMAT object ${options})
  set_source_files_properties("${object}" PROPERTIES GENERATED TRUE EXTERNAL_OBJECT TRUE)
  target_sources("${target}" PRIVATE "${object}")
endfunction()

# Runs dblist-cli on an empty folder with the table's options, so that
# options it refuses stop the configuration rather than the build.
function(_dblist_check_table_options caller)
  set(probe "${CMAKE_BINARY_DIR}/CMakeFiles/dblist-table-probe")
  file(MAKE_DIRECTORY "${probe}/empty")
  _dblist_cli_path(cli)
  execute_process(COMMAND "${cli}" ${ARGN} -o "${probe}/table.out" --header "${probe}/table.h"
                          -- "${probe}/empty"
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    string(REGEX MATCH "^[^\n]*" reason "${errors}")
    string(REGEX REPLACE "^dblist-cli: " "" reason "${reason}")
    list(JOIN ARGN " " options)
    message(FATAL_ERROR "${caller}: dblist-cli refuses ${options}: ${reason}")
  endif()
endfunction()

function(dblist_add_table output)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAME;FOLDER;ROOT;HEADER;FORMAT;COLUMNS;ALIGN;TARGET"
                        "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "dblist_add_table: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  foreach(required NAME FOLDER)
    if(NOT arg_${required})
      message(FATAL_ERROR "dblist_add_table: ${required} is required")
    endif()
  endforeach()
  if(arg_FORMAT STREQUAL "object" AND NOT DEFINED arg_TARGET)
    _dblist_compiler_machine(arg_TARGET)
  endif()
  cmake_path(ABSOLUTE_PATH output BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
             OUTPUT_VARIABLE output_path)
  cmake_path(ABSOLUTE_PATH arg_FOLDER BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
             OUTPUT_VARIABLE folder)
  if(NOT IS_DIRECTORY "${folder}")
    message(FATAL_ERROR "dblist_add_table: FOLDER ${folder} is not a folder")
  endif()
  set(root "${folder}")
  if(DEFINED arg_ROOT)
    cmake_path(ABSOLUTE_PATH arg_ROOT BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
               OUTPUT_VARIABLE root)
  endif()
  if(DEFINED arg_HEADER)
    cmake_path(ABSOLUTE_PATH arg_HEADER BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
               OUTPUT_VARIABLE header)
  else()
    cmake_path(REPLACE_EXTENSION output_path LAST_ONLY .h OUTPUT_VARIABLE header)
  endif()

  set(options --table "${arg_NAME}")
  foreach(option FORMAT COLUMNS ALIGN TARGET)
    if(DEFINED arg_${option})
      string(TOLOWER "${option}" name)
      list(APPEND options "--${name}=${arg_${option}}")
    endif()
  endforeach()
  _dblist_check_table_options("dblist_add_table(${output})" ${options})
  # The folders too: one gains or loses a file, the build sees its time
  # change even before the glob is checked again.
  file(GLOB_RECURSE files LIST_DIRECTORIES true CONFIGURE_DEPENDS "${folder}/*")
  cmake_path(GET output_path PARENT_PATH output_folder)
  cmake_path(GET header PARENT_PATH header_folder)
  add_custom_command(
    OUTPUT "${output_path}" "${header}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_folder}" "${header_folder}"
    COMMAND "$<TARGET_FILE:dblist::dblist-cli>" ${options} --root "${root}" --header "${header}"
            -o "${output_path}" -- "${folder}"
    DEPENDS "${folder}" ${files} "$<TARGET_FILE:dblist::dblist-cli>"
    COMMENT "Writing the table ${arg_NAME} of ${arg_FOLDER}"
    VERBATIM)
  if(arg_FORMAT STREQUAL "object")
    set_source_files_properties("${output_path}" PROPERTIES GENERATED TRUE EXTERNAL_OBJECT TRUE)
  endif()
endfunction()
