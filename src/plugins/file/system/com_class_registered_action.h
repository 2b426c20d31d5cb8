// If COM Class Registered: a decision whose children run only when the process's class
// factories can make an object of a class, named by ProgID or by class ID (or, inverted, when
// they cannot). Plug-ins and the engine's layers register those classes at start-up.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/base_action.h"

namespace quillon {

class TKWIfCOMClassRegistered : public TKWAction, public IDecisionAction {
  QUILLON_ACTION(TKWIfCOMClassRegistered, TKWAction)

 public:
  static std::string GetActionName() { return "If COM Class Registered"; }

  std::string CLSID;
  std::string ProgID;
  bool UseProgID = true;
  bool Invert = false;
  bool FailIfNotRegistered = false;

  // The class ID as the run tests it: braces added when the text has neither.
  static std::string BracedClassID(const std::string& text);
  // "{" 8-4-4-4-12 hexadecimal digits "}", in either letter case.
  static bool IsValidGUID(const std::string& text);

  std::string GetQuickHelpFilename() override { return "Plugins\\IfCOMReg.html"; }
  int32_t GetHelpTopicID() override { return 5080; }
  TKWActionType GetActionType() override { return atIfThenAction; }
  // The condition of the latest run: registered, or not registered when inverted.
  bool TestResult() override { return registered_ != Invert; }

 protected:
  bool Execute() override;
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& answer) override;

 private:
  bool registered_ = false;
};

}  // namespace quillon
