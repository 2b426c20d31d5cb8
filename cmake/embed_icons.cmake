# Writes OUTPUT, a C++ source holding every *.bmp of ICONS as a byte array under its base
# name, in name order (cmake -P; the build reruns it when an icon changes). The source
# defines FUNCTION, answering the table as a vector of TYPE, which HEADER declares.
cmake_minimum_required(VERSION 3.25)
file(GLOB icons "${ICONS}/*.bmp")
list(SORT icons)
set(arrays "")
set(table "")
set(index 0)
foreach(icon IN LISTS icons)
  get_filename_component(name "${icon}" NAME_WE)
  file(READ "${icon}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char kIcon${index}[] = {${bytes}};\n")
  string(APPEND table "    {\"${name}\", kIcon${index}, sizeof(kIcon${index})},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.new" "// Generated from the package's icon files; do not edit.
#include \"${HEADER}\"

namespace quillon {
namespace {
${arrays}
}  // namespace

const std::vector<${TYPE}>& ${FUNCTION}() {
  static const std::vector<${TYPE}> icons = {
${table}  };
  return icons;
}

}  // namespace quillon
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
