// The actions that use a file set during a run: write its list into a variable, log it, and
// evaluate the set again.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/objects/fileset_base_action.h"
#include "core/variables/filesets/fileset_types.h"

namespace quillon {

// With the initial values, names are put in double quotes and separated by CRLF. The two
// UseDefault switches work independently, each handing one of these choices back to the file set.
class TKWFileSetToVariableAction : public TFileSetBaseAction {
  QUILLON_ACTION(TKWFileSetToVariableAction, TFileSetBaseAction)

 public:
  static std::string GetActionName() { return "FileSet to Variable"; }
  int32_t GetHelpTopicID() override { return 6240; }
  std::string GetFormattedDescription() override;

  std::string KWVariable;
  // Has no effect while UseDefaultQuote is on.
  TFileSetQuoteType QuoteType = qtDouble;
  bool UseDefaultQuote = false;
  TFileSetSepType SeparatorType = spCRLF;
  // Read only when SeparatorType is spOther and UseDefaultSeparator is off. It is an expression
  // expanded at run time and may give more than one character.
  std::string SeparatorChar;
  bool UseDefaultSeparator = false;

 protected:
  bool DoFileSetOperation(IKWFileSet& set) override;
};

// Only reads the list as it stands; it does not scan the disk first.
class TKWFileSetLogFilesAction : public TFileSetBaseAction {
  QUILLON_ACTION(TKWFileSetLogFilesAction, TFileSetBaseAction)

 public:
  static std::string GetActionName() { return "FileSet log files"; }
  int32_t GetHelpTopicID() override { return 6250; }

 protected:
  bool DoFileSetOperation(IKWFileSet& set) override;
};

// Changes the shared set itself, so later actions that use the same name see the new list.
class TKWFileSetRefreshAction : public TFileSetBaseAction {
  QUILLON_ACTION(TKWFileSetRefreshAction, TFileSetBaseAction)

 public:
  static std::string GetActionName() { return "FileSet Refresh"; }
  int32_t GetHelpTopicID() override { return 6260; }

 protected:
  bool DoFileSetOperation(IKWFileSet& set) override;
};

void RegisterFileSetToVariableAction();
void RegisterFileSetLogFilesAction();
void RegisterFileSetRefreshAction();

}  // namespace quillon
