#include "core/actions/flowcontrol/comment_action.h"

#include "core/actions/action_summary.h"
#include "core/actions/flowcontrol/register_action_type.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TCustomCommentAction) {}
QUILLON_IMPLEMENT_CLASS(TCommentAction) {
  ActionSummary(c, "Does nothing; its description is a note in the action list.");
  c.SerializeAs("action.comment");
}

namespace {
// Teal: red 0, green 128, blue 128, in the colour value's byte order.
constexpr uint32_t kCommentTextColor = 8421376;
}  // namespace

TCustomCommentAction::TCustomCommentAction() { SetActionTextColor(kCommentTextColor); }

void TCustomCommentAction::GetHiddenProperties(TStringList& list) {
  TKWAction::GetHiddenProperties(list);
  for (const char* name : {"IgnoreFailure", "PauseInterval", "Enabled"}) {
    if (list.IndexOf(name) < 0) list.Add(name);
  }
}

void RegisterCommentAction() { RegisterEngineActionType<TCommentAction>("Misc", "HCOMMENT"); }

}  // namespace quillon
