// The services around property sets: the type registry that creates sets of a kind, a
// project's service that finds its sets, the list it answers and the editor's design service.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"

namespace quillon {

class IPropertySet;
class IKWUserPropertySetView;
class TClassInfo;
class TStringList;

class IPropertySetList : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{F22F6469-E48E-4FBD-9651-394799A72EC4}";
  virtual int Count() = 0;
  // The first set of that name (compared without case), or none.
  virtual std::shared_ptr<IPropertySet> FindPropertySetByName(const std::string& name) = 0;
  // Raises EListError for an index outside the list.
  virtual std::shared_ptr<IPropertySet> PropertySets(int index) = 0;
};

class IKWPropertySetListPrivate : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{43722FB7-0CF2-4B0C-A975-F93E676F3102}";
  virtual void Add(const std::shared_ptr<IPropertySet>& set) = 0;
};

class IPropertySetService : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{E51CEAE0-5E6A-4E16-A009-EDA22493A232}";
  // The project's own sets in list order; with typeNames (comma text) only sets of those types.
  virtual std::shared_ptr<IPropertySetList> GetPropertySetList(const std::string& typeNames) = 0;
  // The project's set of that name, else the including project's; none when neither has one.
  virtual std::shared_ptr<IPropertySet> GetPropertySetByName(const std::string& name) = 0;
  // Index in the project's sets followed by the including project's; -1 when absent.
  virtual int GetPropertySetIndex(const std::string& name) = 0;
  // None for an index outside that combined list.
  virtual std::shared_ptr<IPropertySet> GetPropertySetByIndex(int index) = 0;
};

class IPropertySetDesignService : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{D7E4916B-61F4-4AF4-BE42-ACACDDB895F5}";
  // The property sets of the project being edited; empty outside the editor.
  virtual std::shared_ptr<IPropertySetList> GetPropertySetList(const std::string& typeNames) = 0;
};

class IKWPropertySetTypeRegistry : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{9EC3DC95-FD25-41E9-99C9-DBEBD4074D7C}";
  // The first registration of a type name (compared without case) wins.
  virtual void RegisterPropertySetClass(const TClassInfo& cls, const std::string& typeName) = 0;
  virtual void RegisterUserPropertySetType(const std::shared_ptr<IKWUserPropertySetView>& definition) = 0;
  // Clears list and fills it with the registered type names in registration order.
  virtual void GetPropertySetTypeNames(TStringList& list) = 0;
  // A new set of the type; none for an unregistered name.
  virtual std::shared_ptr<IPropertySet> CreatePropertySet(const std::string& typeName) = 0;
  // The package definition of a user-defined type; none otherwise.
  virtual std::shared_ptr<IKWUserPropertySetView> GetUserPropertySetDef(const std::string& typeName) = 0;
};

}  // namespace quillon
