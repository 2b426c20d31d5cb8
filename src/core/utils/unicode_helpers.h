// Display names of code pages, for the pages of the tool actions that let users pick one.
#pragma once

#include <string>
#include <vector>

namespace quillon {

class TUnicodeUtils {
 public:
  // The description inside the parentheses of the system's name for the code page ("ANSI -
  // Latin I" for 1252), or "unknown" for a code page the system does not have.
  static std::string CodePageToString(int codePage);
  // Every code page the table names, ascending.
  static std::vector<int> KnownCodePages();
};

}  // namespace quillon
