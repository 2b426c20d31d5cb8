// Whether an object's class implements an interface, remembered per class and thread: a cast
// that fails walks the class's whole hierarchy, and its answer never changes for a class.
#pragma once

#include <array>
#include <cstddef>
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

}  // namespace quillon
