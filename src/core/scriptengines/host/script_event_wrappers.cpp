/*
 * Routes a component's event to a script procedure through a wrapper whose handler sits in the
 * component's event slot. Hooking finds the slot with EventFieldOfType, saves the handler there
 * and installs the one from Handler, which forwards to TheEvent. TheEvent turns the arguments into
 * variants, calls the procedure by name through DispatchMethod, copies by-reference values back
 * and, if asked to, calls the saved handler last. Wrappers come from factories in one locked table
 * keyed by event type name, which RegisterEventWrappers must fill before GetWrapperClass can find
 * these types.
 */
#include "core/scriptengines/host/script_event_wrappers.h"

#include <map>
#include <mutex>
#include <utility>

#include "core/base/exception.h"
#include "core/base/reflection/event_slot.h"
#include "core/base/reflection/property_info.h"
#include "core/scriptengines/host/active_scripting_control.h"
#include "core/scripting/dispatch_wrapper_registry.h"

namespace quillon {
namespace {

struct Registry {
  std::mutex lock;
  // The transparent comparison lets GetWrapperClass search with a string_view without building a
  // string.
  std::map<std::string, TEventWrapperClass, std::less<>> classes;
};

Registry& TheRegistry() {
  // Made on first use, so a registration that runs during static initialisation finds the table
  // ready.
  static Registry registry;
  return registry;
}

template <class TWrapper>
TEventWrapperClass ClassOf() {
  // Erases the wrapper's type: the table holds one kind of function, and the class to build is
  // fixed by the template argument.
  return [](TQuillonActiveScriptingEngine* scripter, std::shared_ptr<IInterface> instance, std::string eventName,
            std::string scriptMethodName, bool callExisting) -> std::unique_ptr<TEventWrapper> {
    return std::make_unique<TWrapper>(scripter, std::move(instance), std::move(eventName),
                                      std::move(scriptMethodName), callExisting);
  };
}

// A by-reference argument over a new cell holding value.
TVariant RefTo(std::shared_ptr<TVariant>& cell, TVariant value) {
  // The caller keeps the cell and the argument refers to the same one, so what the procedure
  // assigns can be read from the cell after the call.
  cell = std::make_shared<TVariant>(std::move(value));
  return TVariant::ByRef(cell);
}

}  // namespace

TEventWrapper::TEventWrapper(TQuillonActiveScriptingEngine* scripter, std::shared_ptr<IInterface> instance,
                             std::string eventName, std::string scriptMethodName, bool callExisting)
    : FScripter(scripter),
      FInstance(std::move(instance)),
      FEventName(std::move(eventName)),
      FScriptMethodName(std::move(scriptMethodName)),
      FCallExisting(callExisting) {}

// Reverses the arguments for the control: sender, index, newState are handed over as newState,
// index, sender. Without a control nothing runs and by-reference cells keep the values they
// started with, so the write-back in TheEvent leaves the event's arguments as they were.
bool TEventWrapper::DispatchMethod(const std::vector<TVariant>& args, TVariant& result) {
  if (!FScripter) return false;
  // The control takes its arguments last first.
  FScripter->DispatchMethod(FScriptMethodName, std::vector<TVariant>(args.rbegin(), args.rend()), result);
  return true;
}

// Needs an instance that is a TObject and a property that carries an EventSlotAttribute; otherwise
// the answer is null and HookProperty reports false. The type is passed along because EventField
// casts the untyped pointer straight to that handler type.
void* TEventWrapper::EventFieldOfType(const TPropertyInfo& event, const std::type_info& type) const {
  auto* native = dynamic_cast<TObject*>(FInstance.get());
  const auto* slot = FindAttribute<EventSlotAttribute>(event.Attributes());
  if (!native || !slot) return nullptr;
  return slot->SlotOfType(*native, type);
}

// Built from the instance the wrapper was made for, not from the sender the event brings; the
// saved handler still receives the event's own sender.
TVariant TEventWrapper::Sender() const {
  return TVariant::FromDispatch(TDispatchWrapperRegistry::GetDispatchWrapper(FInstance));
}

TNotifyEvent TNotifyEventWrapper::Handler() {
  // The closure holds a bare pointer to the wrapper, so the wrapper must stay alive while its
  // handler is in the slot. The other Handler methods do the same.
  return [this](const std::shared_ptr<IInterface>& sender) { TheEvent(sender); };
}

void TNotifyEventWrapper::TheEvent(const std::shared_ptr<IInterface>& sender) {
  TVariant result;
  DispatchMethod({Sender()}, result);
  // The slot may have been empty when it was hooked, and calling an empty std::function throws,
  // hence the test of FEvent.
  if (CallExisting() && FEvent) FEvent(sender);
}

TKeyPressEvent TKeyPressEventWrapper::Handler() {
  return [this](const std::shared_ptr<IInterface>& sender, char& key) { TheEvent(sender, key); };
}

void TKeyPressEventWrapper::TheEvent(const std::shared_ptr<IInterface>& sender, char& key) {
  std::shared_ptr<TVariant> keyCell;
  TVariant result;
  // The key travels as a one-character string that the procedure may replace.
  DispatchMethod({Sender(), RefTo(keyCell, TVariant(std::string(1, key)))}, result);
  const std::string text = keyCell->Deref().ToString();
  // Only the first character counts: "AB" gives 'A', and an empty string gives the zero character.
  key = text.empty() ? '\0' : text[0];
  // Runs after the write-back, so the saved handler sees the key as the script left it and may
  // change it again.
  if (CallExisting() && FEvent) FEvent(sender, key);
}

TKeyEvent TKeyEventWrapper::Handler() {
  return [this](const std::shared_ptr<IInterface>& sender, uint16_t& key, uint16_t shift) {
    TheEvent(sender, key, shift);
  };
}

void TKeyEventWrapper::TheEvent(const std::shared_ptr<IInterface>& sender, uint16_t& key, uint16_t shift) {
  std::shared_ptr<TVariant> keyCell;
  TVariant result;
  // Only the key is passed by reference; what the procedure does to its shift argument does not
  // come back.
  DispatchMethod({Sender(), RefTo(keyCell, TVariant::FromWord(key)), TVariant::FromWord(shift)}, result);
  // Keeps the low 16 bits of the script's number: 65601 becomes 65.
  key = static_cast<uint16_t>(keyCell->Deref().ToInteger());
  if (CallExisting() && FEvent) FEvent(sender, key, shift);
}

TStateChangeEvent TStateChangeEventWrapper::Handler() {
  return [this](const std::shared_ptr<IInterface>& sender, int32_t index, int32_t newState) {
    TheEvent(sender, index, newState);
  };
}

void TStateChangeEventWrapper::TheEvent(const std::shared_ptr<IInterface>& sender, int32_t index, int32_t newState) {
  TVariant result;
  // Both numbers go by value, as this event reports a change and takes no answer.
  DispatchMethod({Sender(), TVariant(index), TVariant(newState)}, result);
  if (CallExisting() && FEvent) FEvent(sender, index, newState);
}

TStateChangingEvent TStateChangingEventWrapper::Handler() {
  return [this](const std::shared_ptr<IInterface>& sender, int32_t index, int32_t newState, bool& allowChange) {
    TheEvent(sender, index, newState, allowChange);
  };
}

void TStateChangingEventWrapper::TheEvent(const std::shared_ptr<IInterface>& sender, int32_t index,
                                          int32_t newState, bool& allowChange) {
  std::shared_ptr<TVariant> allowCell;
  TVariant result;
  // The cell starts with the caller's allowChange, so a procedure that never assigns it leaves the
  // decision as it was.
  DispatchMethod({Sender(), TVariant(index), TVariant(newState), RefTo(allowCell, TVariant(allowChange))}, result);
  allowChange = allowCell->Deref().ToBoolean();
  // The saved handler gets allowChange by reference after the script, so its decision is the final
  // one.
  if (CallExisting() && FEvent) FEvent(sender, index, newState, allowChange);
}

TMouseEvent TMouseEventWrapper::Handler() {
  return [this](const std::shared_ptr<IInterface>& sender, int32_t button, uint16_t shift, int32_t x, int32_t y) {
    TheEvent(sender, button, shift, x, y);
  };
}

void TMouseEventWrapper::TheEvent(const std::shared_ptr<IInterface>& sender, int32_t button, uint16_t shift,
                                  int32_t x, int32_t y) {
  TVariant result;
  // The shift state is sent as a word and the rest as 32-bit integers, in the order of the event's
  // own parameters; nothing is read back.
  DispatchMethod({Sender(), TVariant(button), TVariant::FromWord(shift), TVariant(x), TVariant(y)}, result);
  if (CallExisting() && FEvent) FEvent(sender, button, shift, x, y);
}

TMouseMoveEvent TMouseMoveEventWrapper::Handler() {
  return [this](const std::shared_ptr<IInterface>& sender, uint16_t shift, int32_t x, int32_t y) {
    TheEvent(sender, shift, x, y);
  };
}

void TMouseMoveEventWrapper::TheEvent(const std::shared_ptr<IInterface>& sender, uint16_t shift, int32_t x,
                                      int32_t y) {
  TVariant result;
  // Differs from the mouse button event in having no button argument, so a script procedure for
  // one does not fit the other's argument list.
  DispatchMethod({Sender(), TVariant::FromWord(shift), TVariant(x), TVariant(y)}, result);
  if (CallExisting() && FEvent) FEvent(sender, shift, x, y);
}

TMouseActivateEvent TMouseActivateEventWrapper::Handler() {
  return [this](const std::shared_ptr<IInterface>& sender, int32_t button, uint16_t shift, int32_t x, int32_t y,
                int32_t hitTest, uint8_t& mouseActivate) {
    TheEvent(sender, button, shift, x, y, hitTest, mouseActivate);
  };
}

void TMouseActivateEventWrapper::TheEvent(const std::shared_ptr<IInterface>& sender, int32_t button, uint16_t shift,
                                          int32_t x, int32_t y, int32_t hitTest, uint8_t& mouseActivate) {
  std::shared_ptr<TVariant> activateCell;
  TVariant result;
  // The last argument alone is by reference, seeded with the component's current answer.
  DispatchMethod({Sender(), TVariant(button), TVariant::FromWord(shift), TVariant(x), TVariant(y), TVariant(hitTest),
                  RefTo(activateCell, TVariant::FromByte(mouseActivate))},
                 result);
  // Keeps the low 8 bits of the script's number: 257 becomes 1.
  mouseActivate = static_cast<uint8_t>(activateCell->Deref().ToInteger());
  if (CallExisting() && FEvent) FEvent(sender, button, shift, x, y, hitTest, mouseActivate);
}

void ScriptEventWrapper::RegisterWrapperClass(const std::string& eventType, TEventWrapperClass wrapperClass) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  // Assignment replaces an earlier factory for the type; wrappers already made from the old one
  // are unaffected.
  registry.classes[eventType] = std::move(wrapperClass);
}

TEventWrapperClass ScriptEventWrapper::GetWrapperClass(std::string_view eventType) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  // The match is exact, letter case included, so "tnotifyevent" is not found and raises.
  auto found = registry.classes.find(eventType);
  if (found == registry.classes.end()) throw Exception("No Wrapper class registered for : " + std::string(eventType));
  // Returned as a copy, so the caller builds its wrapper without the lock and a later registration
  // cannot change the factory it holds.
  return found->second;
}

// Running this again puts the same classes back, also over a class registered in between under one
// of these names. A new event type needs its wrapper class and a line here.
void RegisterEventWrappers() {
  ScriptEventWrapper::RegisterWrapperClass("TNotifyEvent", ClassOf<TNotifyEventWrapper>());
  ScriptEventWrapper::RegisterWrapperClass("TKeyPressEvent", ClassOf<TKeyPressEventWrapper>());
  ScriptEventWrapper::RegisterWrapperClass("TKeyEvent", ClassOf<TKeyEventWrapper>());
  ScriptEventWrapper::RegisterWrapperClass("TStateChangeEvent", ClassOf<TStateChangeEventWrapper>());
  ScriptEventWrapper::RegisterWrapperClass("TStateChangingEvent", ClassOf<TStateChangingEventWrapper>());
  ScriptEventWrapper::RegisterWrapperClass("TMouseEvent", ClassOf<TMouseEventWrapper>());
  ScriptEventWrapper::RegisterWrapperClass("TMouseMoveEvent", ClassOf<TMouseMoveEventWrapper>());
  ScriptEventWrapper::RegisterWrapperClass("TMouseActivateEvent", ClassOf<TMouseActivateEventWrapper>());
}

}  // namespace quillon
