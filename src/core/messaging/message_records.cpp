#include "core/messaging/message_records.h"

#include <utility>

namespace quillon {

std::string InstanceIDText(const std::string& id, int32_t instance) {
  return id + std::to_string(instance);
}

TCoreTimedMessage::TCoreTimedMessage(uint32_t msgID) : MessageDateTime(Now()) { MsgID = msgID; }

TCoreBuildStartMessage::TCoreBuildStartMessage(std::string projectFile, std::string serverProjectID,
                                               std::string startedBy, bool isRestart,
                                               bool isAutoStart)
    : TCoreTimedMessage(ID),
      ProjectFile(std::move(projectFile)),
      ServerProjectID(std::move(serverProjectID)),
      StartedBy(std::move(startedBy)),
      IsAutoStart(isAutoStart),
      IsRestart(isRestart) {}

TCoreBuildEndMessage::TCoreBuildEndMessage(std::string errorActionID, int32_t errorActionInstance,
                                           bool buildResult, bool buildStopped)
    : TCoreTimedMessage(ID),
      ErrorActionID(std::move(errorActionID)),
      ErrorActionInstance(errorActionInstance),
      BuildResult(buildResult),
      BuildStopped(buildStopped) {}

TCoreBuildPauseMessage::TCoreBuildPauseMessage(int32_t) : TCoreTimedMessage(ID) {}

TCoreBuildContinueMessage::TCoreBuildContinueMessage(int32_t) : TCoreTimedMessage(ID) {}

TCoreBuildSetLogTitleMessage::TCoreBuildSetLogTitleMessage(std::string logTitle)
    : TCoreTimedMessage(ID), LogTitle(std::move(logTitle)) {}

TCoreBuildExportLogMessage::TCoreBuildExportLogMessage(std::string callingActionID)
    : TCoreTimedMessage(ID), CallingActionID(std::move(callingActionID)) {}

TCoreActionListStartMessage::TCoreActionListStartMessage(
    std::string targetCurrentID, std::string targetID, int32_t actionListInstance,
    std::string actionListName, std::string parentActionID, int32_t parentActionInstance,
    bool isAsync)
    : TCoreTimedMessage(ID),
      TargetCurrentID(std::move(targetCurrentID)),
      TargetID(std::move(targetID)),
      ActionListInstance(actionListInstance),
      ActionListName(std::move(actionListName)),
      ParentActionID(std::move(parentActionID)),
      ParentActionInstance(parentActionInstance),
      IsAsync(isAsync) {}

std::string TCoreActionListStartMessage::ActionListInstanceID() const {
  return InstanceIDText(TargetCurrentID, ActionListInstance);
}

std::string TCoreActionListStartMessage::ParentActionInstanceID() const {
  return InstanceIDText(ParentActionID, ParentActionInstance);
}

TCoreActionListEndMessage::TCoreActionListEndMessage(std::string targetCurrentID,
                                                     std::string targetID,
                                                     int32_t actionListInstance,
                                                     std::string actionListName, bool isAsync,
                                                     bool actionListResult)
    : TCoreTimedMessage(ID),
      TargetCurrentID(std::move(targetCurrentID)),
      TargetID(std::move(targetID)),
      ActionListInstance(actionListInstance),
      ActionListName(std::move(actionListName)),
      IsAsync(isAsync),
      ActionListResult(actionListResult) {}

std::string TCoreActionListEndMessage::ActionListInstanceID() const {
  return InstanceIDText(TargetCurrentID, ActionListInstance);
}

TCoreTargetStatusMessage::TCoreTargetStatusMessage(std::string targetCurrentID,
                                                   std::string targetID,
                                                   std::string parentTargetID,
                                                   int32_t parentTargetInstance,
                                                   std::string targetName, bool isAsync,
                                                   TStatusTag status, std::string messageText)
    : TCoreTimedMessage(ID),
      TargetCurrentID(std::move(targetCurrentID)),
      TargetID(std::move(targetID)),
      MessageText(std::move(messageText)),
      Status(status),
      TargetName(std::move(targetName)),
      ParentTargetID(std::move(parentTargetID)),
      ParentTargetInstance(parentTargetInstance),
      IsAsync(isAsync) {}

std::string TCoreTargetStatusMessage::ActionListInstanceID() const {
  return InstanceIDText(TargetCurrentID, TargetInstance);
}

TCoreActionStartMessage::TCoreActionStartMessage(
    std::string actionID, int32_t actionInstance, int32_t actionImageIndex,
    std::string actionClassName, std::string actionName, std::string actionDescription,
    std::string actionLogTitle, std::string originalActionID, TKWActionStatus actionStatus,
    bool actionHidden, std::string parentActionID, int32_t parentActionInstance,
    std::string targetCurrentID, std::string targetID, int32_t targetInstance, bool isAsync,
    bool ignoreErrors)
    : TCoreTimedMessage(ID),
      ActionID(std::move(actionID)),
      ActionInstance(actionInstance),
      ActionImageIndex(actionImageIndex),
      ActionClassName(std::move(actionClassName)),
      ActionName(std::move(actionName)),
      ActionDescription(std::move(actionDescription)),
      ActionLogTitle(std::move(actionLogTitle)),
      OriginalActionID(std::move(originalActionID)),
      ActionStatus(actionStatus),
      ActionHidden(actionHidden),
      ParentActionID(std::move(parentActionID)),
      ParentActionInstance(parentActionInstance),
      TargetCurrentID(std::move(targetCurrentID)),
      TargetID(std::move(targetID)),
      TargetInstance(targetInstance),
      IsAsync(isAsync),
      IgnoreErrors(ignoreErrors) {}

std::string TCoreActionStartMessage::ActionInstanceID() const {
  return InstanceIDText(ActionID, ActionInstance);
}

std::string TCoreActionStartMessage::ActionListInstanceID() const {
  return InstanceIDText(TargetCurrentID, TargetInstance);
}

std::string TCoreActionStartMessage::ParentActionInstanceID() const {
  return InstanceIDText(ParentActionID, ParentActionInstance);
}

TCoreActionEndMessage::TCoreActionEndMessage(
    std::string actionID, int32_t actionInstance, std::string actionLogTitle,
    std::string originalActionID, TKWActionStatus actionStatus, bool actionResult,
    TCoreEndActionMessageSubType messageSubType, std::string parentActionID,
    int32_t parentActionInstance, std::string targetCurrentID, std::string targetID,
    int32_t actionListInstance, bool actionHidden)
    : TCoreTimedMessage(ID),
      ActionID(std::move(actionID)),
      ActionInstance(actionInstance),
      ActionResult(actionResult),
      ActionStatus(actionStatus),
      ActionHidden(actionHidden),
      OriginalActionID(std::move(originalActionID)),
      TargetCurrentID(std::move(targetCurrentID)),
      TargetID(std::move(targetID)),
      ActionListInstance(actionListInstance),
      ActionLogTitle(std::move(actionLogTitle)),
      ParentActionID(std::move(parentActionID)),
      ParentActionInstance(parentActionInstance),
      MessageSubType(messageSubType) {}

std::string TCoreActionEndMessage::ActionInstanceID() const {
  return InstanceIDText(ActionID, ActionInstance);
}

std::string TCoreActionEndMessage::ActionListInstanceID() const {
  return InstanceIDText(TargetCurrentID, ActionListInstance);
}

std::string TCoreActionEndMessage::ParentActionInstanceID() const {
  return InstanceIDText(ParentActionID, ParentActionInstance);
}

TCoreActionEndGroupMessage::TCoreActionEndGroupMessage(
    std::string actionID, int32_t actionInstance, std::string originalActionID,
    TKWActionStatus actionStatus, bool actionResult, std::string parentActionID,
    int32_t parentActionInstance, std::string targetCurrentID, int32_t actionListInstance)
    : TCoreTimedMessage(ID),
      ActionID(std::move(actionID)),
      ActionInstance(actionInstance),
      ActionResult(actionResult),
      ActionStatus(actionStatus),
      OriginalActionID(std::move(originalActionID)),
      TargetCurrentID(std::move(targetCurrentID)),
      ActionListInstance(actionListInstance),
      ParentActionID(std::move(parentActionID)),
      ParentActionInstance(parentActionInstance) {}

std::string TCoreActionEndGroupMessage::ActionInstanceID() const {
  return InstanceIDText(ActionID, ActionInstance);
}

std::string TCoreActionEndGroupMessage::ActionListInstanceID() const {
  return InstanceIDText(TargetCurrentID, ActionListInstance);
}

std::string TCoreActionEndGroupMessage::ParentActionInstanceID() const {
  return InstanceIDText(ParentActionID, ParentActionInstance);
}

TCoreActionBreakPointMessage::TCoreActionBreakPointMessage(std::string originalActionID,
                                                           std::string targetID)
    : TCoreTimedMessage(ID), OriginalActionID(std::move(originalActionID)), TargetID(std::move(targetID)) {}

TCoreActionEndBreakPointMessage::TCoreActionEndBreakPointMessage(std::string originalActionID,
                                                                 std::string targetID)
    : TCoreTimedMessage(ID), OriginalActionID(std::move(originalActionID)), TargetID(std::move(targetID)) {}

TCoreActionStatusMessage::TCoreActionStatusMessage(std::string actionID, int32_t actionInstance,
                                                   std::string actionClassName,
                                                   std::string targetCurrentID,
                                                   std::string targetID,
                                                   int32_t actionListInstance, TStatusTag status,
                                                   std::string messageText, bool actionHidden,
                                                   bool actionIgnoreErrors)
    : TCoreTimedMessage(ID),
      ActionID(std::move(actionID)),
      ActionInstance(actionInstance),
      ActionClassName(std::move(actionClassName)),
      TargetCurrentID(std::move(targetCurrentID)),
      TargetID(std::move(targetID)),
      ActionListInstance(actionListInstance),
      Status(status),
      MessageText(std::move(messageText)),
      ActionHidden(actionHidden),
      ActionIgnoreErrors(actionIgnoreErrors) {}

std::string TCoreActionStatusMessage::ActionInstanceID() const {
  return InstanceIDText(ActionID, ActionInstance);
}

std::string TCoreActionStatusMessage::ActionListInstanceID() const {
  return InstanceIDText(TargetCurrentID, ActionListInstance);
}

TCoreActionProgressMessage::TCoreActionProgressMessage(std::string actionID,
                                                       std::string originalActionID,
                                                       std::string targetID,
                                                       std::string messageText, int32_t progress,
                                                       TStatusTag status)
    : TCoreTimedMessage(ID),
      ActionID(std::move(actionID)),
      OriginalActionID(std::move(originalActionID)),
      TargetID(std::move(targetID)),
      MessageText(std::move(messageText)),
      Progress(progress),
      Status(status) {}

TCoreActionPausingMessage::TCoreActionPausingMessage(uint32_t milliseconds)
    : TCoreTimedMessage(ID), Milliseconds(milliseconds) {}

TCoreActionContinuingMessage::TCoreActionContinuingMessage(int32_t) : TCoreTimedMessage(ID) {}

TCoreActionSetLogTitleMessage::TCoreActionSetLogTitleMessage(std::string actionID,
                                                             int32_t actionInstance,
                                                             std::string targetCurrentID,
                                                             int32_t actionListInstance,
                                                             std::string logTitle)
    : TCoreTimedMessage(ID),
      ActionID(std::move(actionID)),
      ActionInstance(actionInstance),
      TargetCurrentID(std::move(targetCurrentID)),
      ActionListInstance(actionListInstance),
      LogTitle(std::move(logTitle)) {}

std::string TCoreActionSetLogTitleMessage::ActionInstanceID() const {
  return InstanceIDText(ActionID, ActionInstance);
}

std::string TCoreActionSetLogTitleMessage::ActionListInstanceID() const {
  return InstanceIDText(TargetCurrentID, ActionListInstance);
}

TCoreActionStartMessageGroupMessage::TCoreActionStartMessageGroupMessage(
    std::string actionID, int32_t actionInstance, std::string targetCurrentID,
    int32_t actionListInstance, TMessageGroupType messageGroupType, std::string messageGroupName,
    TStatusTag status, bool actionHidden)
    : TCoreTimedMessage(ID),
      ActionID(std::move(actionID)),
      ActionInstance(actionInstance),
      ActionHidden(actionHidden),
      TargetCurrentID(std::move(targetCurrentID)),
      ActionListInstance(actionListInstance),
      MessageGroupType(messageGroupType),
      MessageGroupName(std::move(messageGroupName)),
      Status(status) {}

std::string TCoreActionStartMessageGroupMessage::ActionInstanceID() const {
  return InstanceIDText(ActionID, ActionInstance);
}

std::string TCoreActionStartMessageGroupMessage::ActionListInstanceID() const {
  return InstanceIDText(TargetCurrentID, ActionListInstance);
}

TCoreActionEndMessageGroupMessage::TCoreActionEndMessageGroupMessage(
    std::string actionID, std::string groupName, int32_t actionInstance,
    std::string targetCurrentID, int32_t actionListInstance, TStatusTag status, bool actionHidden)
    : TCoreTimedMessage(ID),
      ActionID(std::move(actionID)),
      ActionInstance(actionInstance),
      ActionHidden(actionHidden),
      TargetCurrentID(std::move(targetCurrentID)),
      ActionListInstance(actionListInstance),
      Status(status),
      GroupName(std::move(groupName)) {}

std::string TCoreActionEndMessageGroupMessage::ActionInstanceID() const {
  return InstanceIDText(ActionID, ActionInstance);
}

std::string TCoreActionEndMessageGroupMessage::ActionListInstanceID() const {
  return InstanceIDText(TargetCurrentID, ActionListInstance);
}

TCoreActionChildrenDoneMessage::TCoreActionChildrenDoneMessage(
    std::string actionID, int32_t actionInstance, bool actionResult, TKWActionStatus actionStatus,
    std::string originalActionID, std::string targetCurrentID, std::string targetID,
    int32_t actionListInstance, std::string messageText, std::string parentActionID,
    int32_t parentActionInstance, TCoreEndActionMessageSubType messageSubType, TStatusTag status,
    bool hasChildErrors)
    : TCoreTimedMessage(ID),
      ActionID(std::move(actionID)),
      ActionInstance(actionInstance),
      ActionResult(actionResult),
      ActionStatus(actionStatus),
      OriginalActionID(std::move(originalActionID)),
      TargetCurrentID(std::move(targetCurrentID)),
      TargetID(std::move(targetID)),
      ActionListInstance(actionListInstance),
      MessageText(std::move(messageText)),
      ParentActionID(std::move(parentActionID)),
      ParentActionInstance(parentActionInstance),
      MessageSubType(messageSubType),
      Status(status),
      HasChildErrors(hasChildErrors) {}

std::string TCoreActionChildrenDoneMessage::ActionInstanceID() const {
  return InstanceIDText(ActionID, ActionInstance);
}

std::string TCoreActionChildrenDoneMessage::ActionListInstanceID() const {
  return InstanceIDText(TargetCurrentID, ActionListInstance);
}

std::string TCoreActionChildrenDoneMessage::ParentActionInstanceID() const {
  return InstanceIDText(ParentActionID, ParentActionInstance);
}

TCoreMetricsDataMessage::TCoreMetricsDataMessage(std::string actionID, int32_t actionInstance,
                                                 std::string category, std::string name,
                                                 TCoreMetricType metricType, bool singleton,
                                                 std::string stringValue, int32_t intValue,
                                                 double floatValue)
    : TCoreTimedMessage(ID),
      ActionID(std::move(actionID)),
      ActionInstance(actionInstance),
      MetricType(metricType),
      StringValue(std::move(stringValue)),
      IntValue(intValue),
      FloatValue(floatValue),
      Singleton(singleton),
      Category(std::move(category)),
      Name(std::move(name)) {}

TCoreMetricsDataMessage::TCoreMetricsDataMessage(std::string category, std::string name,
                                                 TCoreMetricType metricType, bool singleton,
                                                 std::string stringValue, int32_t intValue,
                                                 double floatValue)
    : TCoreMetricsDataMessage(std::string(), 0, std::move(category), std::move(name), metricType,
                              singleton, std::move(stringValue), intValue, floatValue) {}

std::string TCoreMetricsDataMessage::ActionInstanceID() const {
  return InstanceIDText(ActionID, ActionInstance);
}

TCoreVariableChangeMessage::TCoreVariableChangeMessage(std::string name, TVariant value,
                                                       TVariableScope variableScope,
                                                       bool isReset, std::string projectID)
    : Name(std::move(name)),
      Value(std::move(value)),
      VariableScope(variableScope),
      IsReset(isReset),
      ProjectID(std::move(projectID)) {
  MsgID = ID;
}

}  // namespace quillon
