// File names Linux allows that text formats trip over: quotes, commas, blanks at either end,
// control characters, backslashes, non-ASCII; and those a line-based list cannot hold.
#pragma once

#include <string>
#include <vector>

namespace quillon::testing {

// Names every selection list and file list must keep as they are.
inline std::vector<std::string> KeepableNames() {
  return {"a\"b.txt",     "\"quoted\".txt", "\"",          "\"\"",        "my file, v2.txt", ", ",
          ",,",           " leading.txt",   "trailing.txt ", "  ",        "tab\there.txt",   "back\\slash\\",
          "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80.txt", "\x01\x1F" "control", "a\"\",\"\"b",
          "*?<>|:.txt",   "x <y>",          "-dash",       "'single'"};
}

// Names that split a line: no line-based list can hold them.
inline std::vector<std::string> LineBreakNames() { return {"line\nbreak.txt", "cr\rname", "\r\n", "end\n"}; }

// A file name in Latin-1, which is no UTF-8 text: lists kept in memory hold it, a UTF-16
// list file cannot.
inline const char* kLatin1Name = "caf\xE9.txt";

}  // namespace quillon::testing
