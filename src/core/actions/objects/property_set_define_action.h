// The action that brings a property set into its project: owns the set as a stored child,
// registers it under its name and applies the excluded-property list before each run.
#pragma once

#include <memory>
#include <string>

#include "core/actions/base_action.h"
#include "core/actions/objects/defined_project_object.h"
#include "core/base/string_list.h"

namespace quillon {

class IPropertySet;

class TKWPropertySetDefineAction : public TKWAction {
  QUILLON_ACTION(TKWPropertySetDefineAction, TKWAction)

 public:
  TKWPropertySetDefineAction();
  ~TKWPropertySetDefineAction() override;

  static std::string GetActionName() { return "PropertySet define"; }
  int32_t GetHelpTopicID() override { return 4690; }
  std::string GetQuickHelpFilename() override { return "PropertySets.html"; }
  std::string GetFormattedDescription() override;

  std::string GetPropertySetName() const { return FPropertySet.Name(); }
  // A name another set of the project already has gets "Copy_of_" in front, as often as needed.
  void SetPropertySetName(const std::string& value);
  // Names the set must hide.
  TStringList ExcludedProperties;

  std::shared_ptr<IPropertySet> GetPropertySet() const { return FPropertySet.Object(); }

  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;
  void Loaded() override;

 protected:
  bool Execute() override;

 private:
  void ApplyExcludedProperties();

  TDefinedProjectObject<IPropertySet> FPropertySet;
};

}  // namespace quillon
