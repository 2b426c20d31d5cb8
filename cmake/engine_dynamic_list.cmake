# Writes OUTPUT, the engine's dynamic list: every data symbol that INPUTS (objects and archives,
# a ;-list) define, except type descriptors, vtables and VTTs (cmake -P; run before each link).
# A listed symbol stays open to interposition, as a program's copy of a variable and the single
# instance of an inline or template variable need; the linker binds the engine's references to
# everything else, its functions included, to the engine's own definitions.
# A program or package may so hold another copy of a type descriptor or vtable than the engine
# uses, as each package's own copies are already: none needs one address, since the C++ run-time
# matches types in casts and catches by the text of their names.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${NM}" --defined-only --extern-only --format=posix ${INPUTS}
  OUTPUT_VARIABLE table RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read the engine's objects")
endif()
# One line a symbol: "name type value size"; the data types are B, D, G, R, S (strong), V (weak
# object), u (unique) and C (common). Type descriptors, their names, vtables, construction vtables and VTTs
# start with _ZTI, _ZTS, _ZTV, _ZTC and _ZTT.
string(REGEX MATCHALL "(^|\n)[^ \n:]+ [BCDGRSVu] " lines "${table}")
set(names "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^\n?([^ ]+) .*" "\\1" name "${line}")
  if(NOT name MATCHES "^_ZT[CISTV]")
    list(APPEND names "${name}")
  endif()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
list(JOIN names ";\n  " body)
file(WRITE "${OUTPUT}.new" "/* Generated before each link of the engine: its data symbols except type descriptors and
   vtables (cmake/engine_dynamic_list.cmake). */
{
  ${body};
};
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
