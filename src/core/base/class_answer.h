// Whether an object's class implements an interface, and the object as that interface,
// remembered per class and thread: a cross-cast walks the class's whole hierarchy each time
// (comparing type names across libraries), and its answer never changes for a class.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>

namespace quillon {

template <class Interface, class Object>
bool ClassImplements(const Object& object) {
  struct Answer {
    const std::type_info* type = nullptr;
    bool implements = false;
  };
  // A run steps through a handful of action classes over and over.
  thread_local std::array<Answer, 8> answers{};
  thread_local std::size_t nextSlot = 0;
  const std::type_info* type = &typeid(object);
  for (const Answer& answer : answers) {
    if (answer.type == type) return answer.implements;
  }
  const bool implements = dynamic_cast<const Interface*>(&object) != nullptr;
  answers[nextSlot] = {type, implements};
  nextSlot = (nextSlot + 1) % answers.size();
  return implements;
}

// The object as Interface, or null when its class does not implement it. For a class, the
// interface sits at a fixed distance from the Object part of the whole object, which is what is
// remembered (Object must be an unambiguous, polymorphic base of every class it is used with).
template <class Interface, class Object>
Interface* ClassCast(Object* object) {
  if (!object) return nullptr;
  struct Way {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
    bool implements = false;
  };
  thread_local std::array<Way, 8> ways{};
  thread_local std::size_t nextSlot = 0;
  const std::type_info* type = &typeid(*object);
  const auto from = reinterpret_cast<std::uintptr_t>(object);
  for (const Way& way : ways) {
    if (way.type == type) {
      return way.implements ? reinterpret_cast<Interface*>(from + way.offset) : nullptr;
    }
  }
  Interface* cast = dynamic_cast<Interface*>(object);
  ways[nextSlot] = {type, cast ? static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(cast) - from) : 0,
                    cast != nullptr};
  nextSlot = (nextSlot + 1) % ways.size();
  return cast;
}

// The same for a counted reference: what std::dynamic_pointer_cast<Interface> gives.
template <class Interface, class Object>
std::shared_ptr<Interface> ClassCast(const std::shared_ptr<Object>& object) {
  Interface* cast = ClassCast<Interface>(object.get());
  return cast ? std::shared_ptr<Interface>(object, cast) : nullptr;
}

}  // namespace quillon
