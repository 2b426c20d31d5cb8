#include "core/project/formats/dsl_types.h"

#include "core/base/names.h"

namespace quillon {

TDSLTokenKind GetKeyword(std::string_view word, bool allowProject) {
  // Five fixed words: comparing in place is cheaper than any table, and needs no shared state.
  switch (word.size()) {
    case 3:
      if (SameText(word, "end")) return TDSLTokenKind::tkEnd;
      break;
    case 5:
      if (SameText(word, "begin")) return TDSLTokenKind::tkBegin;
      break;
    case 7:
      if (allowProject && SameText(word, "project")) return TDSLTokenKind::tkProject;
      break;
    case 9:
      if (SameText(word, "endscript")) return TDSLTokenKind::tkEndScript;
      break;
    case 11:
      if (SameText(word, "beginscript")) return TDSLTokenKind::tkBeginScript;
      break;
    default:
      break;
  }
  return TDSLTokenKind::tkText;
}

}  // namespace quillon
