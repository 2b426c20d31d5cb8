// The filters of one file set, stored as its child, and the process-wide registry that makes
// filters by type name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/serialization/serializable_object.h"
#include "core/variables/filesets/fileset_part_interfaces.h"

namespace quillon {

class TKWFileSetFilterList : public TSerializableObject, public IKWFileSetFilterList {
  QUILLON_CLASS(TKWFileSetFilterList, TSerializableObject)

 public:
  std::shared_ptr<IKWFileSetFilter> AddFileSetFilter(const std::shared_ptr<IKWFileSetFilter>& filter) override;
  int GetCount() override { return static_cast<int>(list_.size()); }
  void Clear() override { list_.clear(); }
  std::shared_ptr<IKWFileSetFilter> GetFileSetFilter(int index) override;
  std::shared_ptr<IInterface> GetDispatch() override;

  // Script methods. AddFilter makes the filter through the registry (type name in any case)
  // and appends it; empty, adding nothing, for a type that is not registered.
  std::shared_ptr<IKWFileSetFilter> AddFilter(const std::string& typeName);
  void Delete(int index);
  int IndexOf(const std::shared_ptr<IInterface>& filter) const;

  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;

 private:
  std::vector<std::shared_ptr<IKWFileSetFilter>> list_;
};

// Filled once at start-up and only read afterwards, so it takes no lock.
class TKWFileSetFilterRegistry : public IKWFileSetFilterRegistry {
 public:
  void GetFilterTypes(std::vector<TFileSetFilterType>& list) override;
  std::shared_ptr<IKWFileSetFilter> CreateFilter(const std::string& typeName) override;
  const TClassInfo* GetFilterFrameClass(const std::string& typeName) override;
  void RegisterFilterClass(const TClassInfo& filterClass) override;
  void RegisterFilterFrame(const TClassInfo& filterClass, const TClassInfo& frameClass) override;

 private:
  const TClassInfo* FindClass(const std::string& typeName) const;

  std::vector<TFileSetFilterType> classes_;
  std::vector<TFileSetFilterType> frames_;  // FilterClass holds the frame's class
};

// Binds the filter list and the registry in the container and registers the list and the
// five filter classes for reading.
void RegisterFileSetFilterTypes();
// Registers the five filter classes with the registry: Contains, Path Contains, Attributes,
// Date/Time, Size.
void RegisterFileSetFilterClasses();

}  // namespace quillon
