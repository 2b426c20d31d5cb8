// Run Script: an action whose work is its own event script "OnExecute"; the script's
// ActionResult (true unless it sets it) is the action's result.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/actions/base_action.h"

namespace quillon {

inline constexpr const char* kOnExecuteScript = "OnExecute";

class TKWCustomScriptAction : public TKWAction {
  QUILLON_ACTION(TKWCustomScriptAction, TKWAction)

 public:
  void AddActionScripts() override;
  void InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) override;

 protected:
  bool Execute() override;
};

class TKWScriptAction : public TKWCustomScriptAction {
  QUILLON_ACTION(TKWScriptAction, TKWCustomScriptAction)

 public:
  static std::string GetActionName() { return "Run Script"; }
  std::string GetQuickHelpFilename() override { return "Plugins\\RunScript.html"; }
  int32_t GetHelpTopicID() override { return 1590; }
};

}  // namespace quillon
