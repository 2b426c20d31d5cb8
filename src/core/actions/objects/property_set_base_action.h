// Base of the actions that work on a named property set of the project: holds the set
// exclusively for the length of the operation and reports failures in the set's own words.
#pragma once

#include <string>

#include "core/actions/base_action.h"

namespace quillon {

class IPropertySet;
class TStringList;

class TPropertySetBaseAction : public TKWAction {
  QUILLON_ACTION(TPropertySetBaseAction, TKWAction)

 public:
  std::string GetPropertySetName() const { return FPropertySetName; }
  void SetPropertySetName(const std::string& value) { FPropertySetName = value; }

  std::string GetFormattedDescription() override;
  std::string GetQuickHelpFilename() override { return "PropertySets.html"; }

 protected:
  bool Execute() override;
  // The operation on the held set; true on success.
  virtual bool DoPropertySetOperation(IPropertySet& set) = 0;

  // The expanded set name of the running execution (the key of project-information entries).
  const std::string& SetKey() const { return FSetKey; }

  // Gives every property named with a true flag in valuesToSet the expanded text of the same
  // line of setValuesTo; stops at the first failure.
  bool AssignValues(IPropertySet& set, const TStringList& valuesToSet, const TStringList& setValuesTo);

  std::string FPropertySetName;

 private:
  std::string FSetKey;
};

// The set's identity, never its data: these names are neither saved, loaded nor assigned.
bool IsPropertySetIdentity(const std::string& name);

}  // namespace quillon
