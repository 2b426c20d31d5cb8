// The handler field behind a published event property, for code that hooks events by the
// property's name (the script host). Event properties carry no value the reflection layer can
// read, so a class that lets its events be hooked declares the field with this attribute:
//   c.Property("OnKeyPress", &TFoo::FOnKeyPress).Attribute(EventSlot(&TFoo::FOnKeyPress, "TKeyPressEvent"));
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

#include "core/base/reflection/attributes.h"
#include "core/base/reflection/class_info.h"

namespace quillon {

class EventSlotAttribute : public TCustomAttribute {
 public:
  using TSlot = std::function<void*(TObject& instance, const std::type_info& handlerType)>;
  EventSlotAttribute(std::string typeName, TSlot slot) : TypeName(std::move(typeName)), slot_(std::move(slot)) {}

  // The handler type's name, which the script host's event wrapper classes are registered by.
  const std::string TypeName;

  // The instance's handler field when it holds handlers of type E; else null.
  template <class E>
  E* Slot(TObject& instance) const {
    return static_cast<E*>(SlotOfType(instance, typeid(E)));
  }
  void* SlotOfType(TObject& instance, const std::type_info& handlerType) const { return slot_(instance, handlerType); }

 private:
  TSlot slot_;
};

template <class C, class E>
std::shared_ptr<const EventSlotAttribute> EventSlot(E C::*field, std::string typeName) {
  return std::make_shared<const EventSlotAttribute>(
      std::move(typeName), [field](TObject& instance, const std::type_info& handlerType) -> void* {
        auto* object = dynamic_cast<C*>(&instance);
        if (!object || handlerType != typeid(E)) return nullptr;
        return &(object->*field);
      });
}

}  // namespace quillon
