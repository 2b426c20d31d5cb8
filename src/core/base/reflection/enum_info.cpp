/*
 * Keeps an enumeration's member names in a vector whose index is the ordinal, and translates
 * ordinals by index and names by a scan. The header's macros pass the stringized member list,
 * which SplitMemberList cuts into trimmed names for the second constructor to store. The mapping
 * fits members numbered 0, 1, 2 and so on in declaration order. The Boolean tables are built on
 * first call and then shared by reference.
 */
#include "core/base/reflection/enum_info.h"

#include "core/base/names.h"

namespace quillon {

namespace {

std::vector<std::string> SplitMemberList(std::string_view list) {
  std::vector<std::string> members;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(',', start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view item = list.substr(start, end - start);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\n' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\n' || item.back() == '\t')) item.remove_suffix(1);
    // Blank items are dropped, so "a, b," gives two names and an empty list gives none.
    if (!item.empty()) members.emplace_back(item);
    start = end + 1;
  }
  return members;
}

}  // namespace

TEnumTypeInfo::TEnumTypeInfo(std::string_view typeName, std::string_view memberList, bool isBoolean)
    : TEnumTypeInfo(typeName, SplitMemberList(memberList), isBoolean) {}

TEnumTypeInfo::TEnumTypeInfo(std::string_view typeName, std::vector<std::string> members, bool isBoolean)
    : name_(typeName), members_(std::move(members)), isBoolean_(isBoolean) {}

std::string TEnumTypeInfo::NameOf(int64_t ordinal) const {
  // Compared as int64_t before the cast, so a negative or too large ordinal never reaches the
  // index.
  if (ordinal < 0 || ordinal >= int64_t(members_.size())) return {};
  return members_[std::size_t(ordinal)];
}

std::optional<int> TEnumTypeInfo::OrdinalOf(std::string_view member) const {
  for (std::size_t i = 0; i < members_.size(); ++i) {
    if (SameText(members_[i], member)) return int(i);
  }
  return std::nullopt;
}

const TEnumTypeInfo& BooleanTypeInfo() {
  static const TEnumTypeInfo info("Boolean", "False, True", true);
  return info;
}
const TEnumTypeInfo& ByteBoolTypeInfo() {
  static const TEnumTypeInfo info("ByteBool", "False, True", true);
  return info;
}
const TEnumTypeInfo& WordBoolTypeInfo() {
  static const TEnumTypeInfo info("WordBool", "False, True", true);
  return info;
}
const TEnumTypeInfo& LongBoolTypeInfo() {
  static const TEnumTypeInfo info("LongBool", "False, True", true);
  return info;
}

}  // namespace quillon
