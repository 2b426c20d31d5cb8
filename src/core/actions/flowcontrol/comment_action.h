// A Comment documents an action list: it never runs, carries no scripts, and flow-control
// actions pass over it when they look for their neighbours.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/base_action.h"

namespace quillon {

class TCustomCommentAction : public TKWAction {
  QUILLON_ACTION(TCustomCommentAction, TKWAction)

 public:
  TCustomCommentAction();

  TKWActionType GetActionType() override { return atCommentAction; }
  bool IsComment() override { return true; }
  bool GetCanHaveScripts() override { return false; }
  bool GetCanIgnoreFailure() override { return false; }
  void GetHiddenProperties(TStringList& list) override;

 protected:
  bool Execute() override { return true; }
};

class TCommentAction : public TCustomCommentAction {
  QUILLON_ACTION(TCommentAction, TCustomCommentAction)

 public:
  static std::string GetActionName() { return "Comment"; }
  int32_t GetHelpTopicID() override { return 1580; }
  std::string GetQuickHelpFilename() override { return "Comment.html"; }
};

// Registers the Comment under "Misc".
void RegisterCommentAction();

}  // namespace quillon
