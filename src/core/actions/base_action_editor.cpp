// What the base action answers the editors: hidden, read-only and non-search properties,
// captions and help texts, completion, and validation.
#include "core/actions/base_action.h"

#include "core/base/names.h"
#include "core/base/reflection/property_info.h"
#include "core/base/string_list.h"

namespace quillon {

// Supplies the text lists and yes/no answers through which an action describes its properties, and
// runs validation over an action and its children. The list methods fill a list the caller passes
// in: most only append, so entries already there survive, while the alias method clears it first.
// Validation publishes the application instance and a flag on the action for the length of one
// call, and the two accessors at the end read that state, so what they return depends on whether a
// validation is in progress.
void TKWAction::GetHiddenProperties(TStringList& list) {
  list.Add("ActionTypeID");
  list.Add("NodeCollapsed");
  list.Add("ChildActionCount");
  list.Add("IsAction");
  list.Add("ActionTextColor");
  if (!GetCanIgnoreFailure()) list.Add("IgnoreFailure");
  list.Add("ImpersonateToken");
  if (!CanImpersonateUser()) {
    for (const char* name : {"ImpersonateUser", "ImpersonateUsername", "ImpersonatePassword", "ImpersonateUseNetCredOnly"}) {
      list.Add(name);
    }
  }
  for (const char* name : {"ActionDescription", "InstanceID", "OutputMonitors", "Password"}) list.Add(name);
}

void TKWAction::GetReadOnlyProperties(TStringList& list) { list.Add("ActionPackage"); }

void TKWAction::GetNonSearchProperties(TStringList& list) {
  for (const char* name : {"ActionName", "Password", "EncryptedPassword", "Cookie"}) list.Add(name);
}

// Entries come in three shapes: a bracketed line, a bare property name, and Name=Caption.
// PauseInterval, for example, is paired with "Pause Interval", while Enabled has no caption of its
// own. Order matters, since each bracketed line precedes the properties listed under it.
void TKWAction::GetPropertyAlias(TStringList& list) {
  list.Clear();
  static const char* const kAliases[] = {
      "[Behaviour]",
      "Enabled",
      "IgnoreFailure=Ignore Failure",
      "PauseInterval=Pause Interval",
      "MaxRetryAttempts=Retry Attempts",
      "RetryPauseInterval=Retry Pause Interval",
      "[Run As User]",
      "ImpersonateUser=Enable Run As User",
      "ImpersonateUserName=Username",
      "ImpersonateUseNetCredOnly=Use Network Credentials Only",
      "[Logging]",
      "ActionLogTitle=Action Log Title",
      "ExpandActionLogTitle=Expand Action Log Title",
      "LogToVariable=Log To Variable",
      "LogActionProperties=Log Action Properties",
      "HideActionFromLog=Hide Action From Log",
      "SuppressStatusMessages=Suppress Log Messages",
      "[Identity]",
      "ActionName=Action Name",
      "ActionPackage=Package",
      "[Description]",
      "Description",
      "ActionComment=Comment",
  };
  for (const char* line : kAliases) list.Add(line);
  // Added last and built at run time, because the name differs per action: a name of Copy gives
  // "[Copy]".
  list.Add("[" + InternalGetActionName() + "]");
}

void TKWAction::GetPropertyHelp(TStringList& list) {
  static const char* const kBreak = "\r\n\r\n";
  // The std::string wrapper is needed because two plain literals or char pointers cannot be joined
  // with +.
  list.Add(std::string("Description=Describes the purpose of the action.") + kBreak +
           "Clear this property to revert to an automatic description.");
  list.Add(std::string("ActionComment=Allows you to add documentation to the action instance") + kBreak +
           "This property is visible in the Runtime tab of the action property page.");
  list.Add("Enabled=Enables/Disables the Action");
  list.Add("IgnoreFailure=If set, failure of the action will be ignored (the action will always be treated as if it "
           "succeeded.)");
  list.Add("PauseInterval=Interval (ms) to pause after completing action");
  list.Add("MaxRetryAttempts=The number of retry attempts to make if the action fails");
  list.Add(std::string("ActionLogTitle=Sets a different title for the action for logging purposes. This title is "
                       "only ever used in the Log.") +
           kBreak + "Clear this property to revert to the Description.");
  list.Add("ExpandActionLogTitle=Expand variables in the Action Log Title");
  list.Add("LogToVariable=Sets the value of the specified variable to the output of the action");
  list.Add("LogActionProperties=Records the properties of the action to the log before the action runs");
  list.Add("HideActionFromLog=Hide the action from the log unless it executes in error");
  list.Add("RetryPauseInterval=The length of time to wait between retries (in ms)");
  list.Add("SuppressStatusMessages=Prevents logging of the action messages");
  list.Add("ActionPackage=The action is loaded from this action package file.");
  list.Add("ActionName=The action name, as shown in the Action Types list.");
}

// The fixed exclusions are tested first, so ShowInCodeCompleteEx is asked only about properties
// that pass them and cannot bring an excluded one back.
bool TKWAction::ShowInCodeComplete(const TPropertyInfo& property) {
  if (property.TypeName() == "IKWActionScript") return false;
  for (const char* name : {"NodeCollapsed", "ActionTypeID", "IsAction", "Enabled"}) {
    if (SameText(property.Name(), name)) return false;
  }
  return ShowInCodeCompleteEx(property.TypeName(), property.Name());
}

// Returns true only if this action and every enabled child visited pass. Without an error list
// Validate is not called at all, here or in the children, which receive the same null list.
bool TKWAction::InternalValidate(const std::shared_ptr<IKWApplicationInstance>& applicationInstance,
                                 const std::shared_ptr<IKWActionValidateErrorList>& errorList,
                                 bool validateChildActions) {
  // The destructor resets both fields on every way out, including an exception thrown while the
  // children are validated.
  struct Scope {
    TKWAction& action;
    ~Scope() {
      action.validating_ = false;
      action.validatingAppInstance_ = nullptr;
    }
  } scope{*this};
  // Holds the address of the caller's shared_ptr, not a copy, so it must not outlive this call.
  validatingAppInstance_ = &applicationInstance;
  bool result = true;
  if (errorList) {
    // The entry is created before Validate so that Validate can write into it. It is removed again
    // on success, leaving entries only for actions that failed.
    auto error = errorList->AddActionValidationError(Self());
    validating_ = true;
    try {
      result = Validate(error);
    } catch (const std::exception& e) {
      // An exception counts as a failed validation and its text joins the entry, so the children
      // are still checked.
      if (error) error->AddError("", e.what(), nullptr);
      result = false;
    }
    if (result && error) errorList->Remove(error);
  }
  if (validateChildActions) {
    for (const auto& child : children_) {
      auto* c = AsAction(child);
      // The child call stands left of && so that it runs even when result is already false;
      // swapped, the first failure would stop later children from reporting. A disabled child is
      // skipped along with everything below it.
      if (c && c->GetEnabled()) result = c->InternalValidate(applicationInstance, errorList, true) && result;
    }
  }
  return result;
}

// Null except while InternalValidate is running on this very action.
std::shared_ptr<IKWApplicationInstance> TKWAction::GetAppInstance() const {
  return validatingAppInstance_ ? *validatingAppInstance_ : nullptr;
}
bool TKWAction::IsValidating() const { return validating_; }

}  // namespace quillon
