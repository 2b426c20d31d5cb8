// The root of every interface in the engine, and the interface query that spans shared libraries.
// Interfaces are abstract classes with a virtual destructor and a textual identity (IID).
#pragma once

#include <memory>
#include <string_view>

namespace quillon {

// Base of every interface. Each derived interface inherits it virtually and declares its IID:
//   class IFoo : public virtual IInterface {
//    public:
//     static constexpr std::string_view IID = "{...}";
//   };
// The IID keys it in registries so that identities hold across shared libraries. Virtual
// inheritance keeps one IInterface in an object that implements several interfaces, so its
// shared_ptr converts to shared_ptr<IInterface>; query down with Supports, never static_cast.
class IInterface {
 public:
  static constexpr std::string_view IID = "{00000000-0000-0000-C000-000000000046}";
  virtual ~IInterface() = default;
};

// Asks an object for an interface. Answers empty when the object is empty or does not
// implement it. Works across dlopen'ed modules because type identity is compared by name.
template <class T, class U>
std::shared_ptr<T> Supports(const std::shared_ptr<U>& object) {
  return std::dynamic_pointer_cast<T>(object);
}

template <class T, class U>
bool Supports(const std::shared_ptr<U>& object, std::shared_ptr<T>& result) {
  result = std::dynamic_pointer_cast<T>(object);
  return result != nullptr;
}

template <class T, class U>
T* Supports(U* object) {
  return dynamic_cast<T*>(object);
}

}  // namespace quillon
