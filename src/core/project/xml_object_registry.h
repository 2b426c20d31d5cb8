// The registry of XML-object classes by type name, the list type that hands several XML
// objects out, and the editors' view of the edited project's XML objects by type.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/base/reflection/type_name_class_table.h"
#include "core/project/xml_object.h"

namespace quillon {

class TClassInfo;
class TStringList;

class IKWXMLObjectList : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{1C5140A6-C5D1-41D9-94F5-9DA4DCD70102}";
  virtual int GetCount() = 0;
  // None for an index outside the list.
  virtual std::shared_ptr<IKWXMLObject> GetXMLObject(int index) = 0;
  // The first object of that name (compared without case); none when absent.
  virtual std::shared_ptr<IKWXMLObject> FindXMLObjectByName(const std::string& name) = 0;
};

class IKWXMLObjectListPrivate : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{9CC35888-B1AB-4474-B6FC-6A774F2B6F3B}";
  virtual void AddXMLObject(const std::shared_ptr<IKWXMLObject>& object) = 0;
};

class IKWXMLObjectTypeRegistry : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{C312EBC7-4FB5-4E32-AB09-AC2061341E16}";
  // Under the class's own type name; a name registered already (without case) is ignored,
  // and so is a class whose objects are no XML objects.
  virtual void RegisterXMLObjectClass(const TClassInfo& cls) = 0;
  // Replaces the list's lines with the type names, in registration order.
  virtual void GetClassList(TStringList& list) = 0;
  virtual const TClassInfo* GetClass(const std::string& typeName) = 0;
};

class IKWXMLObjectDesignServices : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{EE5CF784-B281-4046-8909-E9750D0B596F}";
  // The edited project's XML objects of the comma-separated types (all for an empty text);
  // an empty list while no editor has installed its project-object design service.
  virtual std::shared_ptr<IKWXMLObjectList> GetXMLObjectList(const std::string& types) = 0;
};

class TKWXMLObjectList : public IKWXMLObjectList, public IKWXMLObjectListPrivate {
 public:
  int GetCount() override { return int(FList.size()); }
  std::shared_ptr<IKWXMLObject> GetXMLObject(int index) override;
  std::shared_ptr<IKWXMLObject> FindXMLObjectByName(const std::string& name) override;
  void AddXMLObject(const std::shared_ptr<IKWXMLObject>& object) override { FList.push_back(object); }

 private:
  std::vector<std::shared_ptr<IKWXMLObject>> FList;
};

class TKWXMLObjectTypeRegistry : public IKWXMLObjectTypeRegistry {
 public:
  void RegisterXMLObjectClass(const TClassInfo& cls) override;
  void GetClassList(TStringList& list) override;
  const TClassInfo* GetClass(const std::string& typeName) override;

 private:
  TTypeNameClassTable FClasses;
};

class TKWXMLObjectDesignServices : public IKWXMLObjectDesignServices {
 public:
  std::shared_ptr<IKWXMLObjectList> GetXMLObjectList(const std::string& types) override;
};

// Front ends on the container's singletons.
class TXMLObjectTypeRegistry {
 public:
  static void RegisterXMLObjectClass(const TClassInfo& cls);
  static void GetClassList(TStringList& list);
  static const TClassInfo* GetClass(const std::string& typeName);
};

class TXMLObjectDesignService {
 public:
  static std::shared_ptr<IKWXMLObjectList> GetXMLObjectList(const std::string& types);
};

// Binds the registry and the design services as singletons and registers TKWXMLObject for
// serialization; called once at library start-up.
void RegisterXMLObjectServices();
// Registers TKWXMLObject with the type registry ("BaseXMLObject"); called by the start-up.
void RegisterXMLObjectTypes();

}  // namespace quillon
