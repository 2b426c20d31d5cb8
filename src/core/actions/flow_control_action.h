// The common base of the flow-control actions (exception blocks, stop and abort, else, switch
// and case): they carry no event scripts, cannot ignore a failure and never retry.
#pragma once

#include "core/actions/base_action.h"

namespace quillon {

class TKWFlowControlAction : public TKWAction {
  QUILLON_ACTION(TKWFlowControlAction, TKWAction)

 public:
  bool GetCanHaveScripts() override { return false; }
  // So IgnoreFailure always reads false, whatever a project file stored.
  bool GetCanIgnoreFailure() override { return false; }
  // The runner records a failure of flow control as a fatal action error.
  bool GetIsErrorFatal() override { return true; }
  void GetHiddenProperties(TStringList& list) override;
};

}  // namespace quillon
