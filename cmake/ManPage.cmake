# Writes a short manual page from the program's own usage (cmake -P).
#   PROGRAM  the built program      OUT  the page to write (".1.gz": compressed)
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${PROGRAM}" -help RESULT_VARIABLE status OUTPUT_VARIABLE usage ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} -help ended with ${status}: ${errors}")
endif()
# Lines that start with "." or "'" would read as requests; backslashes as escapes.
string(REPLACE "\\" "\\e" usage "${usage}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" usage "${usage}")
string(CONCAT page
  ".TH QUILLON 1 \"\" \"quillon\" \"User Commands\"\n"
  ".SH NAME\n"
  "quillon \\- run a project of action lists\n"
  ".SH SYNOPSIS\n"
  ".B quillon\n"
  "[\\fIoptions\\fR] \\fIPROJECT\\fR [\\fILIST\\fR ...]\n"
  ".SH DESCRIPTION\n"
  "Loads the project file and runs the named action lists in the order given, each after its\n"
  "dependencies, or without names its \"Default\" list. The last line printed is \"Run result: \"\n"
  "and the result's name; the exit status says the same.\n"
  ".SH OPTIONS\n"
  ".nf\n"
  "${usage}"
  ".fi\n"
  ".SH FILES\n"
  "Plug-ins and script hosts are looked for in \\fI../lib/quillon\\fR beside the program,\n"
  "action packages in its \\fIActionDefs\\fR folder, style sheets in \\fI../share/quillon\\fR.\n")
get_filename_component(folder "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
if(OUT MATCHES "\\.gz$")
  string(REGEX REPLACE "\\.gz$" "" plain "${OUT}")
  file(WRITE "${plain}" "${page}")
  # -n: no name or time in the header, so the same page compresses to the same bytes.
  execute_process(COMMAND gzip -9nf "${plain}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${plain}")
  endif()
else()
  file(WRITE "${OUT}" "${page}")
endif()
