#include "action_catalog/enum_notes.h"

#include <map>
#include <string>

#include "core/base/names.h"

namespace quillon {

namespace {

struct TMemberNote {
  const char* Type;
  const char* Member;
  const char* Words;
};

// Keyed "type.member" in lower case.
const std::map<std::string, const char*>& Notes() {
  static const TMemberNote rows[] = {
#include "action_catalog/enum_notes.inc"
  };
  static const std::map<std::string, const char*> notes = [] {
    std::map<std::string, const char*> made;
    for (const TMemberNote& row : rows) made[LowerAscii(std::string(row.Type) + "." + row.Member)] = row.Words;
    return made;
  }();
  return notes;
}

}  // namespace

const char* FindEnumMemberNote(std::string_view type, std::string_view member) {
  const auto found = Notes().find(LowerAscii(std::string(type) + "." + std::string(member)));
  return found == Notes().end() ? nullptr : found->second;
}

}  // namespace quillon
