/*
 * Maps type names to classes by linear search under one mutex. The public methods take the lock
 * and then call FindEntry, which must not lock again because std::mutex is not recursive.
 */
#include "core/base/reflection/type_name_class_table.h"

#include "core/base/names.h"
#include "core/base/string_list.h"

namespace quillon {

void TTypeNameClassTable::Add(const std::string& typeName, const TClassInfo& cls) {
  std::lock_guard guard(lock_);
  if (!FindEntry(typeName)) entries_.push_back({typeName, &cls});
}

void TTypeNameClassTable::AppendTypeNames(TStringList& list) const {
  std::lock_guard guard(lock_);
  for (const Entry& entry : entries_) list.Add(entry.TypeName);
}

const TClassInfo* TTypeNameClassTable::Find(const std::string& typeName) const {
  std::lock_guard guard(lock_);
  const Entry* entry = FindEntry(typeName);
  // The class pointer is read under the lock, as a later Add may move the entries.
  return entry ? entry->Class : nullptr;
}

const TTypeNameClassTable::Entry* TTypeNameClassTable::FindEntry(const std::string& typeName) const {
  for (const Entry& entry : entries_) {
    if (SameText(entry.TypeName, typeName)) return &entry;
  }
  return nullptr;
}

}  // namespace quillon
