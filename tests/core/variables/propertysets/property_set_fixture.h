// What the property-set tests share: a container with the scripting service and the
// property-set types, a project-object list to hold sets, and a package-defined set type.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/base/names.h"
#include "core/ioc/core_ioc.h"
#include "core/scripting/core_scripting_service.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/serialization/fake_project_objects.h"
#include "core/serialization/project_object_list.h"
#include "core/variables/propertysets/property_set_interfaces.h"
#include "core/variables/propertysets/property_set_list.h"
#include "core/variables/propertysets/property_set_registry.h"
#include "platform/actionctx/user_property_type.h"

namespace quillon::testing_propertysets {

// Gives each test a freshly registered container. A derived fixture that overrides SetUp must call
// this one before it registers types or creates sets, since the singletons are released here.
class PropertySetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Released here as well as in TearDown, so that singletons left by tests without this fixture
    // do not leak in.
    TCoreIoC::ReleaseSingletons();
    TDispatchWrapperRegistry::Cleanup();
    RegisterCoreScriptingService();
    RegisterPropertySetRegistryTypes();
    RegisterPropertySetTypes();
    RegisterPropertySetListType();
  }
  void TearDown() override {
    TDispatchWrapperRegistry::Cleanup();
    TCoreIoC::ReleaseSingletons();
  }

  // Passes on the null that the registry returns for an unknown type, so the name is set only on a
  // real set. With an empty name the set keeps the one it was created with.
  static std::shared_ptr<IPropertySet> Create(const std::string& typeName, const std::string& name = {}) {
    auto set = TPropertySetServices::TypeRegistry()->CreatePropertySet(typeName);
    if (set && !name.empty()) set->Set_Name(name);
    return set;
  }
};

using TFakeObjectList = testing::TFakeProjectObjects;

// A project object of another category with a name that property sets also use.
class TOtherObject : public IProjectObject {
 public:
  explicit TOtherObject(std::string name) : name_(std::move(name)) {}
  // Differs from "PropertySetObject", the category of property sets, so a lookup that went by name
  // alone would wrongly stop at this object.
  std::string Get_Category() override { return "FileSetObject"; }
  std::string Get_Name() override { return name_; }
  void Set_Name(const std::string& name) override { name_ = name; }
  void Reset() override {}

 private:
  std::string name_;
};

// A set definition held in memory. Each row gives name, default text and type, and the row order
// is the property order seen by the tests.
class TFakeSetDef : public IKWUserPropertySetView {
 public:
  using Row = std::tuple<std::string, std::string, TKWUserActionPropertyType>;
  TFakeSetDef(std::string typeName, std::vector<Row> rows) : typeName_(std::move(typeName)), rows_(std::move(rows)) {}

  std::string GetTypeName() const override { return typeName_; }
  int GetPropertyCount() const override { return int(rows_.size()); }
  // The index is not checked here or in the two getters below: it must lie between 0 and
  // GetPropertyCount() - 1.
  std::string GetPropertyName(int i) const override { return std::get<0>(rows_[std::size_t(i)]); }
  std::string GetPropertyDefaultValue(int i) const override { return std::get<1>(rows_[std::size_t(i)]); }
  TKWUserActionPropertyType GetPropertyType(int i) const override { return std::get<2>(rows_[std::size_t(i)]); }

 private:
  std::string typeName_;
  std::vector<Row> rows_;
};

// Returns a new definition on each call. Tests rely on its row order, on the count of six and on
// defaults such as "7" for Number. The empty defaults of Notes and Built are valid, unlike a text
// that does not fit its type.
inline std::shared_ptr<TFakeSetDef> BuildInfoDef() {
  using P = TKWUserActionPropertyType;
  return std::make_shared<TFakeSetDef>("Build Info.Main",
                                       std::vector<TFakeSetDef::Row>{{"Branch", "main", P::ptString},
                                                                     {"Notes", "", P::ptStrings},
                                                                     {"Number", "7", P::ptInteger},
                                                                     {"Official", "False", P::ptBoolean},
                                                                     {"Built", "", P::ptDateTime},
                                                                     {"Weight", "1.5", P::ptDouble}});
}

}  // namespace quillon::testing_propertysets
