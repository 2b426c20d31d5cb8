// The actions that read and change a property set's values during a run: increment one
// property, log them all, assign chosen ones, and join chosen ones into a variable.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/objects/property_set_base_action.h"
#include "core/base/string_list.h"

namespace quillon {

class TKWPropertySetIncAction : public TPropertySetBaseAction {
  QUILLON_ACTION(TKWPropertySetIncAction, TPropertySetBaseAction)

 public:
  static std::string GetActionName() { return "PropertySet increment value"; }
  int32_t GetHelpTopicID() override { return 4760; }
  std::string GetFormattedDescription() override;

  std::string TheProperty;
  int32_t IncrementBy = 1;

 protected:
  bool DoPropertySetOperation(IPropertySet& set) override;
};

class TKWPropertySetLogAction : public TPropertySetBaseAction {
  QUILLON_ACTION(TKWPropertySetLogAction, TPropertySetBaseAction)

 public:
  static std::string GetActionName() { return "PropertySet log current values"; }
  int32_t GetHelpTopicID() override { return 4770; }

 protected:
  bool DoPropertySetOperation(IPropertySet& set) override;
};

class TKWPropertySetSetValuesAction : public TPropertySetBaseAction {
  QUILLON_ACTION(TKWPropertySetSetValuesAction, TPropertySetBaseAction)

 public:
  static std::string GetActionName() { return "PropertySet assign properties"; }
  int32_t GetHelpTopicID() override { return 4780; }

  TStringList ValuesToSet;  // name=flag lines
  TStringList SetValuesTo;  // the value for the line of the same index

 protected:
  bool DoPropertySetOperation(IPropertySet& set) override;
};

class TKWPropertySetToVariableAction : public TPropertySetBaseAction {
  QUILLON_ACTION(TKWPropertySetToVariableAction, TPropertySetBaseAction)

 public:
  static std::string GetActionName() { return "PropertySet to Variable"; }
  int32_t GetHelpTopicID() override { return 4790; }
  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;

  TStringList ChosenProperties;
  std::string KWVariable;
  std::string Prefix;
  std::string Suffix;
  std::string Separator;
  std::string PadLength;
  std::string PadCharacter;

 protected:
  bool DoPropertySetOperation(IPropertySet& set) override;
};

// Define, increment, log, assign and to variable, each with the action-type registry.
void RegisterPropertySetDefineAction();
void RegisterPropertySetIncAction();
void RegisterPropertySetLogAction();
void RegisterPropertySetSetValuesAction();
void RegisterPropertySetToVariableAction();

}  // namespace quillon
