// The vocabulary that actions, the run engine, the run log and the editors share: status
// tags, run statuses, action kinds and the answers that drive flow control.
#pragma once

#include <string_view>

#include "core/base/reflection/enum_info.h"

namespace quillon {

// Projects, run messages and the log database store these by ordinal: members keep their
// order, numbered from 0, and the retired ones keep their places.

// The level of a log message. Message groups compare tags by ordinal: a later tag raises
// the group only when it is greater (Debug outranks Error).
QUILLON_ENUM_CLASS(TStatusTag, Information, Success, Warning, Error, Debug)

QUILLON_ENUM(TMessageGroupType, gtMessages, gtConsole, gtActionProperties, gtTestResults,
             gtExecuteCondition, gtOther)

// What kind of step an action is; the run engine dispatches on it.
QUILLON_ENUM(TKWActionType, atStandardAction, atCommentAction, atTryAction, atCatchAction,
             atFinallyAction, atEndAction, atIfThenAction, atSwitchAction, atCaseAction,
             atElseAction, atAsyncAction, atStopAction, atExitActionListAction,
             atRunActionListAction, atIteratorAction, atCheckIfAction, atCustomAction, atExitLoop,
             atIncludeProjectAction)

// The run status of an action. The two bsDoNotUseRemoved_ members are never set; they only
// hold the numbering of the members after them.
QUILLON_ENUM(TKWActionStatus, bsReady, bsBreak, bsDoNotUseRemoved_CheckCondition, bsRunning,
             bsSkipped, bsCompleted, bsError, bsErrorIgnored, bsDoNotUseRemoved_SwitchingList,
             bsCompletedSkipped)

// An event-script parameter passed in only, or in and out.
QUILLON_ENUM(TScriptParamType, ptConst, ptVar)

// Whether an event script's parameter block describes a procedure or a function.
QUILLON_ENUM(TScriptType, stProcedure, stFunction)

// Which entries a file selection includes.
QUILLON_ENUM_CLASS(TIncludedAttributes, FilesOnly, DirectoriesOnly, FilesAndDirectories)

// When an action is asked where the run goes next: before its children run, or after the
// last child ran.
QUILLON_ENUM(TKWNextActionSourceState, nsBeforeChildren, nsAfterChildren)

// An action's answer to that question: stop, its first runnable child, itself again,
// whatever its parent decides, or its parent's next runnable sibling.
QUILLON_ENUM(TKWNextAction, naNone, naFirstChild, naSelf, naDelegateToParent, naParentNextSibling)

// Stands for a line break inside stored parameter values.
inline constexpr std::string_view CRLFToken = "@@-^-@@";

}  // namespace quillon
