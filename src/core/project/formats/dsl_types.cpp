#include "core/project/formats/dsl_types.h"

#include <cstddef>

namespace quillon {

namespace {

// The keywords are lower-case letters, so setting a byte's 0x20 bit folds exactly the byte
// that matches in either case.
bool IsKeyword(std::string_view word, std::string_view keyword) {
  for (std::size_t i = 0; i < keyword.size(); ++i) {
    if (char(word[i] | 0x20) != keyword[i]) return false;
  }
  return true;
}

}  // namespace

TDSLTokenKind GetKeyword(std::string_view word, bool allowProject) {
  // Five fixed words, and every word of a file is asked: the length rules most words out.
  switch (word.size()) {
    case 3:
      if (IsKeyword(word, "end")) return TDSLTokenKind::tkEnd;
      break;
    case 5:
      if (IsKeyword(word, "begin")) return TDSLTokenKind::tkBegin;
      break;
    case 7:
      if (allowProject && IsKeyword(word, "project")) return TDSLTokenKind::tkProject;
      break;
    case 9:
      if (IsKeyword(word, "endscript")) return TDSLTokenKind::tkEndScript;
      break;
    case 11:
      if (IsKeyword(word, "beginscript")) return TDSLTokenKind::tkBeginScript;
      break;
    default:
      break;
  }
  return TDSLTokenKind::tkText;
}

}  // namespace quillon
