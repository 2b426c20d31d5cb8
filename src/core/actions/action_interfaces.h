// The interfaces of the action model, by identity: what the run engine, the editors and the
// script layer query an action for. The families that implement them add their operations.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"
#include "core/serialization/serializable.h"
#include "core/types/action_types.h"
#include "core/variables/action_internal.h"

namespace quillon {

class IKWActionScript;
class IVariableNameSpace;
class TKWAction;
class TStringList;
class TVariant;

// Every action, as the run engine, the monitors, breakpoints and scripts reach it. The base
// action implements it; action types override the base action's virtual operations instead.
class IKWAction : public virtual ISerializable {
 public:
  static constexpr std::string_view IID = "{810113E1-7E8C-48B0-AAEC-26B8AC8D7B13}";

  virtual TKWActionType GetActionType() = 0;
  virtual std::string GetDescription() = 0;
  virtual bool GetEnabled() const = 0;
  virtual std::shared_ptr<IKWAction> GetParent() const = 0;
  virtual TKWActionStatus GetActionStatus() const = 0;
  virtual void SetActionStatus(TKWActionStatus value) = 0;
  // The text is the message's own: a caller that made it for the message hands it over.
  virtual void SendMessage(std::string text, TStatusTag tag) = 0;
  virtual void SetVariable(const std::string& name, const TVariant& value) = 0;
  // Called from the run engine's command thread while the action runs.
  virtual bool GetCanTerminate() = 0;
  virtual void TerminateAction() = 0;
  // While suspended (counted), the action's messages bypass its output monitors.
  virtual void SuspendMonitoring() = 0;
  virtual void ResumeMonitoring() = 0;
  // The base action behind the interface, or null for an action of another family. The run
  // engine asks this several times a step; a cast across the action's bases costs far more.
  virtual TKWAction* BaseAction() noexcept { return nullptr; }
};

using TKWActionArray = std::vector<std::shared_ptr<IKWAction>>;
// Told the new value of an action's can-terminate flag.
using TCanTerminateChangedCallback = std::function<void(bool canTerminate)>;
// Expands a text for an output monitor (the action's own expansion).
using TMonitorExpandExpressionProc =
    std::function<std::string(const std::string& text, bool raiseExceptions)>;

// The root action of an action list.
class IRootAction : public virtual IKWAction {
 public:
  static constexpr std::string_view IID = "{E09CAE25-BF8E-4A1F-836A-735EB4259CD5}";
  // Attaches the action list's variables (held weakly); empty detaches them.
  virtual void SetVariableNameSpace(const std::shared_ptr<IVariableNameSpace>& nameSpace) = 0;
};

// Resolves a variable name to its text.
class IKWVariableResolve : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{791AC74A-E0A7-479A-B36C-443D8BE00449}";
};

// What custom validation code reports its problems to while an action validates.
class IKWActionValidation : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{1BA08D4E-2C34-4DA2-914C-1C7828858CF9}";
  virtual void AddValidationErrorMessage(const std::string& caption, const std::string& message) = 0;
  // optionsObject names the settings page the problem concerns.
  virtual void AddOptionsValidationError(const std::string& message,
                                         const std::shared_ptr<IInterface>& optionsObject) = 0;
};

// The event scripts of a package-defined action: the standard events of its base come first,
// then the package's own.
class IKWCustomActionEvents : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{6BDA5A42-4BB7-4CA0-A298-C2386F3385C3}";
  // None outside 0..count-1.
  virtual std::shared_ptr<IKWActionScript> GetScript(int32_t index) const = 0;
  // The first script whose name matches, letter case ignored; none when there is none.
  virtual std::shared_ptr<IKWActionScript> GetScriptByName(const std::string& name) const = 0;
  virtual int32_t GetScriptCount() const = 0;
  // How many of the scripts are the base's standard events.
  virtual int32_t GetBaseEventCount() const = 0;
};

// An action with run-time state to clear when its build status is reset.
class IKWActionNeedsRuntimeReset : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{E35655FE-2129-487A-B5D4-86F5EDE2EF08}";
  virtual void Reset() = 0;
};

// An action that refers to variables by name outside its published properties, so that
// renaming a variable reaches those references too.
class IActionRenameVariableReferences : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{1359A31F-88A9-4EA7-B054-D04952F2BEAF}";
  // One line old=new per renamed variable.
  virtual void RenameVariableReference(const TStringList& lines) = 0;
};

// The action's own part of the search for variables that nothing uses.
class IKWCustomUnusedVariableSearch : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{F5DE2AFD-B778-487B-8AF8-9CAA6C9BE212}";
  // Takes out of candidates (variable names) those the action uses in ways the search of its
  // properties cannot see.
  virtual void RemoveUsedVariables(TStringList& candidates) = 0;
};

// The editor's text search answers whether a text is a hit; each hit is reported with the
// path of what holds it ("Variable.Name") and the text.
using TSearchTestStringFunc = std::function<bool(const std::string& text)>;
using TSearchRegisterResultProc = std::function<void(const std::string& propertyPath, const std::string& value)>;

// Search and replace in what an action keeps besides its published properties.
class IActionSearchInternals : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{084529C6-0D7F-4902-9005-CEEAFEC121A2}";
  virtual void DoInternalSearch(const TSearchTestStringFunc& test, const TSearchRegisterResultProc& report) = 0;
  // Replaces whole texts equal to searchText at the property path the search reported.
  virtual void DoInternalReplace(const std::string& propertyPath, const std::string& searchText,
                                 const std::string& replacement, bool ignoreCase) = 0;
};

// An action whose work a managed class does: the assembly and class it names, and the instance.
class IKWDotNetBackedAction : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{1DB17504-412C-408E-AA39-E3B3481A9058}";
  virtual std::string GetBackingAssemblyName() = 0;
  virtual std::string GetBackingClassName() = 0;
  // Made on first use; Null when its assembly does not load.
  virtual TVariant GetActionObject() = 0;
};

// The time-out and polling options of an action that waits for a condition (seconds).
class IKWWaitAction : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{39D2B507-E416-4528-8422-6CD1DB33225A}";
  virtual bool GetEnableTimeout() const = 0;
  virtual bool GetFailTimeout() const = 0;
  virtual uint32_t GetPollFreq() const = 0;
  virtual uint32_t GetTimeout() const = 0;
  virtual void SetEnableTimeout(bool value) = 0;
  virtual void SetFailTimeout(bool value) = 0;
  virtual void SetPollFreq(uint32_t value) = 0;
  virtual void SetTimeout(uint32_t value) = 0;
};

// The time-out an action applies to the program it runs (minutes).
class IKWTimeoutAction : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{E783E26F-B42C-4922-B823-82CC82455171}";
  // Only true when the action can time out at all.
  virtual bool GetEnableTimeout() = 0;
  virtual void SetEnableTimeout(bool value) = 0;
  virtual int32_t GetTimeoutLength() = 0;
  virtual void SetTimeoutLength(int32_t value) = 0;
};

// A decision's outcome, read by an Else that follows it.
class IDecisionAction : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{FAE715FB-A236-4AEF-97EF-3FFBCABF9834}";
  // The result of the decision's latest evaluation.
  virtual bool TestResult() = 0;
};

// The action lists running in one tree of calls, counted by target ID; runners on several
// threads may share it.
class ITargetsRunning : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{1F710572-848B-4187-953A-2CF926D21318}";
  // Counts one more run of the list; true when a run of it was already in progress.
  virtual bool EnterTarget(const std::string& targetID) = 0;
  // Counts one run less; an ID not counted is ignored.
  virtual void LeaveTarget(const std::string& targetID) = 0;
};

// Validation results: one entry per action that reported problems, each a list of
// "caption=message" lines filed under the action list current when it was added.
class IKWActionValidationError : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{76B0B3F9-F4F5-4DB8-912A-0DFF9DA88226}";
  virtual std::string GetActionID() = 0;
  virtual std::string GetActionListID() = 0;
  virtual std::string GetActionDesc() = 0;
  virtual std::string GetActionListName() = 0;
  // One "caption=message" line per problem.
  virtual TStringList& GetErrors() = 0;
  // optionsObject (may be empty) names the settings page the problem concerns.
  virtual void AddError(const std::string& propertyCaption, const std::string& message,
                        const std::shared_ptr<IInterface>& optionsObject) = 0;
  // The options name of the settings page the line refers to, or an empty text.
  virtual std::string GetErrorOption(int index) = 0;
  virtual void ClearErrors() = 0;
  virtual int GetImageIndex() = 0;
};

class IKWActionValidateErrorList : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{C48923ED-3E89-45B7-B7D9-581E6C71F6B2}";
  virtual int GetErrorCount() = 0;
  virtual void Clear() = 0;
  // The action list that the entries added next are filed under.
  virtual void SetActionList(const std::string& actionListID, const std::string& actionListName) = 0;
  // A new entry for the action, appended to the list.
  virtual std::shared_ptr<IKWActionValidationError> AddActionValidationError(
      const std::shared_ptr<IKWAction>& action) = 0;
  // Ignored when the entry is not in the list.
  virtual void Remove(const std::shared_ptr<IKWActionValidationError>& entry) = 0;
  // None for an index outside the list.
  virtual std::shared_ptr<IKWActionValidationError> GetValidationErrors(int index) = 0;
};

// An action that names another action list by its ID (Run Action List, Export Log of one
// list), so that the project can follow a list whose duplicate ID it renews.
class IKWActionListReferrer : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{5E0C2B7A-8D41-4F6B-9C3E-7A1D2F4B6E90}";
  // Empty when the action refers to no list in its current settings.
  virtual std::string GetReferencedActionListID() = 0;
  virtual void SetReferencedActionListID(const std::string& actionListID) = 0;
};

// Flow-control families.
class IKWIteratorAction : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{91C375E3-1062-4D00-AEB1-7AE5F786D696}";
  // Ends the loop at the next question of the run engine.
  virtual void ExitLoop() = 0;
  virtual bool IsLoopAction() = 0;
};

class IKWExitLoopAction : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{A6315A95-2D82-4454-AEC5-588177B5B634}";
  // The nearest enclosing loop this Exit Loop ends; none outside a loop.
  virtual std::shared_ptr<IKWAction> GetLoopAction() = 0;
};

// The run engine records a block's failure on these while it unwinds; the actions read the
// records back when their turn comes.
class IKWTryAction : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{5283B0D1-458E-4152-A661-69C2C724C1DD}";
  virtual bool GetException() = 0;
  virtual void SetException(bool value) = 0;
};

class IKWCatchAction : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{536F0F71-8128-4ACA-BA7C-1C44E9BBDB91}";
  virtual void SetException(bool value) = 0;
  virtual bool GetException() = 0;
  // The failed action's description and error text, handed over before the Catch runs.
  virtual void SetErrors(const std::string& errorActionDescription,
                         const std::string& errorText) = 0;
};

// A marker: the action is a finally block.
class IKWFinallyAction : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{67CC0ED5-C2F7-43D6-95A7-82FAC7795990}";
};

// Carries a block's failure, stop request and run result from the unwinding to the End's step.
class IKWEndAction : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{877AF29E-C708-47C2-A29A-BF929C185117}";
  virtual void SetRunResult(bool value) = 0;
  virtual bool GetRunResult() = 0;
  virtual void SetException(bool value) = 0;
  virtual bool GetException() = 0;
  virtual void SetStopBuild(bool value) = 0;
  virtual bool GetStopBuild() = 0;
  virtual void StoreErrors(const std::string& errorActionDescription,
                           const std::string& errorText) = 0;
};

class IKWSwitchAction : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{70E6BD10-D6E8-4301-AF53-33A14DB497EF}";
  // Whether the value (or, with useRegex, the pattern) matches the Switch value; a match is
  // remembered for CaseFound.
  virtual bool TestValue(const std::string& value, bool useRegex) = 0;
  virtual bool CaseFound() = 0;
};

class IKWAsyncGroupAction : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{A24B8DB0-B568-4687-A0CB-57EF3A443640}";
  // Whether one of the group's branches stopped the whole run.
  virtual bool GetBuildStopped() = 0;
};

class IKWIncludeProjectAction : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{AF017749-58D4-41F2-B6C7-DD17F2D7CBB2}";
  // The project file name, expanded; the raw text when expansion fails.
  virtual std::string GetProjectFileName() = 0;
};

// Package-defined actions.
class IKWCustomUserAction : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{76670633-4919-41EA-BE5E-27B2C6BEAEA4}";
  // Re-applies the loaded package definition of the action's type (after a package reload).
  virtual void ReloadFromActionDef() = 0;
};

class IKWRunActionListAction : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{5AAC5567-875C-4682-ABA9-CA97292DE78D}";
  // The called list's failure, handed back to the calling action for its log and variables.
  virtual void SetErrorsInfo(const std::string& errorText,
                             const std::string& failedActionDescription) = 0;
  virtual std::string GetActionListID() = 0;
};

// An action whose scripts can run under the script debugger; the run engine passes its own
// debugger setting before each step.
class IKWScriptDebuggerEnable : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{3F0D8B52-6C1E-4A9B-9E27-5B8C4D1A7F36}";
  virtual void SetScriptDebuggerEnable(bool value) = 0;
};

}  // namespace quillon
