// The handler field behind a published event property, for code that hooks events by the
// property's name (the script host). Event properties carry no value the reflection layer can
// read, so a class that lets its events be hooked declares the field with this attribute, and
// the handler type's name as the property's type name:
//   c.Property("OnKeyPress", &TFoo::FOnKeyPress).TypeName("TKeyPressEvent")
//       .Attribute(EventSlot(&TFoo::FOnKeyPress));
#pragma once

#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>

#include "core/base/reflection/attributes.h"
#include "core/base/reflection/class_info.h"

namespace quillon {

class EventSlotAttribute : public TCustomAttribute {
 public:
  using TSlot = std::function<void*(TObject& instance, const std::type_info& handlerType)>;
  explicit EventSlotAttribute(TSlot slot) : slot_(std::move(slot)) {}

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
std::shared_ptr<const EventSlotAttribute> EventSlot(E C::*field) {
  return std::make_shared<const EventSlotAttribute>(
      [field](TObject& instance, const std::type_info& handlerType) -> void* {
        auto* object = dynamic_cast<C*>(&instance);
        if (!object || handlerType != typeid(E)) return nullptr;
        return &(object->*field);
      });
}

}  // namespace quillon
