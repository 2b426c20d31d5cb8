/*
 * Fills in the records that report on builds, action lists, targets, actions, metrics and variable
 * changes. A constructor runs on the producer's side, right inside the message when
 * TChannelHelper::Post builds it, sets the message ID and takes over the arguments. Consumers read
 * the fields and, to match a start with its end or a child with its parent, ask for an instance
 * ID, which InstanceIDText joins afresh at each call. The constructors check none of their
 * arguments, so the texts match only if the producer gives the same ID and number in the records
 * that belong together.
 */
#include "core/messaging/message_records.h"

#include <charconv>
#include <cstring>
#include <utility>

namespace quillon {

// Joins id and the decimal instance with nothing in between: "Copy" and 12 give "Copy12", "Copy"
// and -1 give "Copy-1", and an empty id with 0 gives "0". The result is therefore never empty, and
// a test for a missing ID has to look at the ID itself.
TShortText InstanceIDText(std::string_view id, int32_t instance) {
  // An int32_t takes at most 11 characters, as in -2147483648, so to_chars cannot run out of room
  // and error can stay unread. It writes no terminating zero, hence the length taken from end.
  char digits[16];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, instance);
  const std::string_view number(digits, static_cast<std::size_t>(end - digits));
  // Text too long for the stack buffer below goes through a std::string instead; without this test
  // the copies would write past the buffer. A total of exactly kCapacity still fits, as no
  // terminator is stored.
  if (id.size() + number.size() > TShortText::kCapacity) return TShortText(std::string(id).append(number));
  char text[TShortText::kCapacity];
  // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
  // number needs no such test, as it has at least one digit.
  if (!id.empty()) std::memcpy(text, id.data(), id.size());
  std::memcpy(text + id.size(), number.data(), number.size());
  // The view covers just the characters written; the rest of text is uninitialized and must not be
  // read.
  return TShortText(std::string_view(text, id.size() + number.size()));
}

// The time is taken while the record is being built, so a wait in a dispatcher's queue does not
// shift it.
TCoreTimedMessage::TCoreTimedMessage(uint32_t msgID) : MessageDateTime(Now()) { MsgID = msgID; }

// The strings are taken by value and moved into place, so a caller that hands over a temporary
// pays for no copy of the text. isRestart comes before isAutoStart in the arguments but after it
// in the initializers; both are bool, so a swapped call would still compile.
TCoreBuildStartMessage::TCoreBuildStartMessage(std::string projectFile, std::string serverProjectID,
                                               std::string startedBy, bool isRestart,
                                               bool isAutoStart)
    : TCoreTimedMessage(ID),
      ProjectFile(std::move(projectFile)),
      ServerProjectID(std::move(serverProjectID)),
      StartedBy(std::move(startedBy)),
      IsAutoStart(isAutoStart),
      IsRestart(isRestart) {}

// buildResult and buildStopped are stored as given: neither is derived from the other or from the
// error action, so a consumer has to read both.
TCoreBuildEndMessage::TCoreBuildEndMessage(const TShortText& errorActionID, int32_t errorActionInstance,
                                           bool buildResult, bool buildStopped)
    : TCoreTimedMessage(ID),
      ErrorActionID(errorActionID),
      ErrorActionInstance(errorActionInstance),
      BuildResult(buildResult),
      BuildStopped(buildStopped) {}

// The argument has no name and no effect: any value gives the same record, apart from its time.
// The continue and continuing records treat theirs the same way.
TCoreBuildPauseMessage::TCoreBuildPauseMessage(int32_t) : TCoreTimedMessage(ID) {}

TCoreBuildContinueMessage::TCoreBuildContinueMessage(int32_t) : TCoreTimedMessage(ID) {}

TCoreBuildSetLogTitleMessage::TCoreBuildSetLogTitleMessage(std::string logTitle)
    : TCoreTimedMessage(ID), LogTitle(std::move(logTitle)) {}

// Names the calling action by ID alone, without an instance number, so it does not say which run
// of the action made the call.
TCoreBuildExportLogMessage::TCoreBuildExportLogMessage(const TShortText& callingActionID)
    : TCoreTimedMessage(ID), CallingActionID(callingActionID) {}

// Both targetCurrentID and targetID are kept, but only the first goes into the list's instance ID.
// They share a type with parentActionID, so the compiler will not notice arguments given in the
// wrong order.
TCoreActionListStartMessage::TCoreActionListStartMessage(
    const TShortText& targetCurrentID, const TShortText& targetID, int32_t actionListInstance,
    std::string actionListName, const TShortText& parentActionID, int32_t parentActionInstance,
    bool isAsync)
    : TCoreTimedMessage(ID),
      TargetCurrentID(targetCurrentID),
      TargetID(targetID),
      ActionListInstance(actionListInstance),
      ActionListName(std::move(actionListName)),
      ParentActionID(parentActionID),
      ParentActionInstance(parentActionInstance),
      IsAsync(isAsync) {}

// With TargetCurrentID "T" and ActionListInstance 3 this gives "T3". The end record gives the same
// text from the same two values, which lets a consumer pair them. The text is built on request, so
// posting the record does not pay for it.
TShortText TCoreActionListStartMessage::ActionListInstanceID() const {
  return InstanceIDText(TargetCurrentID, ActionListInstance);
}

// Gives the same text as ActionInstanceID in the parent action's own records, which ties the list
// to that action. With an empty parent ID and instance 0 it is "0".
TShortText TCoreActionListStartMessage::ParentActionInstanceID() const {
  return InstanceIDText(ParentActionID, ParentActionInstance);
}

// Unlike the start record this one carries no parent action, so a consumer that needs the parent
// has to remember it from the start, for instance under ActionListInstanceID.
TCoreActionListEndMessage::TCoreActionListEndMessage(const TShortText& targetCurrentID,
                                                     const TShortText& targetID,
                                                     int32_t actionListInstance,
                                                     std::string actionListName, bool isAsync,
                                                     bool actionListResult)
    : TCoreTimedMessage(ID),
      TargetCurrentID(targetCurrentID),
      TargetID(targetID),
      ActionListInstance(actionListInstance),
      ActionListName(std::move(actionListName)),
      IsAsync(isAsync),
      ActionListResult(actionListResult) {}

TShortText TCoreActionListEndMessage::ActionListInstanceID() const {
  return InstanceIDText(TargetCurrentID, ActionListInstance);
}

// status comes before messageText here, as in the action status record, whereas the progress
// record takes the text first and the status last.
TCoreTargetStatusMessage::TCoreTargetStatusMessage(const TShortText& targetCurrentID,
                                                   const TShortText& targetID,
                                                   const TShortText& parentTargetID,
                                                   int32_t parentTargetInstance,
                                                   std::string targetName, bool isAsync,
                                                   TStatusTag status, std::string messageText)
    : TCoreTimedMessage(ID),
      TargetCurrentID(targetCurrentID),
      TargetID(targetID),
      MessageText(std::move(messageText)),
      Status(status),
      TargetName(std::move(targetName)),
      ParentTargetID(parentTargetID),
      ParentTargetInstance(parentTargetInstance),
      IsAsync(isAsync) {}

TShortText TCoreTargetStatusMessage::ActionListInstanceID() const {
  return InstanceIDText(TargetCurrentID, TargetInstance);
}

// Instance IDs are built from actionID; originalActionID is kept beside it because the break point
// records name an action by that ID alone. Many neighbouring arguments share a type, so a new one
// is best added together with a check of every call's order.
TCoreActionStartMessage::TCoreActionStartMessage(
    const TShortText& actionID, int32_t actionInstance, int32_t actionImageIndex,
    const TShortText& actionClassName, std::string actionName, std::string actionDescription,
    std::string actionLogTitle, const TShortText& originalActionID, TKWActionStatus actionStatus,
    bool actionHidden, const TShortText& parentActionID, int32_t parentActionInstance,
    const TShortText& targetCurrentID, const TShortText& targetID, int32_t targetInstance, bool isAsync,
    bool ignoreErrors)
    : TCoreTimedMessage(ID),
      ActionID(actionID),
      ActionInstance(actionInstance),
      ActionImageIndex(actionImageIndex),
      ActionClassName(actionClassName),
      ActionName(std::move(actionName)),
      ActionDescription(std::move(actionDescription)),
      ActionLogTitle(std::move(actionLogTitle)),
      OriginalActionID(originalActionID),
      ActionStatus(actionStatus),
      ActionHidden(actionHidden),
      ParentActionID(parentActionID),
      ParentActionInstance(parentActionInstance),
      TargetCurrentID(targetCurrentID),
      TargetID(targetID),
      TargetInstance(targetInstance),
      IsAsync(isAsync),
      IgnoreErrors(ignoreErrors) {}

TShortText TCoreActionStartMessage::ActionInstanceID() const {
  return InstanceIDText(ActionID, ActionInstance);
}

// The list's number is called TargetInstance here and ActionListInstance in the list records. With
// TargetCurrentID "T" and 3 both give "T3", so an action finds its list only if the producer
// passes the list's own instance number.
TShortText TCoreActionStartMessage::ActionListInstanceID() const {
  return InstanceIDText(TargetCurrentID, TargetInstance);
}

// A parent with ID "P" and instance 2 gives "P2" here and in its own ActionInstanceID, so a
// consumer can arrange nested actions as a tree.
TShortText TCoreActionStartMessage::ParentActionInstanceID() const {
  return InstanceIDText(ParentActionID, ParentActionInstance);
}

// actionListInstance has to be the number the start record received as targetInstance, or the two
// records would name different lists. actionResult, actionStatus and messageSubType are stored
// side by side, with no check that they agree.
TCoreActionEndMessage::TCoreActionEndMessage(
    const TShortText& actionID, int32_t actionInstance, std::string actionLogTitle,
    const TShortText& originalActionID, TKWActionStatus actionStatus, bool actionResult,
    TCoreEndActionMessageSubType messageSubType, const TShortText& parentActionID,
    int32_t parentActionInstance, const TShortText& targetCurrentID, const TShortText& targetID,
    int32_t actionListInstance, bool actionHidden)
    : TCoreTimedMessage(ID),
      ActionID(actionID),
      ActionInstance(actionInstance),
      ActionResult(actionResult),
      ActionStatus(actionStatus),
      ActionHidden(actionHidden),
      OriginalActionID(originalActionID),
      TargetCurrentID(targetCurrentID),
      TargetID(targetID),
      ActionListInstance(actionListInstance),
      ActionLogTitle(std::move(actionLogTitle)),
      ParentActionID(parentActionID),
      ParentActionInstance(parentActionInstance),
      MessageSubType(messageSubType) {}

// The instance number keeps repeated runs apart: for action "A", an end with instance 2 gives "A2"
// and does not match the start that gave "A1".
TShortText TCoreActionEndMessage::ActionInstanceID() const {
  return InstanceIDText(ActionID, ActionInstance);
}

TShortText TCoreActionEndMessage::ActionListInstanceID() const {
  return InstanceIDText(TargetCurrentID, ActionListInstance);
}

TShortText TCoreActionEndMessage::ParentActionInstanceID() const {
  return InstanceIDText(ParentActionID, ParentActionInstance);
}

// Has the parent and list links of the end record but no target ID, log title or hidden flag. A
// consumer that needs those can find them in the start record with the same ActionInstanceID.
TCoreActionEndGroupMessage::TCoreActionEndGroupMessage(
    const TShortText& actionID, int32_t actionInstance, const TShortText& originalActionID,
    TKWActionStatus actionStatus, bool actionResult, const TShortText& parentActionID,
    int32_t parentActionInstance, const TShortText& targetCurrentID, int32_t actionListInstance)
    : TCoreTimedMessage(ID),
      ActionID(actionID),
      ActionInstance(actionInstance),
      ActionResult(actionResult),
      ActionStatus(actionStatus),
      OriginalActionID(originalActionID),
      TargetCurrentID(targetCurrentID),
      ActionListInstance(actionListInstance),
      ParentActionID(parentActionID),
      ParentActionInstance(parentActionInstance) {}

TShortText TCoreActionEndGroupMessage::ActionInstanceID() const {
  return InstanceIDText(ActionID, ActionInstance);
}

TShortText TCoreActionEndGroupMessage::ActionListInstanceID() const {
  return InstanceIDText(TargetCurrentID, ActionListInstance);
}

TShortText TCoreActionEndGroupMessage::ParentActionInstanceID() const {
  return InstanceIDText(ParentActionID, ParentActionInstance);
}

// Holds the original action ID and no instance number, so it stands for the action itself and not
// for one run of it.
TCoreActionBreakPointMessage::TCoreActionBreakPointMessage(const TShortText& originalActionID,
                                                           const TShortText& targetID)
    : TCoreTimedMessage(ID), OriginalActionID(originalActionID), TargetID(targetID) {}

// Holds the same two fields as the break point record above, so the message ID, not the content,
// tells the two apart.
TCoreActionEndBreakPointMessage::TCoreActionEndBreakPointMessage(const TShortText& originalActionID,
                                                                 const TShortText& targetID)
    : TCoreTimedMessage(ID), OriginalActionID(originalActionID), TargetID(targetID) {}

// The hidden and ignore-errors flags travel with each status, so a consumer can decide how to
// treat the text without looking up the start record.
TCoreActionStatusMessage::TCoreActionStatusMessage(const TShortText& actionID, int32_t actionInstance,
                                                   const TShortText& actionClassName,
                                                   const TShortText& targetCurrentID,
                                                   const TShortText& targetID,
                                                   int32_t actionListInstance, TStatusTag status,
                                                   std::string messageText, bool actionHidden,
                                                   bool actionIgnoreErrors)
    : TCoreTimedMessage(ID),
      ActionID(actionID),
      ActionInstance(actionInstance),
      ActionClassName(actionClassName),
      TargetCurrentID(targetCurrentID),
      TargetID(targetID),
      ActionListInstance(actionListInstance),
      Status(status),
      MessageText(std::move(messageText)),
      ActionHidden(actionHidden),
      ActionIgnoreErrors(actionIgnoreErrors) {}

TShortText TCoreActionStatusMessage::ActionInstanceID() const {
  return InstanceIDText(ActionID, ActionInstance);
}

TShortText TCoreActionStatusMessage::ActionListInstanceID() const {
  return InstanceIDText(TargetCurrentID, ActionListInstance);
}

// Carries no instance number, so it is matched by action ID rather than by an instance ID.
// progress is stored as given, with no limit applied here.
TCoreActionProgressMessage::TCoreActionProgressMessage(const TShortText& actionID,
                                                       const TShortText& originalActionID,
                                                       const TShortText& targetID,
                                                       std::string messageText, int32_t progress,
                                                       TStatusTag status)
    : TCoreTimedMessage(ID),
      ActionID(actionID),
      OriginalActionID(originalActionID),
      TargetID(targetID),
      MessageText(std::move(messageText)),
      Progress(progress),
      Status(status) {}

TCoreActionPausingMessage::TCoreActionPausingMessage(uint32_t milliseconds)
    : TCoreTimedMessage(ID), Milliseconds(milliseconds) {}

TCoreActionContinuingMessage::TCoreActionContinuingMessage(int32_t) : TCoreTimedMessage(ID) {}

// Carries only the title and the two links needed to find the action and its list; the parent and
// the original action ID have to come from the start record.
TCoreActionSetLogTitleMessage::TCoreActionSetLogTitleMessage(const TShortText& actionID,
                                                             int32_t actionInstance,
                                                             const TShortText& targetCurrentID,
                                                             int32_t actionListInstance,
                                                             std::string logTitle)
    : TCoreTimedMessage(ID),
      ActionID(actionID),
      ActionInstance(actionInstance),
      TargetCurrentID(targetCurrentID),
      ActionListInstance(actionListInstance),
      LogTitle(std::move(logTitle)) {}

TShortText TCoreActionSetLogTitleMessage::ActionInstanceID() const {
  return InstanceIDText(ActionID, ActionInstance);
}

TShortText TCoreActionSetLogTitleMessage::ActionListInstanceID() const {
  return InstanceIDText(TargetCurrentID, ActionListInstance);
}

// The group gets a name but no number of its own. The end record repeats the name, so a consumer
// can pair the two by action instance and name.
TCoreActionStartMessageGroupMessage::TCoreActionStartMessageGroupMessage(
    const TShortText& actionID, int32_t actionInstance, const TShortText& targetCurrentID,
    int32_t actionListInstance, TMessageGroupType messageGroupType, std::string messageGroupName,
    TStatusTag status, bool actionHidden)
    : TCoreTimedMessage(ID),
      ActionID(actionID),
      ActionInstance(actionInstance),
      ActionHidden(actionHidden),
      TargetCurrentID(targetCurrentID),
      ActionListInstance(actionListInstance),
      MessageGroupType(messageGroupType),
      MessageGroupName(std::move(messageGroupName)),
      Status(status) {}

TShortText TCoreActionStartMessageGroupMessage::ActionInstanceID() const {
  return InstanceIDText(ActionID, ActionInstance);
}

TShortText TCoreActionStartMessageGroupMessage::ActionListInstanceID() const {
  return InstanceIDText(TargetCurrentID, ActionListInstance);
}

// groupName comes second here, ahead of the instance number, while the start record takes the name
// after the group type. Pairing by name works only if both are given the same text.
TCoreActionEndMessageGroupMessage::TCoreActionEndMessageGroupMessage(
    const TShortText& actionID, std::string groupName, int32_t actionInstance,
    const TShortText& targetCurrentID, int32_t actionListInstance, TStatusTag status, bool actionHidden)
    : TCoreTimedMessage(ID),
      ActionID(actionID),
      ActionInstance(actionInstance),
      ActionHidden(actionHidden),
      TargetCurrentID(targetCurrentID),
      ActionListInstance(actionListInstance),
      Status(status),
      GroupName(std::move(groupName)) {}

TShortText TCoreActionEndMessageGroupMessage::ActionInstanceID() const {
  return InstanceIDText(ActionID, ActionInstance);
}

TShortText TCoreActionEndMessageGroupMessage::ActionListInstanceID() const {
  return InstanceIDText(TargetCurrentID, ActionListInstance);
}

// actionResult and hasChildErrors are independent and stored as given: an action may report true
// for itself along with errors among its children, so a consumer has to look at both.
TCoreActionChildrenDoneMessage::TCoreActionChildrenDoneMessage(
    const TShortText& actionID, int32_t actionInstance, bool actionResult, TKWActionStatus actionStatus,
    const TShortText& originalActionID, const TShortText& targetCurrentID, const TShortText& targetID,
    int32_t actionListInstance, std::string messageText, const TShortText& parentActionID,
    int32_t parentActionInstance, TCoreEndActionMessageSubType messageSubType, TStatusTag status,
    bool hasChildErrors)
    : TCoreTimedMessage(ID),
      ActionID(actionID),
      ActionInstance(actionInstance),
      ActionResult(actionResult),
      ActionStatus(actionStatus),
      OriginalActionID(originalActionID),
      TargetCurrentID(targetCurrentID),
      TargetID(targetID),
      ActionListInstance(actionListInstance),
      MessageText(std::move(messageText)),
      ParentActionID(parentActionID),
      ParentActionInstance(parentActionInstance),
      MessageSubType(messageSubType),
      Status(status),
      HasChildErrors(hasChildErrors) {}

TShortText TCoreActionChildrenDoneMessage::ActionInstanceID() const {
  return InstanceIDText(ActionID, ActionInstance);
}

TShortText TCoreActionChildrenDoneMessage::ActionListInstanceID() const {
  return InstanceIDText(TargetCurrentID, ActionListInstance);
}

TShortText TCoreActionChildrenDoneMessage::ParentActionInstanceID() const {
  return InstanceIDText(ParentActionID, ParentActionInstance);
}

// All three values are stored whatever metricType is, without conversion, so a reader has to go by
// MetricType. The initializers follow another order than the parameters, which does no harm
// because each member depends on its own parameter alone.
TCoreMetricsDataMessage::TCoreMetricsDataMessage(const TShortText& actionID, int32_t actionInstance,
                                                 std::string category, std::string name,
                                                 TCoreMetricType metricType, bool singleton,
                                                 std::string stringValue, int32_t intValue,
                                                 double floatValue)
    : TCoreTimedMessage(ID),
      ActionID(actionID),
      ActionInstance(actionInstance),
      MetricType(metricType),
      StringValue(std::move(stringValue)),
      IntValue(intValue),
      FloatValue(floatValue),
      Singleton(singleton),
      Category(std::move(category)),
      Name(std::move(name)) {}

// Serves a metric that belongs to no action: it delegates with a default action ID and instance 0,
// so the fields are filled in one place and a new field needs only one initializer.
TCoreMetricsDataMessage::TCoreMetricsDataMessage(std::string category, std::string name,
                                                 TCoreMetricType metricType, bool singleton,
                                                 std::string stringValue, int32_t intValue,
                                                 double floatValue)
    : TCoreMetricsDataMessage(TShortText(), 0, std::move(category), std::move(name), metricType,
                              singleton, std::move(stringValue), intValue, floatValue) {}

// For a metric without an action this gives "0" and not an empty text, since the number is added
// even to an empty ID. Test ActionID to learn whether there is an action.
TShortText TCoreMetricsDataMessage::ActionInstanceID() const {
  return InstanceIDText(ActionID, ActionInstance);
}

// Unlike the other records, this one does not hand its ID to the TCoreTimedMessage constructor,
// and no time is taken here.
TCoreVariableChangeMessage::TCoreVariableChangeMessage(std::string name, TVariant value,
                                                       TVariableScope variableScope,
                                                       bool isReset, std::string projectID)
    : Name(std::move(name)),
      Value(std::move(value)),
      VariableScope(variableScope),
      IsReset(isReset),
      ProjectID(std::move(projectID)) {
  // Set by hand, as no base constructor receives the ID here; without this line a consumer that
  // selects by MsgID would not recognize the record.
  MsgID = ID;
}

}  // namespace quillon
