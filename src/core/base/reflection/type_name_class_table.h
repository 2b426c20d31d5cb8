// Classes filed under type names that users and project files give (compared without case), in
// the order they were registered; the registries of list kinds and XML-object kinds keep one.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace quillon {

class TClassInfo;
class TStringList;

// Safe to use from several threads. The first registration of a name holds.
class TTypeNameClassTable {
 public:
  // Ignored when the name is taken already.
  void Add(const std::string& typeName, const TClassInfo& cls);
  // Appends the type names to the list, in registration order.
  void AppendTypeNames(TStringList& list) const;
  // None for a name not registered.
  const TClassInfo* Find(const std::string& typeName) const;

 private:
  struct Entry {
    std::string TypeName;
    const TClassInfo* Class;
  };
  const Entry* FindEntry(const std::string& typeName) const;

  mutable std::mutex lock_;
  std::vector<Entry> entries_;
};

}  // namespace quillon
