#include "core/project/formats/dsl_name_memo.h"

#include "core/project/formats/property_text.h"
#include "core/serialization/serialization_registry.h"

namespace quillon {

const TPropertyInfo* TDSLNameMemo::StoredProperty(const TClassInfo& cls, std::string_view member) {
  if (&cls != lastClass_) {
    lastClass_ = &cls;
    lastMembers_ = &members_[&cls];
  }
  // A class has a handful of members in a file: comparing the spellings one by one is cheaper
  // than hashing, and the same spelling gives the same answer.
  for (const TMember& known : *lastMembers_) {
    if (known.name == member) return known.property;
  }
  const TPropertyInfo* property = FindStoredProperty(cls, member);
  if (lastMembers_->size() < kMaxMembersPerClass) lastMembers_->push_back(TMember{std::string(member), property});
  return property;
}

const TClassInfo* TDSLNameMemo::Class(const std::string& header) {
  if (auto found = classes_.find(header); found != classes_.end()) return found->second;
  const TClassInfo* cls = TSerializationRegistry::FindClass(header);
  if (cls != nullptr && classes_.size() < kMaxClasses) classes_.emplace(header, cls);
  return cls;
}

std::optional<int64_t> TDSLNameMemo::EnumOrdinal(const TEnumTypeInfo& type, std::string_view text) {
  std::vector<TValue>* values = nullptr;
  for (TTypeValues& known : values_) {
    if (known.type == &type) {
      values = &known.values;
      break;
    }
  }
  if (values == nullptr && values_.size() < kMaxEnumTypes) values = &values_.emplace_back(TTypeValues{&type, {}}).values;
  if (values != nullptr) {
    for (const TValue& known : *values) {
      if (known.text == text) return known.ordinal;
    }
  }
  const std::optional<int64_t> ordinal = EnumOrdinalFromText(type, text);
  if (values != nullptr && values->size() < kMaxValuesPerType) values->push_back(TValue{std::string(text), ordinal});
  return ordinal;
}

}  // namespace quillon
