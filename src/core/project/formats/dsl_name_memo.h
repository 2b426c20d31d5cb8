// What the names a text project repeats resolve to, kept for one read: a file of ten thousand
// actions names the same few classes, members and enumeration values over and over, and each
// look-up through the registries folds the name's case, hashes it and takes a lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillon {

class TClassInfo;
class TEnumTypeInfo;
class TPropertyInfo;

// Both tables are bounded, so a hostile file of endless distinct names costs no more than the
// registries would: past the bound, names are looked up there each time.
class TDSLNameMemo {
 public:
  // FindStoredProperty for a member of the class, spelt as the file spells it.
  const TPropertyInfo* StoredProperty(const TClassInfo& cls, std::string_view member);
  // TSerializationRegistry::FindClass of an object's lowered header. A header no class is
  // registered for is asked for again each time.
  const TClassInfo* Class(const std::string& header);
  // EnumOrdinalFromText of a value, spelt as the file spells it.
  std::optional<int64_t> EnumOrdinal(const TEnumTypeInfo& type, std::string_view text);

  static constexpr std::size_t kMaxMembersPerClass = 64;
  static constexpr std::size_t kMaxValuesPerType = 64;
  static constexpr std::size_t kMaxClasses = 512;
  static constexpr std::size_t kMaxEnumTypes = 64;

 private:
  struct TMember {
    std::string name;
    const TPropertyInfo* property;
  };
  using TMembers = std::vector<TMember>;
  struct TValue {
    std::string text;
    std::optional<int64_t> ordinal;
  };

  // Members follow each other in one object, so the last class's table is kept at hand.
  const TClassInfo* lastClass_ = nullptr;
  TMembers* lastMembers_ = nullptr;
  std::unordered_map<const TClassInfo*, TMembers> members_;
  std::unordered_map<std::string, const TClassInfo*> classes_;
  // A file sets values of a few enumeration types, one after the other in each object: a
  // short list searched in order costs less than a hash of the type each time.
  struct TTypeValues {
    const TEnumTypeInfo* type;
    std::vector<TValue> values;
  };
  std::vector<TTypeValues> values_;
};

}  // namespace quillon
