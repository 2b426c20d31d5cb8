/*
 * Numbers native classes from 1 in the order their names first arrive and turns a number back into
 * its class. Each name has one entry in a table behind a single lock. An entry made by name starts
 * without a class; HandleOf fills it in, or ClassOf finds it among the registered classes and
 * remembers it.
 */
#include "core/scripting/class_handles.h"

#include <mutex>
#include <string>
#include <vector>

#include "core/base/names.h"
#include "core/base/reflection/class_info.h"
#include "core/scripting/dispatch_wrapper_data.h"

namespace quillon {

namespace {

struct TEntry {
  std::string Name;
  const TClassInfo* Class = nullptr;
};

struct THandleTable {
  std::mutex lock;
  std::vector<TEntry> entries;  // handle - 1 is the index
  NameMap<TClassHandle> byName;
};

THandleTable& Table() {
  static THandleTable table;
  return table;
}

// Callers hold the lock.
TClassHandle Entry(THandleTable& table, std::string_view name) {
  if (auto found = table.byName.find(name); found != table.byName.end()) return found->second;
  table.entries.push_back(TEntry{std::string(name), nullptr});
  // Taken after the append, so the first name gets 1 and sits at index 0, leaving 0 free to mean
  // no class.
  const auto handle = static_cast<TClassHandle>(table.entries.size());
  table.byName.emplace(std::string(name), handle);
  return handle;
}

const TClassInfo* RegisteredClassNamed(std::string_view name) {
  for (const TClassInfo* cls : TDispatchWrapperData::RegisteredClasses()) {
    if (SameText(cls->Name(), name)) return cls;
  }
  for (const TClassInfo* cls : TDispatchWrapperData::GlobalWrappers()) {
    if (SameText(cls->Name(), name)) return cls;
  }
  return nullptr;
}

}  // namespace

TClassHandle TClassHandles::HandleOf(const TClassInfo& cls) {
  THandleTable& table = Table();
  std::lock_guard guard(table.lock);
  const TClassHandle handle = Entry(table, cls.Name());
  // Also completes an entry that HandleOfName made earlier, so a handle already given out starts
  // to resolve.
  table.entries[handle - 1].Class = &cls;
  return handle;
}

TClassHandle TClassHandles::HandleOfName(std::string_view className) {
  if (className.empty()) return 0;
  THandleTable& table = Table();
  std::lock_guard guard(table.lock);
  return Entry(table, className);
}

const TClassInfo* TClassHandles::ClassOf(TClassHandle handle) {
  THandleTable& table = Table();
  std::string name;
  {
    std::lock_guard guard(table.lock);
    if (handle == 0 || handle > table.entries.size()) return nullptr;
    const TEntry& entry = table.entries[handle - 1];
    if (entry.Class) return entry.Class;
    // Copied because another thread may append once the lock is released and move the entries. The
    // handle stays valid, as entries are not removed.
    name = entry.Name;
  }
  // Looked up outside the lock: the script object model's tables have their own.
  const TClassInfo* cls = RegisteredClassNamed(name);
  if (!cls) return nullptr;
  std::lock_guard guard(table.lock);
  table.entries[handle - 1].Class = cls;
  return cls;
}

}  // namespace quillon
