// Read Text File: reads a whole text file, optionally into a variable with its expression
// markers escaped so that the text is not expanded later, and runs a script for every line.
#pragma once

#include <string>

#include "core/actions/base_action.h"

namespace quillon {

class TKWReadTextFileAction : public TKWAction {
  QUILLON_ACTION(TKWReadTextFileAction, TKWAction)

 public:
  static std::string GetActionName() { return "Read Text File"; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyHelp(TStringList& list) override;
  void GetPropertyAlias(TStringList& list) override;
  void AddActionScripts() override;
  void InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\ReadTextFile.html"; }
  int32_t GetHelpTopicID() override { return 3260; }

 protected:
  bool Execute() override;

 private:
  // The text as it goes into the variable and to the line script.
  std::string StoreInVariable(std::string text);
  void RunLineScript(const std::string& text);

  std::string fileName_;
  std::string variable_;
  bool putContentsInVar_ = false;
  bool escapeVariables_ = true;
  // Advisory here: other programs keep their own access to the file.
  bool allowSharedReading_ = false;
};

// "%" as "%%" and then "$(" as "$$(", which the expression evaluator reads back as the
// characters themselves.
std::string EscapeExpressionMarkers(std::string_view text);

}  // namespace quillon
