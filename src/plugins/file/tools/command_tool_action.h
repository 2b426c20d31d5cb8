// The common base of the xcopy and robocopy actions: the program-running base with the
// program's text shown in its display expansion.
#pragma once

#include <string>

#include "core/actions/execute_base_action.h"

namespace quillon {

class TKWCommandToolAction : public TKWExecuteAbstractAction {
  QUILLON_ACTION(TKWCommandToolAction, TKWExecuteAbstractAction)

 protected:
  // The program's text holds no secret of its own: shown in its display expansion.
  std::string GetExecutableToLog(const std::string& /*executable*/) override {
    return SafeExpandExpression(GetExecutable(), false);
  }
};

}  // namespace quillon
