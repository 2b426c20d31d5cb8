// The records a run posts on the message bus: build, action-list and action events, metrics
// and variable changes. Each record type has its own message id; the constructor stamps it
// and, except on variable changes, the local time of construction.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/datetime.h"
#include "core/base/reflection/enum_info.h"
#include "core/base/variant.h"
#include "core/messaging/message.h"
#include "core/types/action_types.h"
#include "core/types/variable_types.h"

namespace quillon {

QUILLON_ENUM(TCoreEndActionMessageSubType, msNone, msEndSwitchList, msExceptionHandled)
QUILLON_ENUM(TCoreMetricType, mtInt, mtString)

// An id or object id followed directly by the decimal instance number: the key of one
// execution ("{...}3").
std::string InstanceIDText(const std::string& id, int32_t instance);

// The head of every record that carries a time stamp.
struct TCoreTimedMessage : TMessageHead {
  TDateTime MessageDateTime = 0;

 protected:
  explicit TCoreTimedMessage(uint32_t msgID);
};

struct TCoreBuildStartMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5121;
  std::string ProjectFile;
  std::string ServerProjectID;
  std::string StartedBy;
  bool IsAutoStart;
  bool IsRestart;

  TCoreBuildStartMessage(std::string projectFile, std::string serverProjectID,
                         std::string startedBy, bool isRestart, bool isAutoStart);
};

struct TCoreBuildEndMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5122;
  std::string ErrorActionID;
  int32_t ErrorActionInstance;
  bool BuildResult;
  bool BuildStopped;

  TCoreBuildEndMessage(std::string errorActionID, int32_t errorActionInstance, bool buildResult,
                       bool buildStopped);
};

struct TCoreBuildPauseMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5123;
  explicit TCoreBuildPauseMessage(int32_t unused = 0);
};

struct TCoreBuildContinueMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5124;
  explicit TCoreBuildContinueMessage(int32_t unused = 0);
};

struct TCoreBuildSetLogTitleMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5125;
  std::string LogTitle;

  explicit TCoreBuildSetLogTitleMessage(std::string logTitle);
};

struct TCoreBuildExportLogMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5127;
  std::string CallingActionID;

  explicit TCoreBuildExportLogMessage(std::string callingActionID);
};

struct TCoreActionListStartMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5140;
  std::string TargetCurrentID;
  std::string TargetID;
  int32_t ActionListInstance;
  std::string ActionListName;
  std::string ParentActionID;
  int32_t ParentActionInstance;
  bool IsAsync;

  TCoreActionListStartMessage(std::string targetCurrentID, std::string targetID,
                              int32_t actionListInstance, std::string actionListName,
                              std::string parentActionID, int32_t parentActionInstance,
                              bool isAsync);
  std::string ActionListInstanceID() const;
  std::string ParentActionInstanceID() const;
};

struct TCoreActionListEndMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5141;
  std::string TargetCurrentID;
  std::string TargetID;
  int32_t ActionListInstance;
  std::string ActionListName;
  bool IsAsync;
  bool ActionListResult;

  TCoreActionListEndMessage(std::string targetCurrentID, std::string targetID,
                            int32_t actionListInstance, std::string actionListName, bool isAsync,
                            bool actionListResult);
  std::string ActionListInstanceID() const;
};

struct TCoreTargetStatusMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5144;
  std::string TargetCurrentID;
  std::string TargetID;
  std::string MessageText;
  TStatusTag Status;
  int32_t TargetInstance = 0;  // no constructor argument: the sender assigns it
  std::string TargetName;
  std::string ParentTargetID;
  int32_t ParentTargetInstance;
  bool IsAsync;

  TCoreTargetStatusMessage(std::string targetCurrentID, std::string targetID,
                           std::string parentTargetID, int32_t parentTargetInstance,
                           std::string targetName, bool isAsync, TStatusTag status,
                           std::string messageText);
  std::string ActionListInstanceID() const;
};

struct TCoreActionStartMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5150;
  std::string ActionID;
  int32_t ActionInstance;
  int32_t ActionImageIndex;
  std::string ActionClassName;
  std::string ActionName;
  std::string ActionDescription;
  std::string ActionLogTitle;
  std::string OriginalActionID;
  TKWActionStatus ActionStatus;
  bool ActionHidden;
  std::string ParentActionID;
  int32_t ParentActionInstance;
  std::string TargetCurrentID;
  std::string TargetID;
  int32_t TargetInstance;
  bool IsAsync;
  bool IgnoreErrors;

  TCoreActionStartMessage(std::string actionID, int32_t actionInstance, int32_t actionImageIndex,
                          std::string actionClassName, std::string actionName,
                          std::string actionDescription, std::string actionLogTitle,
                          std::string originalActionID, TKWActionStatus actionStatus,
                          bool actionHidden, std::string parentActionID,
                          int32_t parentActionInstance, std::string targetCurrentID,
                          std::string targetID, int32_t targetInstance, bool isAsync,
                          bool ignoreErrors);
  std::string ActionInstanceID() const;
  std::string ActionListInstanceID() const;
  std::string ParentActionInstanceID() const;
};

struct TCoreActionEndMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5151;
  std::string ActionID;
  int32_t ActionInstance;
  bool ActionResult;
  TKWActionStatus ActionStatus;
  bool ActionHidden;
  std::string OriginalActionID;
  std::string TargetCurrentID;
  std::string TargetID;
  int32_t ActionListInstance;
  std::string ActionLogTitle;
  std::string ParentActionID;
  int32_t ParentActionInstance;
  TCoreEndActionMessageSubType MessageSubType;

  TCoreActionEndMessage(std::string actionID, int32_t actionInstance, std::string actionLogTitle,
                        std::string originalActionID, TKWActionStatus actionStatus,
                        bool actionResult, TCoreEndActionMessageSubType messageSubType,
                        std::string parentActionID, int32_t parentActionInstance,
                        std::string targetCurrentID, std::string targetID,
                        int32_t actionListInstance, bool actionHidden);
  std::string ActionInstanceID() const;
  std::string ActionListInstanceID() const;
  std::string ParentActionInstanceID() const;
};

struct TCoreActionEndGroupMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5152;
  std::string ActionID;
  int32_t ActionInstance;
  bool ActionResult;
  TKWActionStatus ActionStatus;
  std::string OriginalActionID;
  std::string TargetCurrentID;
  int32_t ActionListInstance;
  std::string ParentActionID;
  int32_t ParentActionInstance;
  TCoreEndActionMessageSubType MessageSubType = msNone;  // no constructor argument

  TCoreActionEndGroupMessage(std::string actionID, int32_t actionInstance,
                             std::string originalActionID, TKWActionStatus actionStatus,
                             bool actionResult, std::string parentActionID,
                             int32_t parentActionInstance, std::string targetCurrentID,
                             int32_t actionListInstance);
  std::string ActionInstanceID() const;
  std::string ActionListInstanceID() const;
  std::string ParentActionInstanceID() const;
};

struct TCoreActionBreakPointMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5153;
  std::string OriginalActionID;
  std::string TargetID;

  TCoreActionBreakPointMessage(std::string originalActionID, std::string targetID);
};

struct TCoreActionEndBreakPointMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5154;
  std::string OriginalActionID;
  std::string TargetID;

  TCoreActionEndBreakPointMessage(std::string originalActionID, std::string targetID);
};

struct TCoreActionStatusMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5155;
  std::string ActionID;
  int32_t ActionInstance;
  std::string ActionClassName;
  std::string TargetCurrentID;
  std::string TargetID;
  int32_t ActionListInstance;
  TStatusTag Status;
  std::string MessageText;
  bool ActionHidden;
  bool ActionIgnoreErrors;

  TCoreActionStatusMessage(std::string actionID, int32_t actionInstance,
                           std::string actionClassName, std::string targetCurrentID,
                           std::string targetID, int32_t actionListInstance, TStatusTag status,
                           std::string messageText, bool actionHidden, bool actionIgnoreErrors);
  std::string ActionInstanceID() const;
  std::string ActionListInstanceID() const;
};

struct TCoreActionProgressMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5156;
  std::string ActionID;
  std::string OriginalActionID;
  std::string TargetID;
  std::string MessageText;
  int32_t Progress;
  TStatusTag Status;

  TCoreActionProgressMessage(std::string actionID, std::string originalActionID,
                             std::string targetID, std::string messageText, int32_t progress,
                             TStatusTag status);
};

struct TCoreActionPausingMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5157;
  uint32_t Milliseconds;  // the length of the pause

  explicit TCoreActionPausingMessage(uint32_t milliseconds);
};

struct TCoreActionContinuingMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5158;
  explicit TCoreActionContinuingMessage(int32_t unused = 0);
};

struct TCoreActionSetLogTitleMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5159;
  std::string ActionID;
  int32_t ActionInstance;
  std::string TargetCurrentID;
  int32_t ActionListInstance;
  std::string LogTitle;

  TCoreActionSetLogTitleMessage(std::string actionID, int32_t actionInstance,
                                std::string targetCurrentID, int32_t actionListInstance,
                                std::string logTitle);
  std::string ActionInstanceID() const;
  std::string ActionListInstanceID() const;
};

struct TCoreActionStartMessageGroupMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5160;
  std::string ActionID;
  int32_t ActionInstance;
  bool ActionHidden;
  std::string TargetCurrentID;
  int32_t ActionListInstance;
  TMessageGroupType MessageGroupType;
  std::string MessageGroupName;
  TStatusTag Status;

  TCoreActionStartMessageGroupMessage(std::string actionID, int32_t actionInstance,
                                      std::string targetCurrentID, int32_t actionListInstance,
                                      TMessageGroupType messageGroupType,
                                      std::string messageGroupName, TStatusTag status,
                                      bool actionHidden);
  std::string ActionInstanceID() const;
  std::string ActionListInstanceID() const;
};

struct TCoreActionEndMessageGroupMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5161;
  std::string ActionID;
  int32_t ActionInstance;
  bool ActionHidden;
  std::string TargetCurrentID;
  int32_t ActionListInstance;
  TStatusTag Status;
  std::string GroupName;

  TCoreActionEndMessageGroupMessage(std::string actionID, std::string groupName,
                                    int32_t actionInstance, std::string targetCurrentID,
                                    int32_t actionListInstance, TStatusTag status,
                                    bool actionHidden);
  std::string ActionInstanceID() const;
  std::string ActionListInstanceID() const;
};

struct TCoreActionChildrenDoneMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5162;
  std::string ActionID;
  int32_t ActionInstance;
  bool ActionResult;
  TKWActionStatus ActionStatus;
  std::string OriginalActionID;
  std::string TargetCurrentID;
  std::string TargetID;
  int32_t ActionListInstance;
  std::string MessageText;
  std::string ParentActionID;
  int32_t ParentActionInstance;
  TCoreEndActionMessageSubType MessageSubType;
  TStatusTag Status;
  bool HasChildErrors;

  TCoreActionChildrenDoneMessage(std::string actionID, int32_t actionInstance, bool actionResult,
                                 TKWActionStatus actionStatus, std::string originalActionID,
                                 std::string targetCurrentID, std::string targetID,
                                 int32_t actionListInstance, std::string messageText,
                                 std::string parentActionID, int32_t parentActionInstance,
                                 TCoreEndActionMessageSubType messageSubType, TStatusTag status,
                                 bool hasChildErrors);
  std::string ActionInstanceID() const;
  std::string ActionListInstanceID() const;
  std::string ParentActionInstanceID() const;
};

struct TCoreMetricsDataMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5180;
  std::string ActionID;
  int32_t ActionInstance;
  TCoreMetricType MetricType;
  std::string StringValue;
  int32_t IntValue;
  double FloatValue;
  bool Singleton;
  std::string Category;
  std::string Name;

  TCoreMetricsDataMessage(std::string actionID, int32_t actionInstance, std::string category,
                          std::string name, TCoreMetricType metricType, bool singleton,
                          std::string stringValue, int32_t intValue, double floatValue);
  // A metric of the run rather than of one action: no action id, instance 0.
  TCoreMetricsDataMessage(std::string category, std::string name, TCoreMetricType metricType,
                          bool singleton, std::string stringValue, int32_t intValue,
                          double floatValue);
  std::string ActionInstanceID() const;
};

// Posted on the variable channel after an assignment or reset. It carries no time stamp.
struct TCoreVariableChangeMessage : TMessageHead {
  static constexpr uint32_t ID = 5190;
  std::string Name;
  TVariant Value;
  TVariableScope VariableScope;
  bool IsReset;
  std::string ProjectID;

  TCoreVariableChangeMessage(std::string name, TVariant value, TVariableScope variableScope,
                             bool isReset, std::string projectID);
};

}  // namespace quillon
