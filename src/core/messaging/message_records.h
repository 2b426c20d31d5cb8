// The records a run posts on the message bus: build, action-list and action events, metrics
// and variable changes. Each record type has its own message id; the constructor stamps it
// and, except on variable changes, the local time of construction.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/datetime.h"
#include "core/base/reflection/enum_info.h"
#include "core/base/short_text.h"
#include "core/base/variant.h"
#include "core/messaging/message.h"
#include "core/types/action_types.h"
#include "core/types/variable_types.h"

namespace quillon {

// Gives each kind of run event its own plain struct, so a sender fills it through the constructor
// and a receiver reads typed fields. The ID constant ties the two ends together: TMessageTarget
// files a handler under TRecord::ID and casts the incoming record to TRecord on the strength of
// that number alone. Records about the same execution repeat its id and instance number, and the
// methods ending in InstanceID join such a pair into one key by which a receiver can match a start
// with its end. Handlers see records as const, so the fields must be complete before posting.
QUILLON_ENUM(TCoreEndActionMessageSubType, msNone, msEndSwitchList, msExceptionHandled)
QUILLON_ENUM(TCoreMetricType, mtInt, mtString)

// An id or object id followed directly by the decimal instance number: the key of one
// execution ("{...}3"). IDs and class names are short texts, so a record quoting them needs
// no heap block for them; the constructors take them by reference and copy each once, into
// the record, since a sender mostly quotes texts it keeps.
TShortText InstanceIDText(std::string_view id, int32_t instance);

// The head of every record that carries a time stamp.
struct TCoreTimedMessage : TMessageHead {
  // Sits here and not in TMessageHead, so code that holds a record by its head must know from
  // MsgID that it is a timed one before casting to reach the time.
  TDateTime MessageDateTime = 0;

 protected:
  // Protected, so a bare timed record cannot be made: a derived constructor has to call this one
  // with its own ID, the number Dispatch looks the handler up by.
  explicit TCoreTimedMessage(uint32_t msgID);
};

struct TCoreBuildStartMessage : TCoreTimedMessage {
  // Must differ from the ID of other records. With a shared number, the handler declared later
  // would replace the earlier one in the receiver's map and would cast records of the other type
  // to its own.
  static constexpr uint32_t ID = 5121;
  std::string ProjectFile;
  std::string ServerProjectID;
  std::string StartedBy;
  bool IsAutoStart;
  bool IsRestart;

  // Takes isRestart before isAutoStart, while the fields are declared the other way round. Both
  // are bool, so arguments passed in field order would compile and silently swap the two flags.
  TCoreBuildStartMessage(std::string projectFile, std::string serverProjectID,
                         std::string startedBy, bool isRestart, bool isAutoStart);
};

struct TCoreBuildEndMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5122;
  TShortText ErrorActionID;
  // Has no initializer here, so its value comes from the constructor alone. A plain number or flag
  // added to a record without either an initializer or a constructor entry would hold an
  // indeterminate value.
  int32_t ErrorActionInstance;
  bool BuildResult;
  bool BuildStopped;

  TCoreBuildEndMessage(const TShortText& errorActionID, int32_t errorActionInstance, bool buildResult,
                       bool buildStopped);
};

struct TCoreBuildPauseMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5123;
  // The argument has no field to go to; its default lets a sender write TCoreBuildPauseMessage()
  // with nothing in the brackets.
  explicit TCoreBuildPauseMessage(int32_t unused = 0);
};

struct TCoreBuildContinueMessage : TCoreTimedMessage {
  // Like the pause record it adds no fields, so the two can be paired only by their order of
  // arrival, and the length of the pause comes from subtracting their MessageDateTime values.
  static constexpr uint32_t ID = 5124;
  explicit TCoreBuildContinueMessage(int32_t unused = 0);
};

struct TCoreBuildSetLogTitleMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5125;
  std::string LogTitle;

  explicit TCoreBuildSetLogTitleMessage(std::string logTitle);
};

struct TCoreBuildExportLogMessage : TCoreTimedMessage {
  // No record here uses 5126, so the ids of the build records are not an unbroken range.
  static constexpr uint32_t ID = 5127;
  TShortText CallingActionID;

  explicit TCoreBuildExportLogMessage(const TShortText& callingActionID);
};

struct TCoreActionListStartMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5140;
  TShortText TargetCurrentID;
  TShortText TargetID;
  int32_t ActionListInstance;
  std::string ActionListName;
  TShortText ParentActionID;
  int32_t ParentActionInstance;
  bool IsAsync;

  // The three ids share one type and so do the two instance numbers, so only position tells them
  // apart: a swapped pair still compiles, but its keys then point at the wrong execution.
  TCoreActionListStartMessage(const TShortText& targetCurrentID, const TShortText& targetID,
                              int32_t actionListInstance, std::string actionListName,
                              const TShortText& parentActionID, int32_t parentActionInstance,
                              bool isAsync);
  // Returned by value, not kept in the record. The key has no separator, so it relies on ids that
  // do not end in a digit: "A1" with 2 and "A" with 12 would both give "A12", while "{A1}2" and
  // "{A}12" stay apart.
  TShortText ActionListInstanceID() const;
  TShortText ParentActionInstanceID() const;
};

struct TCoreActionListEndMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5141;
  TShortText TargetCurrentID;
  TShortText TargetID;
  int32_t ActionListInstance;
  std::string ActionListName;
  bool IsAsync;
  bool ActionListResult;

  // Takes no parent action, unlike the start record. A receiver that needs the parent at the end
  // must keep it from the start and find it again by the list's key.
  TCoreActionListEndMessage(const TShortText& targetCurrentID, const TShortText& targetID,
                            int32_t actionListInstance, std::string actionListName, bool isAsync,
                            bool actionListResult);
  TShortText ActionListInstanceID() const;
};

struct TCoreTargetStatusMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5144;
  TShortText TargetCurrentID;
  TShortText TargetID;
  std::string MessageText;
  TStatusTag Status;
  // Stays 0 until then. The assignment belongs before posting, since a consumer on another thread
  // may read the record as soon as it is queued.
  int32_t TargetInstance = 0;  // no constructor argument: the sender assigns it
  std::string TargetName;
  TShortText ParentTargetID;
  int32_t ParentTargetInstance;
  bool IsAsync;

  TCoreTargetStatusMessage(const TShortText& targetCurrentID, const TShortText& targetID,
                           const TShortText& parentTargetID, int32_t parentTargetInstance,
                           std::string targetName, bool isAsync, TStatusTag status,
                           std::string messageText);
  // Ask for the key only after TargetInstance has been assigned; a key taken earlier and stored is
  // not updated by the later assignment.
  TShortText ActionListInstanceID() const;
};

struct TCoreActionStartMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5150;
  TShortText ActionID;
  int32_t ActionInstance;
  int32_t ActionImageIndex;
  TShortText ActionClassName;
  std::string ActionName;
  std::string ActionDescription;
  std::string ActionLogTitle;
  TShortText OriginalActionID;
  TKWActionStatus ActionStatus;
  bool ActionHidden;
  TShortText ParentActionID;
  int32_t ParentActionInstance;
  TShortText TargetCurrentID;
  TShortText TargetID;
  // This record has no ActionListInstance; the instance number that goes with the target ids is
  // here. Code written for several record types should call ActionListInstanceID(), which keeps
  // its name across them.
  int32_t TargetInstance;
  bool IsAsync;
  bool IgnoreErrors;

  // actionInstance and actionImageIndex are neighbours of the same type, so swapping them compiles
  // and gives the action a key that its end record will not match.
  TCoreActionStartMessage(const TShortText& actionID, int32_t actionInstance, int32_t actionImageIndex,
                          const TShortText& actionClassName, std::string actionName,
                          std::string actionDescription, std::string actionLogTitle,
                          const TShortText& originalActionID, TKWActionStatus actionStatus,
                          bool actionHidden, const TShortText& parentActionID,
                          int32_t parentActionInstance, const TShortText& targetCurrentID,
                          const TShortText& targetID, int32_t targetInstance, bool isAsync,
                          bool ignoreErrors);
  TShortText ActionInstanceID() const;
  TShortText ActionListInstanceID() const;
  TShortText ParentActionInstanceID() const;
};

struct TCoreActionEndMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5151;
  TShortText ActionID;
  int32_t ActionInstance;
  bool ActionResult;
  TKWActionStatus ActionStatus;
  bool ActionHidden;
  TShortText OriginalActionID;
  TShortText TargetCurrentID;
  TShortText TargetID;
  int32_t ActionListInstance;
  std::string ActionLogTitle;
  TShortText ParentActionID;
  int32_t ParentActionInstance;
  TCoreEndActionMessageSubType MessageSubType;

  // The argument order is not the field order: the log title comes third and the status precedes
  // the result. Members are still initialized in the order they are declared, whatever the order
  // here.
  TCoreActionEndMessage(const TShortText& actionID, int32_t actionInstance, std::string actionLogTitle,
                        const TShortText& originalActionID, TKWActionStatus actionStatus,
                        bool actionResult, TCoreEndActionMessageSubType messageSubType,
                        const TShortText& parentActionID, int32_t parentActionInstance,
                        const TShortText& targetCurrentID, const TShortText& targetID,
                        int32_t actionListInstance, bool actionHidden);
  // Equals the start record's key when id and instance agree: "{A}" with instance 3 gives "{A}3"
  // in both.
  TShortText ActionInstanceID() const;
  TShortText ActionListInstanceID() const;
  TShortText ParentActionInstanceID() const;
};

struct TCoreActionEndGroupMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5152;
  TShortText ActionID;
  int32_t ActionInstance;
  bool ActionResult;
  TKWActionStatus ActionStatus;
  TShortText OriginalActionID;
  // There is no TargetID, log title or hidden flag beside it, as there is in
  // TCoreActionEndMessage; a receiver that needs them has to remember them from the start record.
  TShortText TargetCurrentID;
  int32_t ActionListInstance;
  TShortText ParentActionID;
  int32_t ParentActionInstance;
  // A sender that wants another value assigns it after construction and before posting.
  TCoreEndActionMessageSubType MessageSubType = msNone;  // no constructor argument

  TCoreActionEndGroupMessage(const TShortText& actionID, int32_t actionInstance,
                             const TShortText& originalActionID, TKWActionStatus actionStatus,
                             bool actionResult, const TShortText& parentActionID,
                             int32_t parentActionInstance, const TShortText& targetCurrentID,
                             int32_t actionListInstance);
  TShortText ActionInstanceID() const;
  TShortText ActionListInstanceID() const;
  TShortText ParentActionInstanceID() const;
};

// Carries no instance number, so it names an action within a target but cannot tell one execution
// of that action from another.
struct TCoreActionBreakPointMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5153;
  TShortText OriginalActionID;
  TShortText TargetID;

  TCoreActionBreakPointMessage(const TShortText& originalActionID, const TShortText& targetID);
};

// Repeats the two ids of TCoreActionBreakPointMessage, which are all a receiver has to match the
// end of a break with its beginning.
struct TCoreActionEndBreakPointMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5154;
  TShortText OriginalActionID;
  TShortText TargetID;

  TCoreActionEndBreakPointMessage(const TShortText& originalActionID, const TShortText& targetID);
};

struct TCoreActionStatusMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5155;
  TShortText ActionID;
  int32_t ActionInstance;
  TShortText ActionClassName;
  TShortText TargetCurrentID;
  TShortText TargetID;
  int32_t ActionListInstance;
  TStatusTag Status;
  std::string MessageText;
  bool ActionHidden;
  bool ActionIgnoreErrors;

  // The last two arguments are both bool and easy to swap unnoticed: hidden comes first, then
  // ignore-errors.
  TCoreActionStatusMessage(const TShortText& actionID, int32_t actionInstance,
                           const TShortText& actionClassName, const TShortText& targetCurrentID,
                           const TShortText& targetID, int32_t actionListInstance, TStatusTag status,
                           std::string messageText, bool actionHidden, bool actionIgnoreErrors);
  TShortText ActionInstanceID() const;
  TShortText ActionListInstanceID() const;
};

// Has an ActionID but no instance, hence no ActionInstanceID(): progress of two simultaneous
// executions with the same ActionID cannot be told apart from this record.
struct TCoreActionProgressMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5156;
  TShortText ActionID;
  TShortText OriginalActionID;
  TShortText TargetID;
  std::string MessageText;
  int32_t Progress;
  TStatusTag Status;

  TCoreActionProgressMessage(const TShortText& actionID, const TShortText& originalActionID,
                             const TShortText& targetID, std::string messageText, int32_t progress,
                             TStatusTag status);
};

struct TCoreActionPausingMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5157;
  // Unsigned, so a negative length would wrap: -1 becomes 4294967295, nearly 50 days.
  uint32_t Milliseconds;  // the length of the pause

  explicit TCoreActionPausingMessage(uint32_t milliseconds);
};

struct TCoreActionContinuingMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5158;
  explicit TCoreActionContinuingMessage(int32_t unused = 0);
};

// Unlike the build's title record, this one carries the action's id and instance, so a receiver
// can apply the title to one execution alone.
struct TCoreActionSetLogTitleMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5159;
  TShortText ActionID;
  int32_t ActionInstance;
  TShortText TargetCurrentID;
  int32_t ActionListInstance;
  std::string LogTitle;

  TCoreActionSetLogTitleMessage(const TShortText& actionID, int32_t actionInstance,
                                const TShortText& targetCurrentID, int32_t actionListInstance,
                                std::string logTitle);
  TShortText ActionInstanceID() const;
  TShortText ActionListInstanceID() const;
};

struct TCoreActionStartMessageGroupMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5160;
  TShortText ActionID;
  int32_t ActionInstance;
  bool ActionHidden;
  TShortText TargetCurrentID;
  int32_t ActionListInstance;
  TMessageGroupType MessageGroupType;
  std::string MessageGroupName;
  TStatusTag Status;

  TCoreActionStartMessageGroupMessage(const TShortText& actionID, int32_t actionInstance,
                                      const TShortText& targetCurrentID, int32_t actionListInstance,
                                      TMessageGroupType messageGroupType,
                                      std::string messageGroupName, TStatusTag status,
                                      bool actionHidden);
  TShortText ActionInstanceID() const;
  TShortText ActionListInstanceID() const;
};

// Repeats the group's name but not its MessageGroupType, which only the start record has.
struct TCoreActionEndMessageGroupMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5161;
  TShortText ActionID;
  int32_t ActionInstance;
  bool ActionHidden;
  TShortText TargetCurrentID;
  int32_t ActionListInstance;
  TStatusTag Status;
  std::string GroupName;

  // The group name is the second argument here, but the sixth in the start record's constructor.
  TCoreActionEndMessageGroupMessage(const TShortText& actionID, std::string groupName,
                                    int32_t actionInstance, const TShortText& targetCurrentID,
                                    int32_t actionListInstance, TStatusTag status,
                                    bool actionHidden);
  TShortText ActionInstanceID() const;
  TShortText ActionListInstanceID() const;
};

struct TCoreActionChildrenDoneMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5162;
  TShortText ActionID;
  int32_t ActionInstance;
  bool ActionResult;
  TKWActionStatus ActionStatus;
  TShortText OriginalActionID;
  TShortText TargetCurrentID;
  TShortText TargetID;
  int32_t ActionListInstance;
  std::string MessageText;
  TShortText ParentActionID;
  int32_t ParentActionInstance;
  TCoreEndActionMessageSubType MessageSubType;
  TStatusTag Status;
  // Separate from ActionResult, so a receiver can see child errors even where the action's own
  // result does not reflect them.
  bool HasChildErrors;

  TCoreActionChildrenDoneMessage(const TShortText& actionID, int32_t actionInstance, bool actionResult,
                                 TKWActionStatus actionStatus, const TShortText& originalActionID,
                                 const TShortText& targetCurrentID, const TShortText& targetID,
                                 int32_t actionListInstance, std::string messageText,
                                 const TShortText& parentActionID, int32_t parentActionInstance,
                                 TCoreEndActionMessageSubType messageSubType, TStatusTag status,
                                 bool hasChildErrors);
  TShortText ActionInstanceID() const;
  TShortText ActionListInstanceID() const;
  TShortText ParentActionInstanceID() const;
};

struct TCoreMetricsDataMessage : TCoreTimedMessage {
  static constexpr uint32_t ID = 5180;
  TShortText ActionID;
  int32_t ActionInstance;
  // The values below are separate fields, not a union, and all of them travel with the record;
  // this field tells a receiver which kind was meant.
  TCoreMetricType MetricType;
  std::string StringValue;
  int32_t IntValue;
  double FloatValue;
  bool Singleton;
  std::string Category;
  std::string Name;

  // The two constructors differ in argument count, nine against seven, so leaving out the action
  // id and instance selects the one for the run.
  TCoreMetricsDataMessage(const TShortText& actionID, int32_t actionInstance, std::string category,
                          std::string name, TCoreMetricType metricType, bool singleton,
                          std::string stringValue, int32_t intValue, double floatValue);
  // A metric of the run rather than of one action: no action id, instance 0.
  TCoreMetricsDataMessage(std::string category, std::string name, TCoreMetricType metricType,
                          bool singleton, std::string stringValue, int32_t intValue,
                          double floatValue);
  // Identifies an action only for records built with the first constructor; check ActionID before
  // using the key to look one up.
  TShortText ActionInstanceID() const;
};

// Posted on the variable channel after an assignment or reset. It carries no time stamp.
struct TCoreVariableChangeMessage : TMessageHead {
  // Derives from TMessageHead directly, so a receiver that treats records alike must not cast this
  // one to TCoreTimedMessage.
  static constexpr uint32_t ID = 5190;
  std::string Name;
  TVariant Value;
  TVariableScope VariableScope;
  // Assignments and resets share this record and its handler; this flag is what distinguishes
  // them.
  bool IsReset;
  std::string ProjectID;

  TCoreVariableChangeMessage(std::string name, TVariant value, TVariableScope variableScope,
                             bool isReset, std::string projectID);
};

}  // namespace quillon
