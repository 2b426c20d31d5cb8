#include "core/actions/custom/com_based_action.h"

#include <exception>

#include "core/actions/base_iterator.h"
#include "core/actions/custom/custom_action_services.h"
#include "core/actions/custom/user_action_def.h"
#include "core/base/exception.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/trim.h"
#include "core/contracts/custom_action_contract.h"
#include "core/utils/file_name_text.h"
#include "platform/actionctx/strings_object.h"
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
  SetCanTerminate(definition.GetBaseType() == ExecuteProgramAction);
  if (definition.GetBaseType() == IteratorAction) AddIteratorScriptsInConstructor(*this);
}

std::shared_ptr<IInterface> TKWComBasedAction::CreateObject() {
  try {
    return TScriptEngineRegistry::Create(progID_);
  } catch (const EScriptEngineNotFound& e) {
    throw Exception("Cannot create an object of " + progID_ + " : " + e.Message());
  }
}

bool TKWComBasedAction::DoCustomExecute(const std::shared_ptr<ICustomActionExecuteContext>& context) {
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
  if (action->GetCanTerminate()) SetCanTerminate(true);
  {
    std::lock_guard guard(outputLock_);
    stdAction_ = action;
    context_ = context;
  }
  struct TRelease {
    TKWComBasedAction& self;
    ~TRelease() {
      std::lock_guard guard(self.outputLock_);
      self.stdAction_.reset();
      self.context_.reset();
    }
  } release{*this};
  return action->Execute(context);
}

bool TKWComBasedAction::RunIteratorObject(const std::shared_ptr<ICustomActionExecuteContext>& context,
                                          const std::shared_ptr<IInterface>& object) {
  auto iterator = std::dynamic_pointer_cast<ICustomIteratorAction>(object);
  if (!iterator) {
    SendMessage(kNoIterator, TStatusTag::Error);
    return false;
  }
  TUserIteratorHooks hooks;
  hooks.InitialiseItems = [&](const std::shared_ptr<IStringsObject>& items) {
    try {
      return iterator->InitialiseIterator(context, items);
    } catch (const std::exception& e) {
      throw Exception("Error occurred in OnInitialiseIterator: " + ExceptionMessage(e));
    }
  };
  hooks.CurrentValue = [&](const std::shared_ptr<IStringsObject>& items, int32_t iteration) {
    try {
      return TVariant(iterator->GetCurrentValue(context, items, iteration));
    } catch (const std::exception& e) {
      throw Exception("Error calling OnGetCurrentValue: " + ExceptionMessage(e));
    }
  };
  hooks.VariableCompulsory = [&] { return iterator->IsVariableCompulsory(context); };
  return RunIterator(*context, hooks);
}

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

void TKWComBasedAction::TerminateAction() {
  TKWBaseUserAction::TerminateAction();
  std::shared_ptr<ICustomAction> action;
  std::shared_ptr<ICustomActionExecuteContext> context;
  {
    std::lock_guard guard(outputLock_);
    action = stdAction_;
    context = context_;
  }
  if (!action || !GetCanTerminate()) return;
  try {
    action->Terminate(context);
  } catch (const std::exception& e) {
    SendMessage("Error terminating action : " + ExceptionMessage(e), TStatusTag::Error);
  }
}

void TKWComBasedAction::ReloadFromActionDef() {
  TKWBaseUserAction::ReloadFromActionDef();
  ReleaseObjects();
}

void TKWComBasedAction::ReleaseObjects() {
  std::lock_guard guard(outputLock_);
  stdAction_.reset();
  execAction_.reset();
  context_.reset();
}

}  // namespace quillon
