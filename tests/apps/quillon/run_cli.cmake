# Runs the command-line runner once (cmake -P) and checks its exit status and output.
#   PROGRAM   the runner            ARGS     its arguments, separated by "|"
#   WORKDIR   where it runs (its projects are copied to the sandbox and run there)
#   SANDBOX   a folder for every settings and data folder
#   PROJECTS  a folder whose projects are copied to the sandbox, named "@PROJECTS@" in ARGS
#   FILES     a folder copied whole (packages, stubs, trees) into the work folder, where it runs
#   SEED      a folder copied over the sandbox (settings, registry stores, framework folders)
#   ENV       NAME=value pairs separated by "|", set for the runner; "@SANDBOX@" in a value names the
#             sandbox, "@WORKDIR@" the folder it runs in
#   STATUS    the exit status expected
#   OUT_HAS, ERR_HAS, OUT_LACKS, ERR_LACKS   texts separated by "|"
#   GOLDEN    a file the whole standard output must equal, times and GUIDs masked
#   LAST_LINE the last line of standard output
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" arguments "${ARGS}")
file(REMOVE_RECURSE "${SANDBOX}")
file(MAKE_DIRECTORY "${SANDBOX}")
foreach(folder USER_SETTINGS MACHINE_SETTINGS USER_DATA MACHINE_DATA DOCUMENTS COMMON_DOCUMENTS COMMON_FILES
               TEMP RUNTIME USER_REGISTRY MACHINE_REGISTRY MACHINE_LOCKS MANAGED_RUNTIME)
  set(ENV{QUILLON_${folder}_DIR} "${SANDBOX}/${folder}")
endforeach()
# A managed runtime's framework folder, so the runner finds the .NET framework it cannot start.
file(MAKE_DIRECTORY "${SANDBOX}/MANAGED_RUNTIME/4.5")
# The runner logs beside the project: it runs on copies, in the sandbox, never in the tree.
file(GLOB projects "${WORKDIR}/*.tqp5" "${WORKDIR}/*.tqx5" "${WORKDIR}/*.tqz5" "${WORKDIR}/*.args")
if(projects)
  file(COPY ${projects} DESTINATION "${SANDBOX}/work")
  set(WORKDIR "${SANDBOX}/work")
endif()
# The trailing "/" copies the folder's contents, links kept as links.
if(NOT "${FILES}" STREQUAL "")
  if(NOT IS_DIRECTORY "${FILES}")
    message(FATAL_ERROR "FILES names no folder: ${FILES}")
  endif()
  file(COPY "${FILES}/" DESTINATION "${SANDBOX}/work")
  set(WORKDIR "${SANDBOX}/work")
endif()
if(NOT "${SEED}" STREQUAL "")
  if(NOT IS_DIRECTORY "${SEED}")
    message(FATAL_ERROR "SEED names no folder: ${SEED}")
  endif()
  file(COPY "${SEED}/" DESTINATION "${SANDBOX}")
endif()
if(NOT "${ENV}" STREQUAL "")
  string(REPLACE "|" ";" pairs "${ENV}")
  foreach(pair IN LISTS pairs)
    if(NOT pair MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=(.*)$")
      message(FATAL_ERROR "ENV holds no NAME=value pair: ${pair}")
    endif()
    set(name "${CMAKE_MATCH_1}")
    set(value "${CMAKE_MATCH_2}")
    string(REPLACE "@SANDBOX@" "${SANDBOX}" value "${value}")
    string(REPLACE "@WORKDIR@" "${WORKDIR}" value "${value}")
    set(ENV{${name}} "${value}")
  endforeach()
endif()
if(NOT "${PROJECTS}" STREQUAL "")
  file(GLOB projects "${PROJECTS}/*.tqp5")
  file(COPY ${projects} DESTINATION "${SANDBOX}/projects")
  string(REPLACE "@PROJECTS@" "${SANDBOX}/projects" arguments "${arguments}")
endif()
execute_process(COMMAND "${PROGRAM}" ${arguments}
  WORKING_DIRECTORY "${WORKDIR}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)

set(failures "")
if(NOT "${status}" STREQUAL "${STATUS}")
  string(APPEND failures "exit status ${status}, expected ${STATUS}\n")
endif()
# A function, not a macro: a macro would evaluate "${...}" inside the program's output.
function(check_texts list stream text should_have)
  if(NOT "${list}" STREQUAL "")
    string(REPLACE "|" ";" items "${list}")
    foreach(item IN LISTS items)
      string(FIND "${text}" "${item}" at)
      if(should_have AND at EQUAL -1)
        string(APPEND failures "${stream} lacks: ${item}\n")
      elseif(NOT should_have AND NOT at EQUAL -1)
        string(APPEND failures "${stream} holds: ${item}\n")
      endif()
    endforeach()
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()
check_texts("${OUT_HAS}" "standard output" "${out}" TRUE)
check_texts("${ERR_HAS}" "standard error" "${err}" TRUE)
check_texts("${OUT_LACKS}" "standard output" "${out}" FALSE)
check_texts("${ERR_LACKS}" "standard error" "${err}" FALSE)

if(NOT "${LAST_LINE}" STREQUAL "")
  string(REGEX REPLACE "\n$" "" trimmed "${out}")
  string(REGEX REPLACE ".*\n" "" last "${trimmed}")
  if(NOT last STREQUAL LAST_LINE)
    string(APPEND failures "last line: ${last}, expected ${LAST_LINE}\n")
  endif()
endif()

if(NOT "${GOLDEN}" STREQUAL "")
  set(masked "${out}")
  string(REGEX REPLACE "{[0-9A-Fa-f-]+}" "{GUID}" masked "${masked}")
  string(REGEX REPLACE "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]" "hh:mm:ss" masked "${masked}")
  string(REPLACE "${WORKDIR}" "<dir>" masked "${masked}")
  file(READ "${GOLDEN}" expected)
  if(NOT masked STREQUAL expected)
    file(WRITE "${SANDBOX}/actual.txt" "${masked}")
    string(APPEND failures "standard output differs from ${GOLDEN} (masked output in ${SANDBOX}/actual.txt)\n")
  endif()
endif()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}--- standard output:\n${out}--- standard error:\n${err}")
endif()
