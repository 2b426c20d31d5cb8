// The registry of list kinds, the ordered list-of-lists the editors get, and the editors'
// lookup of a project's lists by kind.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/actions/lists/list_interfaces.h"
#include "core/base/reflection/type_name_class_table.h"

namespace quillon {

class TKWListList : public IKWListList, public IKWListListPrivate {
 public:
  int GetCount() override;
  std::shared_ptr<IKWList> GetList(int index) override;
  std::shared_ptr<IKWList> FindListByName(const std::string& name) override;
  void AddList(const std::shared_ptr<IKWList>& list) override;

 private:
  std::mutex lock_;
  std::vector<std::shared_ptr<IKWList>> FList;
};

class TKWListTypeRegistry : public IKWListTypeRegistry {
 public:
  void RegisterListType(const TClassInfo& cls, const std::string& typeName) override;
  void GetListTypes(TStringList& list) override;
  const TClassInfo* FindListType(const std::string& typeName) override;

 private:
  TTypeNameClassTable FClasses;
};

class TKWListDesignServices : public IKWListDesignServices {
 public:
  std::shared_ptr<IKWListList> GetLists(const std::string& typeNames) override;
};

// The process-wide registry and design services, made on first use.
std::shared_ptr<IKWListTypeRegistry> KWListTypeRegistry();
std::shared_ptr<IKWListDesignServices> KWListDesignServices();

// The list object class with the list-type and serialization registries.
void RegisterListObjectTypes();

}  // namespace quillon
