// The common base of the xcopy and robocopy actions: the program-running base plus the one
// step they share, expanding a property for the command line together with its display form.
#pragma once

#include <string>

#include "core/actions/execute_base_action.h"
#include "plugins/file/tools/tool_text.h"

namespace quillon {

class TKWCommandToolAction : public TKWExecuteAbstractAction {
  QUILLON_ACTION(TKWCommandToolAction, TKWExecuteAbstractAction)

 protected:
  // The program's text holds no secret of its own: shown in its display expansion.
  std::string GetExecutableToLog() override { return SafeExpandExpression(GetExecutable(), false); }
  // Expands text under caption (logging why it failed, and failing an empty result when
  // required); the shown form masks password values, which the run warns of.
  bool ExpandToolText(const std::string& caption, const std::string& text, bool required, TToolText& out);
};

}  // namespace quillon
