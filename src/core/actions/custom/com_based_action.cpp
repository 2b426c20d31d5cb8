/*
 * Runs and validates an action through an object created from the definition's ProgID. Binding
 * stores the ProgID; each run or validation then creates an object, casts it to the interface that
 * fits the base type and calls it with the context received from the base class. Standard objects
 * are called directly, program types go through program_, and iterator types hand hooks to the
 * base's RunIterator. Failures while running become error messages and a false result, failures
 * while validating become validation lines. A standard object is held in running_ during its run
 * so that TerminateAction can reach it.
 */
#include "core/actions/custom/com_based_action.h"

#include <exception>

#include "core/actions/base_iterator.h"
#include "core/actions/custom/custom_action_services.h"
#include "core/actions/custom/user_action_def.h"
#include "core/base/exception.h"
#include "core/base/reflection/class_builder.h"
#include "core/contracts/custom_action_contract.h"
#include "platform/activescript/script_engine_registry.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWComBasedAction) {}

void RegisterComBasedAction() {
  RegisterBaseUserAction();
  SetUserActionImplClass(atComObject, ActionClassOf<TKWComBasedAction>());
}

namespace {

constexpr const char* kNoStandard = "Action does not implement IKWCustomAction interface!";
constexpr const char* kNoExecute = "Action does not implement IKWCustomExecuteAction interface!";
constexpr const char* kNoIterator = "Action does not implement IKWCustomIteratorAction interface!";
constexpr const char* kNoProgID = "ProgID not set in Action definition!";

}  // namespace

TKWComBasedAction::TKWComBasedAction() = default;
TKWComBasedAction::~TKWComBasedAction() = default;

void TKWComBasedAction::ActionDefLoaded(IKWUserActionDef& definition) {
  TKWBaseUserAction::ActionDefLoaded(definition);
  progID_ = definition.GetProgID();
  // Set in both directions, so binding to a type that runs no program clears the flag again. A
  // standard object may still turn it on when it runs, see RunStandard.
  SetCanTerminate(definition.GetBaseType() == ExecuteProgramAction);
  if (definition.GetBaseType() == IteratorAction) AddIteratorScriptsInConstructor(*this);
}

// Only the not-found error is reworded to name the ProgID; other exceptions pass unchanged to the
// caller's catch. For progID_ "Demo.Action" a run reports "Error executing action : Cannot create
// an object of Demo.Action : " followed by the registry's message.
std::shared_ptr<IInterface> TKWComBasedAction::CreateObject() {
  try {
    return TScriptEngineRegistry::Create(progID_);
  } catch (const EScriptEngineNotFound& e) {
    throw Exception("Cannot create an object of " + progID_ + " : " + e.Message());
  }
}

bool TKWComBasedAction::DoCustomExecute(const std::shared_ptr<ICustomActionExecuteContext>& context) {
  // Cleared before the first possible return, so a time-out of an earlier run does not show on
  // this one.
  SetTimedOut(false);
  if (!TCoreCustomActions::Services()->FindActionDef(GetActionTypeID())) return false;
  if (progID_.empty()) {
    SendMessage(kNoProgID, TStatusTag::Error);
    return false;
  }
  try {
    switch (GetBaseActionType()) {
      case StandardAction:
        return RunStandard(context, CreateObject());
      case ExecuteProgramAction: {
        // The cast shares ownership with the created object, so it lives on after the temporary is
        // gone. An object lacking the interface gives null and is released at once.
        auto object = std::dynamic_pointer_cast<ICustomExecuteAction>(CreateObject());
        if (!object) {
          SendMessage(kNoExecute, TStatusTag::Error);
          return false;
        }
        return RunProgram(context, object);
      }
      case IteratorAction:
        return RunIteratorObject(context, CreateObject());
      default:
        // A decision type has no interface of this kind: nothing runs and the action fails.
        return false;
    }
  } catch (const std::exception& e) {
    SendMessage("Error executing action : " + ExceptionMessage(e), TStatusTag::Error);
    return false;
  }
}

bool TKWComBasedAction::RunStandard(const std::shared_ptr<ICustomActionExecuteContext>& context,
                                    const std::shared_ptr<IInterface>& object) {
  auto action = std::dynamic_pointer_cast<ICustomAction>(object);
  if (!action) {
    SendMessage(kNoStandard, TStatusTag::Error);
    return false;
  }
  // Only ever turns the flag on: an object that answers false leaves the value set by
  // ActionDefLoaded or by an earlier run.
  if (action->GetCanTerminate()) SetCanTerminate(true);
  // Must stay a named local: it then lives until Execute has returned or thrown, whereas an
  // unnamed result would be destroyed at the end of this statement, before the object runs.
  auto hold = running_.Hold(action, context);
  return action->Execute(context);
}

bool TKWComBasedAction::RunProgram(const std::shared_ptr<ICustomActionExecuteContext>& context,
                                   const std::shared_ptr<ICustomExecuteAction>& object) {
  // The process is passed as a factory, so program_ decides when to create one and an override of
  // NewProgramProcess still takes effect.
  return program_.Run(*this, [this] { return NewProgramProcess(); }, context, object, programSettings_);
}

// Both streams share one path; the flag tells them apart, false for standard output and true for
// standard error.
void TKWComBasedAction::OnStdOutData(IProcess&, const std::string& text) { program_.Forward(text, false); }
void TKWComBasedAction::OnStdErrData(IProcess&, const std::string& text) { program_.Forward(text, true); }

// Each call gets a newly created object, so what must last from one pass to the next is kept in
// the base's iterator_, not in fields of the object.
bool TKWComBasedAction::RunIteratorObject(const std::shared_ptr<ICustomActionExecuteContext>& context,
                                          const std::shared_ptr<IInterface>& object) {
  auto iterator = std::dynamic_pointer_cast<ICustomIteratorAction>(object);
  if (!iterator) {
    SendMessage(kNoIterator, TStatusTag::Error);
    return false;
  }
  return RunIterator(*context, ObjectIteratorHooks(iterator, context));
}

// Mirrors the checks of DoCustomExecute but reports through the context. The object is created
// before the base type is looked at, so a ProgID that cannot be created is reported for a decision
// type too; if creation works, that type fails without a line.
bool TKWComBasedAction::DoCustomValidate(const std::shared_ptr<ICustomActionValidateContext>& context) {
  if (!TCoreCustomActions::Services()->FindActionDef(GetActionTypeID())) return false;
  if (progID_.empty()) {
    context->AddValidationError("Error", kNoProgID);
    return false;
  }
  try {
    auto object = CreateObject();
    switch (GetBaseActionType()) {
      case StandardAction: {
        auto action = std::dynamic_pointer_cast<ICustomAction>(object);
        if (action) return action->Validate(context);
        context->AddValidationError("Error", kNoStandard);
        return false;
      }
      case ExecuteProgramAction: {
        auto action = std::dynamic_pointer_cast<ICustomExecuteAction>(object);
        if (action) return action->Validate(context);
        context->AddValidationError("Error", kNoExecute);
        return false;
      }
      case IteratorAction: {
        auto action = std::dynamic_pointer_cast<ICustomIteratorAction>(object);
        if (action) return action->Validate(context);
        context->AddValidationError("Error", kNoIterator);
        return false;
      }
      default:
        return false;
    }
  } catch (const std::exception& e) {
    context->AddValidationError("Error executing action", ExceptionMessage(e));
    return false;
  }
}

// Only RunStandard puts an object into running_, so for program and iterator types the base call
// does the work.
void TKWComBasedAction::TerminateAction() {
  TKWBaseUserAction::TerminateAction();
  running_.Terminate(*this);
}

// The base re-applies the definition first, then the objects held from earlier runs are dropped;
// the next run creates its own from progID_.
void TKWComBasedAction::ReloadFromActionDef() {
  TKWBaseUserAction::ReloadFromActionDef();
  ReleaseObjects();
}

// programSettings_ is not touched, so the settings last chosen outlive a reload.
void TKWComBasedAction::ReleaseObjects() {
  running_.Release();
  program_.Release();
}

}  // namespace quillon
