// Replace Variables: the text of a file or a variable taken as a template, every variable
// reference in it expanded, and the result written back or to another file or variable.
#pragma once

#include <string>

#include "core/actions/base_action.h"
#include "core/base/reflection/enum_info.h"

namespace quillon {

class TEncoding;

QUILLON_ENUM(TKWReplaceDataType, rfVariable, rfFile)

// Raised by the action's own checks; its message is logged alone.
QUILLON_DECLARE_EXCEPTION(EReplaceVarException, Exception);

class TKWReplaceVariablesAction : public TKWAction {
  QUILLON_ACTION(TKWReplaceVariablesAction, TKWAction)

 public:
  static std::string GetActionName() { return "Replace Variables"; }

  std::string GetFormattedDescription() override;
  std::string GetQuickHelpFilename() override { return "Plugins\\ReplaceVars.html"; }
  int32_t GetHelpTopicID() override { return 7770; }

 protected:
  bool Execute() override;

 private:
  // The template as it was read, and how its file was encoded (none for a variable).
  struct TTemplate {
    std::string Text;
    const TEncoding* Encoding = nullptr;
    bool HasBOM = false;
    std::string File;
  };

  // False when the file name could not be expanded (the reason is logged).
  bool LoadTemplate(TTemplate& source);
  // The expanded text with its lines joined by LF and no break at the end; masked for the log.
  std::string Expand(const std::string& text, bool forDisplay);
  // False when the destination name could not be expanded (the reason is logged).
  bool WriteResult(const TTemplate& source, const std::string& result);
  void SaveLines(const std::string& file, const std::string& result, const TEncoding& encoding, bool writeBOM);

  TKWReplaceDataType sourceType_ = rfFile;
  std::string sourceFile_;
  std::string sourceVariable_;
  bool writeBackToSource_ = true;
  TKWReplaceDataType destType_ = rfFile;
  std::string destFile_;
  std::string destVariable_;
  bool failOnVariableErrors_ = true;
  bool writeToLog_ = false;
  bool ignoreDollarExpressions_ = false;
  bool ignorePercentExpressions_ = false;
};

}  // namespace quillon
