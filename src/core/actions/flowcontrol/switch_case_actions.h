// "Switch" expands a value once; each "Case" below it compares its own value (or pattern)
// with it, the first match runs its children and leaves the Switch, and a closing Else runs
// when no Case matched.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/actions/flow_control_action.h"

namespace quillon {

class IRegularExpression;

class TKWSwitchAction : public TKWFlowControlAction, public IKWSwitchAction {
  QUILLON_ACTION(TKWSwitchAction, TKWFlowControlAction)

 public:
  static std::string GetActionName() { return "Switch"; }
  TKWActionType GetActionType() override { return atSwitchAction; }
  int32_t GetHelpTopicID() override { return 3020; }
  std::string GetQuickHelpFilename() override { return "SwitchCase.html"; }
  // A Switch that fails lets the run go on to its error handling.
  bool GetIsErrorFatal() override { return false; }

  std::string SwitchValue;
  bool AllowBlankValue = false;

  // Ignoring case; with useRegex the value is a pattern searched in the Switch value.
  bool TestValue(const std::string& value, bool useRegex) override;
  bool CaseFound() override { return caseFound_; }
  const std::string& GetExpandedValue() const { return expandedValue_; }

  std::string GetFormattedDescription() override { return "Switch [" + SwitchValue + "]"; }
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;

 protected:
  bool Execute() override;

 private:
  std::string expandedValue_;
  bool caseFound_ = false;
  // The Cases' compiled patterns, kept until a pattern changes; the Switch's children run on
  // the Switch's own thread.
  std::unordered_map<std::string, std::shared_ptr<IRegularExpression>> patterns_;
};

class TKWCaseAction : public TKWFlowControlAction {
  QUILLON_ACTION(TKWCaseAction, TKWFlowControlAction)

 public:
  TKWCaseAction() { SetExpandActionLogTitle(false); }

  static std::string GetActionName() { return "Case"; }
  TKWActionType GetActionType() override { return atCaseAction; }
  int32_t GetHelpTopicID() override { return 3030; }
  std::string GetQuickHelpFilename() override { return "SwitchCase.html"; }

  std::string CaseValue;
  bool UseRegex = false;

  bool GetMatched() const { return matched_; }
  std::string GetFormattedDescription() override { return "Case [" + CaseValue + "]"; }
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;

 protected:
  bool Execute() override;
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& answer) override;

 private:
  bool matched_ = false;
};

// Switch, then Case.
void RegisterSwitchCaseActions();

}  // namespace quillon
