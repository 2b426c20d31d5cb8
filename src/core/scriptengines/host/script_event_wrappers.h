// Component events routed to script procedures: one wrapper class per event type passes the
// event's arguments to the procedure in their order, writes back what the procedure changed,
// and may call the handler it replaced. A registry finds the class by the event's type name.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "core/base/variant.h"

namespace quillon {

class IInterface;
class TObject;
class TPropertyInfo;
class TQuillonActiveScriptingEngine;

// The event types, sender first.
using TNotifyEvent = std::function<void(const std::shared_ptr<IInterface>& sender)>;
using TKeyPressEvent = std::function<void(const std::shared_ptr<IInterface>& sender, char& key)>;
using TKeyEvent = std::function<void(const std::shared_ptr<IInterface>& sender, uint16_t& key, uint16_t shift)>;
using TStateChangeEvent =
    std::function<void(const std::shared_ptr<IInterface>& sender, int32_t index, int32_t newState)>;
using TStateChangingEvent = std::function<void(const std::shared_ptr<IInterface>& sender, int32_t index,
                                               int32_t newState, bool& allowChange)>;
using TMouseEvent = std::function<void(const std::shared_ptr<IInterface>& sender, int32_t button, uint16_t shift,
                                       int32_t x, int32_t y)>;
using TMouseMoveEvent =
    std::function<void(const std::shared_ptr<IInterface>& sender, uint16_t shift, int32_t x, int32_t y)>;
using TMouseActivateEvent =
    std::function<void(const std::shared_ptr<IInterface>& sender, int32_t button, uint16_t shift, int32_t x,
                       int32_t y, int32_t hitTest, uint8_t& mouseActivate)>;

class TEventWrapper {
 public:
  // scripter may be none (then nothing is called); it outlives the wrapper.
  TEventWrapper(TQuillonActiveScriptingEngine* scripter, std::shared_ptr<IInterface> instance,
                std::string eventName, std::string scriptMethodName, bool callExisting);
  virtual ~TEventWrapper() = default;

  const std::string& EventName() const { return FEventName; }
  const std::shared_ptr<IInterface>& Instance() const { return FInstance; }
  // Opens the control when needed and calls the procedure; args in source order. False
  // without a control.
  bool DispatchMethod(const std::vector<TVariant>& args, TVariant& result);
  // Over the component's published event property: installs the wrapper's handler and saves
  // the one there, or puts the saved one back. Hook answers false, changing nothing, when the
  // property gives no handler field of this wrapper's type.
  virtual bool HookProperty(const TPropertyInfo& event) = 0;
  virtual void UnHookProperty(const TPropertyInfo& event) = 0;

 protected:
  // The sender as scripts see it: the component's script object.
  TVariant Sender() const;
  // The handler field of type E behind the instance's event property, or null.
  template <class E>
  E* EventField(const TPropertyInfo& event) const {
    return static_cast<E*>(EventFieldOfType(event, typeid(E)));
  }
  void* EventFieldOfType(const TPropertyInfo& event, const std::type_info& type) const;
  bool CallExisting() const { return FCallExisting; }

 private:
  TQuillonActiveScriptingEngine* FScripter;
  std::shared_ptr<IInterface> FInstance;
  std::string FEventName;
  std::string FScriptMethodName;
  bool FCallExisting;
};

// One wrapper class: Hook saves the slot's handler and installs the wrapper's; UnHook puts the
// saved one back. TheEvent is what the component calls.
template <class TEvent>
class TTypedEventWrapper : public TEventWrapper {
 public:
  using TEventWrapper::TEventWrapper;
  void Hook(TEvent& slot) {
    FEvent = slot;
    slot = Handler();
  }
  void UnHook(TEvent& slot) { slot = FEvent; }
  virtual TEvent Handler() = 0;
  bool HookProperty(const TPropertyInfo& event) override {
    TEvent* slot = EventField<TEvent>(event);
    if (!slot) return false;
    Hook(*slot);
    return true;
  }
  void UnHookProperty(const TPropertyInfo& event) override {
    if (TEvent* slot = EventField<TEvent>(event)) UnHook(*slot);
  }

 protected:
  TEvent FEvent;
};

class TNotifyEventWrapper final : public TTypedEventWrapper<TNotifyEvent> {
 public:
  using TTypedEventWrapper::TTypedEventWrapper;
  TNotifyEvent Handler() override;
  void TheEvent(const std::shared_ptr<IInterface>& sender);
};

class TKeyPressEventWrapper final : public TTypedEventWrapper<TKeyPressEvent> {
 public:
  using TTypedEventWrapper::TTypedEventWrapper;
  TKeyPressEvent Handler() override;
  void TheEvent(const std::shared_ptr<IInterface>& sender, char& key);
};

class TKeyEventWrapper final : public TTypedEventWrapper<TKeyEvent> {
 public:
  using TTypedEventWrapper::TTypedEventWrapper;
  TKeyEvent Handler() override;
  void TheEvent(const std::shared_ptr<IInterface>& sender, uint16_t& key, uint16_t shift);
};

class TStateChangeEventWrapper final : public TTypedEventWrapper<TStateChangeEvent> {
 public:
  using TTypedEventWrapper::TTypedEventWrapper;
  TStateChangeEvent Handler() override;
  void TheEvent(const std::shared_ptr<IInterface>& sender, int32_t index, int32_t newState);
};

class TStateChangingEventWrapper final : public TTypedEventWrapper<TStateChangingEvent> {
 public:
  using TTypedEventWrapper::TTypedEventWrapper;
  TStateChangingEvent Handler() override;
  void TheEvent(const std::shared_ptr<IInterface>& sender, int32_t index, int32_t newState, bool& allowChange);
};

class TMouseEventWrapper final : public TTypedEventWrapper<TMouseEvent> {
 public:
  using TTypedEventWrapper::TTypedEventWrapper;
  TMouseEvent Handler() override;
  void TheEvent(const std::shared_ptr<IInterface>& sender, int32_t button, uint16_t shift, int32_t x, int32_t y);
};

class TMouseMoveEventWrapper final : public TTypedEventWrapper<TMouseMoveEvent> {
 public:
  using TTypedEventWrapper::TTypedEventWrapper;
  TMouseMoveEvent Handler() override;
  void TheEvent(const std::shared_ptr<IInterface>& sender, uint16_t shift, int32_t x, int32_t y);
};

class TMouseActivateEventWrapper final : public TTypedEventWrapper<TMouseActivateEvent> {
 public:
  using TTypedEventWrapper::TTypedEventWrapper;
  TMouseActivateEvent Handler() override;
  void TheEvent(const std::shared_ptr<IInterface>& sender, int32_t button, uint16_t shift, int32_t x, int32_t y,
                int32_t hitTest, uint8_t& mouseActivate);
};

// Makes a wrapper of one class for a component's event.
using TEventWrapperClass = std::function<std::unique_ptr<TEventWrapper>(
    TQuillonActiveScriptingEngine* scripter, std::shared_ptr<IInterface> instance, std::string eventName,
    std::string scriptMethodName, bool callExisting)>;

class ScriptEventWrapper {
 public:
  ScriptEventWrapper() = delete;
  // A type registered again gets the new class.
  static void RegisterWrapperClass(const std::string& eventType, TEventWrapperClass wrapperClass);
  // Raises "No Wrapper class registered for : " + the type's name.
  static TEventWrapperClass GetWrapperClass(std::string_view eventType);
};

// The eight classes above under their event type names ("TNotifyEvent", ...).
void RegisterEventWrappers();

}  // namespace quillon
