/*
 * Runs an action whose work a managed object does. Execute, Validate, Loaded and Updated each
 * enter a frame, create a context bound to this action's store and services, and pass it to a
 * DoCustom method, which gets the instance from GetActionObject and calls its contract interface.
 * The running action, its context and the validation sink are shared with other threads under
 * lock_, which is released before managed code is called. The property store has its own lock and
 * is filled on first request.
 */
#include "core/dotnet/actions/dotnet_backed_action.h"

#include <exception>

#include "core/actions/custom/action_info.h"
#include "core/actions/custom/user_action_description.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/names.h"
#include "core/base/trim.h"
#include "core/contracts/custom_action_contract.h"
#include "core/dotnet/actions/action_mailbox_opener.h"
#include "core/dotnet/actions/property_definition.h"
#include "core/options/options_object.h"
#include "core/process/output_batch.h"
#include "core/serialization/project_object_list.h"
#include "core/variables/filesets/fileset_interfaces.h"
#include "core/variables/propertysets/property_set_service_interfaces.h"
#include "core/dotnet/actions/managed_failure_text.h"
#include "platform/clr/clr_exception.h"
#include "platform/activescript/script_engine_registry.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWDotNetBackedAction) {}

void RegisterDotNetBackedAction() { (void)TKWDotNetBackedAction::StaticClass(); }

namespace {

constexpr const char* kBackedNoStandard = "Action does not implement the IKWCustomAction interface";

}  // namespace

TKWDotNetBackedAction::TKWDotNetBackedAction()
    : mailbox_(CreateClassObject<ICustomActionMailbox>(actionctx_class::kMailbox)),
      opener_(std::make_shared<TKWActionMailboxOpener>()),
      managed_([this] { NotifyUnloadPending(); }) {
  // The handler is set before Open, so a message delivered as soon as the mailbox is open already
  // finds it.
  opener_->SetOnMailReceivedEvent([this](const std::shared_ptr<ICustomActionMessage>& message) { ReceiveMail(message); });
  if (mailbox_) mailbox_->Open(opener_);
  propertyStore_ = CreateClassObject<IPropertyStore>(actionctx_class::kPropertyStore);
  // Holds until a run begins; DoCustomExecute then replaces it with the managed action's own
  // answer.
  SetCanTerminate(true);
}

TKWDotNetBackedAction::~TKWDotNetBackedAction() {
  std::shared_ptr<ICustomActionMailbox> managedMailbox;
  {
    std::lock_guard guard(lock_);
    // Moved out under the lock and detached after it, so the managed call does not run while lock_
    // is held.
    managedMailbox = std::move(managedMailbox_);
  }
  if (managedMailbox && mailbox_) {
    try {
      managedMailbox->Detach(mailbox_);
    } catch (const std::exception&) {
      // A destructor cannot raise: the managed side keeps a mailbox that no longer delivers.
    }
  }
  // Runs in the destructor body, while managed_ and the property store still exist; members are
  // destroyed only after it.
  CleanUp();
  if (mailbox_) mailbox_->Close();
}

// ---- Property store.

std::shared_ptr<IPropertyStore> TKWDotNetBackedAction::GetPropertyStore() {
  std::lock_guard guard(storeLock_);
  // The store is filled once, and later callers get the same object. storeLock_ is held meanwhile
  // and is not recursive, so DefinePropertyStore must not call GetPropertyStore.
  if (!storeDefined_ && propertyStore_) {
    storeDefined_ = true;
    DefinePropertyStore(*propertyStore_);
  }
  return propertyStore_;
}

// Turns the class's reflected properties into store entries. A property without a
// PropertyDefinition attribute is skipped, so managed code does not find it in the store. A store
// that offers no builder interface is left as it is.
void TKWDotNetBackedAction::DefinePropertyStore(IPropertyStore& store) {
  auto* builder = dynamic_cast<IPropertyStoreBuilder*>(&store);
  if (!builder) return;
  builder->RemoveAll();
  for (const TPropertyInfo* info : ClassType().Properties()) {
    for (const auto& attribute : info->Attributes()) {
      const auto* definition = dynamic_cast<const PropertyDefinition*>(attribute.get());
      if (!definition) continue;
      auto property = builder->AddProperty(info->Name(), UserPropTypeToConst(definition->PropertyType),
                                           TVariant(definition->DefaultValue));
      TPropertyAttributes attributes;
      attributes.Hidden = definition->IsHidden;
      attributes.ReadOnly = definition->IsDesignTimeReadOnly;
      attributes.Category = definition->Category;
      attributes.Description = definition->Description;
      attributes.Alias = definition->Alias;
      attributes.StringSubType = definition->StringPropertySubType;
      attributes.FileFilter = definition->FileFilter;
      property->SetAttributes(attributes);
    }
  }
}

// ---- Contexts and the instance.

std::shared_ptr<IInterface> TKWDotNetBackedAction::NewBoundContext(std::string_view classId) {
  auto object = TScriptEngineRegistry::Create(classId);
  if (auto* builder = dynamic_cast<ICustomActionContextBuilder*>(object.get())) {
    auto store = GetPropertyStore();
    // The information holds the action weakly: managed code may keep it longer than the action.
    std::shared_ptr<TKWAction> self(Self(), this);
    auto info = std::make_shared<TKWActionInfo>(self, store);
    builder->Bind(info, store, GetPropertySetService(), GetProjectObjectService(), GetFileSetService());
  }
  return object;
}

TVariant TKWDotNetBackedAction::GetActionObject() {
  try {
    return managed_.Get(GetBackingAssemblyName(), GetBackingClassName(), [this](const std::string& assembly) {
      SendMessage("Failed to load Assembly " + assembly, TStatusTag::Error);
    });
  } catch (const ECLRException& e) {
    // Runtime failures get a type of their own here, which lets DesignTimeCall tell a failed load
    // from other errors.
    throw EBackingAssemblyLoadException(e.Message());
  }
}

// ---- Run and validation.

bool TKWDotNetBackedAction::Execute() {
  return ExecuteFrame(*this, [&] {
    bool answer = false;
    // The callback returns nothing, so its result travels through answer, which stays false unless
    // DoCustomExecute sets it.
    WithContext<ICustomActionExecuteContext>(
        actionctx_class::kExecuteContext,
        [&](const std::shared_ptr<ICustomActionExecuteContext>& context) { answer = DoCustomExecute(context); });
    return answer;
  });
}

bool TKWDotNetBackedAction::DoCustomExecute(const std::shared_ptr<ICustomActionExecuteContext>& context) {
  // Stands outside the try below, so a load failure leaves this method as an exception instead of
  // being logged as an execution error.
  const TVariant instance = GetActionObject();
  if (TManagedInstance::IsNone(instance)) return false;
  // Clears the shared pointers on every way out, exceptions included. A TerminateAction that comes
  // after the run then finds no action and sets the event instead.
  struct TRelease {
    TKWDotNetBackedAction& self;
    ~TRelease() {
      std::lock_guard guard(self.lock_);
      self.action_.reset();
      self.context_.reset();
    }
  } release{*this};
  try {
    auto action = TManagedInstance::As<ICustomAction>(instance);
    if (!action) throw Exception(kBackedNoStandard);
    {
      // Published before Execute starts so that another thread can terminate the run. The lock
      // ends with this block; held any longer, it would block TerminateAction until the run was
      // over.
      std::lock_guard guard(lock_);
      action_ = action;
      context_ = context;
    }
    SetCanTerminate(action->GetCanTerminate());
    // Failures raised by the managed code become a message and a false result; they do not leave
    // this method.
    return action->Execute(context);
  } catch (const ECLRException& e) {
    LogManagedFailure(*this, e);
  } catch (const std::exception& e) {
    SendMessage("Error executing Action : " + ExceptionMessage(e), TStatusTag::Error);
  }
  return false;
}

bool TKWDotNetBackedAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  {
    std::lock_guard guard(lock_);
    validationError_ = error;
  }
  // The error sink is valid only for the length of this call. Resetting it in a destructor also
  // covers exceptions, after which late messages are dropped.
  struct TClear {
    TKWDotNetBackedAction& self;
    ~TClear() {
      std::lock_guard guard(self.lock_);
      self.validationError_.reset();
    }
  } clear{*this};
  // lock_ is free again here, as it must be: AddValidationErrorMessage takes the same
  // non-recursive mutex while managed code validates.
  return ValidateFrame(error, [&] {
    bool answer = false;
    WithContext<ICustomActionValidateContext>(
        actionctx_class::kValidateContext,
        [&](const std::shared_ptr<ICustomActionValidateContext>& context) { answer = DoCustomValidate(context); });
    return answer;
  });
}

bool TKWDotNetBackedAction::DoCustomValidate(const std::shared_ptr<ICustomActionValidateContext>& context) {
  const TVariant instance = GetActionObject();
  if (TManagedInstance::IsNone(instance)) {
    // A missing instance is reported as a validation error naming the class, where DoCustomExecute
    // just returns false.
    if (context) context->AddValidationError("Unable to create an instance of ", GetBackingClassName());
    return false;
  }
  auto action = TManagedInstance::As<ICustomAction>(instance);
  if (!action) throw Exception(kBackedNoStandard);
  return action->Validate(context);
}

void TKWDotNetBackedAction::AddValidationErrorMessage(const std::string& caption, const std::string& message) {
  std::lock_guard guard(lock_);
  if (validationError_) validationError_->AddError(caption, message, nullptr);
}

void TKWDotNetBackedAction::AddOptionsValidationError(const std::string& message,
                                                      const std::shared_ptr<IInterface>& optionsObject) {
  std::lock_guard guard(lock_);
  auto options = std::dynamic_pointer_cast<IKWOptionsObject>(optionsObject);
  if (!validationError_ || !options) return;
  std::string caption = options->GetOptionsName();
  // The check ignores case: "Build OPTIONS" stays as it is, while "Compiler" becomes "Compiler
  // Options".
  if (LowerAscii(caption).find("options") == std::string::npos) caption = TrimControlAndBlanks(caption) + " Options";
  validationError_->AddError(caption, message, optionsObject);
}

// ---- Editor.

void TKWDotNetBackedAction::Loaded() {
  TKWAction::Loaded();
  LoadedFrame([&] {
    WithContext<ICustomActionDesignTimeContext>(
        actionctx_class::kDesignTimeContext,
        [&](const std::shared_ptr<ICustomActionDesignTimeContext>& context) { DoCustomLoaded(context); });
  });
}

void TKWDotNetBackedAction::Updated() {
  TKWAction::Updated();
  PropertiesChangedFrame([&] {
    WithContext<ICustomActionDesignTimeContext>(
        actionctx_class::kDesignTimeContext,
        [&](const std::shared_ptr<ICustomActionDesignTimeContext>& context) { DoCustomPropertiesChanged(context); });
  });
}

void TKWDotNetBackedAction::DoCustomLoaded(const std::shared_ptr<ICustomActionDesignTimeContext>& context) {
  DesignTimeCall(true, context);
}

void TKWDotNetBackedAction::DoCustomPropertiesChanged(const std::shared_ptr<ICustomActionDesignTimeContext>& context) {
  DesignTimeCall(false, context);
}

void TKWDotNetBackedAction::DesignTimeCall(bool loaded, const std::shared_ptr<ICustomActionDesignTimeContext>& context) {
  TVariant instance;
  try {
    instance = GetActionObject();
  } catch (const EBackingAssemblyLoadException&) {
    // Only loading passes the failure on; for a property change the notification is simply
    // dropped.
    if (loaded) throw;
    return;
  }
  // The design-time interface is optional: an instance without it gets no call and raises no
  // error.
  if (auto designTime = TManagedInstance::As<ICustomActionDesignTime>(instance)) {
    CallDesignTimeEvent(*designTime, loaded, context);
  }
}

std::string TKWDotNetBackedAction::GetFormattedDescription() {
  // An empty format and the bare placeholder both mean the plain action name, so the property
  // store is not needed for them.
  if (descriptionFormat_.empty() || descriptionFormat_ == "{Action Name}") return InternalGetActionName();
  return FormatUserActionDescription(descriptionFormat_, InternalGetActionName(), *GetPropertyStore());
}

void TKWDotNetBackedAction::RenameVariableReference(const TStringList&) { throw Exception("Not implemented"); }

// ---- Termination, time-outs and output.

void TKWDotNetBackedAction::TerminateAction() {
  TKWAction::TerminateAction();
  std::shared_ptr<ICustomAction> action;
  std::shared_ptr<ICustomActionExecuteContext> context;
  {
    std::lock_guard guard(lock_);
    // Copies keep the action and context alive if the run ends meanwhile. Terminate is called
    // without the lock, since DoCustomExecute needs it to clear these fields.
    action = action_;
    context = context_;
  }
  if (!GetCanTerminate()) return;
  if (action) {
    try {
      action->Terminate(context);
    } catch (const std::exception& e) {
      SendMessage("Error terminating action : " + ExceptionMessage(e), TStatusTag::Error);
    }
  } else {
    // With no managed action running, the event is the only stop signal given here.
    TerminateEvent().SetEvent();
  }
}

void TKWDotNetBackedAction::SetTimeoutOptions(IProcess& process) {
  if (!GetCanTimeout() || !enableTimeout_ || timeoutLength_ <= 0) return;
  // Minutes become milliseconds: the default length of 2 gives 120000. A length of zero or less
  // has already returned above and sets no time-out.
  process.SetTimeout(static_cast<uint32_t>(timeoutLength_) * 60000u);
  process.SetTerminateOnTimeout(terminateOnTimeout_);
}

// No program runs here, so the lines are only collected.
void TKWDotNetBackedAction::OnStdOutData(IProcess&, const std::string& text) {
  std::lock_guard guard(lock_);
  ForEachOutputLine(text, [&](const std::string& line) { output_.Add(line); });
}

// Error output joins the same list as standard output, in order of arrival.
void TKWDotNetBackedAction::OnStdErrData(IProcess& process, const std::string& text) { OnStdOutData(process, text); }

// ---- Unload and clean-up.

void TKWDotNetBackedAction::CleanUp() {
  // Asks for the held instance rather than calling GetActionObject, which would request one by
  // assembly and class name. Without the clean-up interface there is nothing to do.
  auto cleanUp = TManagedInstance::As<ICustomActionDesignTimeCleanup>(managed_.Held());
  if (!cleanUp) return;
  try {
    WithContext<ICustomActionDesignTimeContext>(
        actionctx_class::kDesignTimeContext,
        [&](const std::shared_ptr<ICustomActionDesignTimeContext>& context) { cleanUp->OnCleanUp(context); });
  } catch (const std::exception& e) {
    // The domain goes (or the action) regardless; other listeners must still be told.
    SendMessage("Error cleaning up action : " + ExceptionMessage(e), TStatusTag::Error);
  }
}

void TKWDotNetBackedAction::NotifyUnloadPending() {
  // Comes before the lock because it calls managed code and may send a message. Only then is the
  // reference to the running action dropped.
  CleanUp();
  std::lock_guard guard(lock_);
  action_.reset();
}

}  // namespace quillon
