// Declares a class's properties in one line each: the builder deduces kind and type name from
// the C++ type of a field or accessor, so hundreds of action classes stay short.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "core/base/reflection/class_info.h"
#include "core/base/reflection/enum_info.h"
#include "core/base/reflection/property_info.h"
#include "core/base/reflection/method_builder.h"
#include "core/base/reflection/set.h"
#include "core/base/reflection/reflected_types.h"

namespace quillon {

class TStringList;
class TVariant;

namespace reflection_detail {

// Turns a field pointer, a member function or a callable into getter/setter callables.
template <class C, class T, class B>
auto MakeGetter(T B::*field) requires(!std::is_function_v<T>) {
  return [field](const C& c) -> const T& { return c.*field; };
}
template <class C, class R, class B>
auto MakeGetter(R (B::*method)() const) {
  return [method](const C& c) -> decltype(auto) { return (c.*method)(); };
}
template <class C, class F>
auto MakeGetter(F callable) requires std::is_invocable_v<F, const C&> {
  return [callable](const C& c) -> decltype(auto) { return callable(c); };
}

template <class C, class T, class B>
auto MakeSetter(T B::*field) requires(!std::is_function_v<T>) {
  // Assigned from the caller's value: a copy on the way and a move into the field would cost
  // a reader more than the one copy, at every text of tens of thousands it sets.
  return [field](C& c, const T& value) { c.*field = value; };
}
template <class C, class P, class B>
auto MakeSetter(void (B::*method)(P)) {
  // A setter that takes a reference is handed the caller's value, not a copy made on the way:
  // a reader sets tens of thousands of ID and text properties.
  if constexpr (std::is_reference_v<P>) {
    return [method](C& c, P value) { (c.*method)(std::forward<P>(value)); };
  } else {
    return [method](C& c, std::decay_t<P> value) { (c.*method)(std::move(value)); };
  }
}
template <class C, class F>
auto MakeSetter(F callable) requires(!std::is_member_pointer_v<F>) {
  return callable;
}

struct NoSetter {};

}  // namespace reflection_detail

// Marks of one property while its class is declared.
template <class C>
class TPropertyBuilder {
 public:
  explicit TPropertyBuilder(TPropertyInfo& property) : p_(property) {}

  // The declared default of an ordinal property (not written when equal).
  template <class V>
  TPropertyBuilder& Default(V value) {
    if constexpr (std::is_enum_v<V>) {
      p_.default_ = int64_t(static_cast<int>(value));
    } else if constexpr (reflection_detail::IsSet<V>::value) {
      p_.default_ = int64_t(value.Bits());
    } else {
      p_.default_ = int64_t(value);
    }
    return *this;
  }
  TPropertyBuilder& Stored(bool stored) {
    p_.access_.stored = [stored](const TObject&) { return stored; };
    return *this;
  }
  template <class B>
  TPropertyBuilder& Stored(bool (B::*predicate)() const) {
    p_.access_.stored = [predicate](const TObject& o) { return (static_cast<const C&>(o).*predicate)(); };
    return *this;
  }
  // A type name other than the C++ type's: "TScriptProperty", "TVariableName", "TDateTime".
  TPropertyBuilder& TypeName(std::string name) {
    p_.typeName_ = std::move(name);
    return *this;
  }
  TPropertyBuilder& SerializeIfForced() {
    p_.serializeIfForced_ = true;
    return *this;
  }
  TPropertyBuilder& SerializeEncrypted(std::string key = {}) {
    p_.encryptedKey_ = std::move(key);
    return *this;
  }
  // Public but not published: listed for the property walk, never stored or scripted.
  TPropertyBuilder& Public() {
    p_.published_ = false;
    return *this;
  }
  TPropertyBuilder& Attribute(std::shared_ptr<const TCustomAttribute> attribute) {
    p_.attributes_.push_back(std::move(attribute));
    return *this;
  }

 private:
  TPropertyInfo& p_;
};

template <class C>
class TClassBuilder {
 public:
  // Builds the class's information once; QUILLON_IMPLEMENT_CLASS calls it.
  static const TClassInfo& Build(const char* name, const TClassInfo* parent) {
    static const std::unique_ptr<TClassInfo> info = [&] {
      auto made = std::make_unique<TClassInfo>(name, parent);
      if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>) {
        made->factory_ = [] { return std::shared_ptr<TObject>(std::make_shared<C>()); };
      }
      TClassBuilder builder(*made);
      C::DeclareClass(builder);
      made->Seal();
      return made;
    }();
    return *info;
  }

  void SerializeAs(std::string name) { info_.serializeAs_ = std::move(name); }
  void SerializeAsAlias(std::string name) { info_.serializeAsAliases_.push_back(std::move(name)); }
  void SerializeClassAlias(std::string oldClassName) { info_.serializeClassAlias_ = std::move(oldClassName); }
  void Attribute(std::shared_ptr<const TCustomAttribute> attribute) { info_.attributes_.push_back(std::move(attribute)); }

  // Method("Add", &C::Add): a procedure or function of the instance, public unless marked;
  // a static member function becomes a class procedure or class function.
  template <class M>
  TMethodBuilder<C> Method(std::string name, M method) {
    using Tr = reflection_detail::MethodTraits<C, M>;
    constexpr bool kVoid = std::is_void_v<typename Tr::Result>;
    const TMethodKind kind = Tr::kStatic ? (kVoid ? TMethodKind::mkClassProcedure : TMethodKind::mkClassFunction)
                                         : (kVoid ? TMethodKind::mkProcedure : TMethodKind::mkFunction);
    return AddMethod(std::make_unique<TMethodInfo>(std::move(name), kind, Tr::Params(),
                                                   reflection_detail::ResultOf<typename Tr::Result>(),
                                                   Tr::MakeInvoker(method)));
  }
  // A constructor taking A...; its result is a new shared instance.
  template <class... A>
  TMethodBuilder<C> Constructor(std::string name = "Create") {
    auto invoker = [](TObject*, const std::vector<TVariant>& args) {
      return reflection_detail::CallUnboxed<std::shared_ptr<C>, A...>(
          args, [](auto&... values) { return std::make_shared<C>(values...); }, std::index_sequence_for<A...>{});
    };
    return AddMethod(std::make_unique<TMethodInfo>(std::move(name), TMethodKind::mkConstructor,
                                                   reflection_detail::ParamsOf<A...>(),
                                                   reflection_detail::ResultOf<std::shared_ptr<C>>(), invoker));
  }

  // Property("Name", &C::FName), Property("Name", &C::GetName), Property("Name", &C::GetName,
  // &C::SetName) or with lambdas taking (const C&) and (C&, value).
  template <class Get>
  TPropertyBuilder<C> Property(std::string name, Get get) {
    if constexpr (std::is_member_object_pointer_v<Get>) {
      return Add(std::move(name), reflection_detail::MakeGetter<C>(get), reflection_detail::MakeSetter<C>(get));
    } else {
      return Add(std::move(name), reflection_detail::MakeGetter<C>(get), reflection_detail::NoSetter{});
    }
  }
  template <class Get, class Set>
  TPropertyBuilder<C> Property(std::string name, Get get, Set set) {
    return Add(std::move(name), reflection_detail::MakeGetter<C>(get), reflection_detail::MakeSetter<C>(set));
  }

 private:
  explicit TClassBuilder(TClassInfo& info) : info_(info) {}

  TMethodBuilder<C> AddMethod(std::unique_ptr<TMethodInfo> method) {
    TMethodInfo& ref = *method;
    info_.methods_.push_back(std::move(method));
    return TMethodBuilder<C>(ref);
  }

  template <class Getter, class Setter>
  TPropertyBuilder<C> Add(std::string name, Getter get, Setter set) {
    using namespace reflection_detail;
    using T = std::decay_t<std::invoke_result_t<Getter, const C&>>;
    using Tr = PropTraits<T>;
    constexpr bool kHasSetter = !std::is_same_v<Setter, NoSetter>;
    TPropertyInfo::Access a;
    bool writable = kHasSetter;
    if constexpr (Tr::channel == Channel::kOrd) {
      a.getOrd = [get](const TObject& o) { return Tr::ToOrd(get(static_cast<const C&>(o))); };
      if constexpr (kHasSetter) a.setOrd = [set](TObject& o, int64_t v) { set(static_cast<C&>(o), Tr::FromOrd(v)); };
    } else if constexpr (Tr::channel == Channel::kFloat) {
      a.getFloat = [get](const TObject& o) { return double(get(static_cast<const C&>(o))); };
      if constexpr (kHasSetter) a.setFloat = [set](TObject& o, double v) { set(static_cast<C&>(o), T(v)); };
    } else if constexpr (Tr::channel == Channel::kStr) {
      a.getStr = [get](const TObject& o) { return std::string(get(static_cast<const C&>(o))); };
      if constexpr (kHasSetter) a.setStr = [set](TObject& o, const std::string& v) { set(static_cast<C&>(o), v); };
    } else if constexpr (Tr::channel == Channel::kVariant) {
      a.getVariant = [get](const TObject& o) { return T(get(static_cast<const C&>(o))); };
      if constexpr (kHasSetter) a.setVariant = [set](TObject& o, const TVariant& v) { set(static_cast<C&>(o), v); };
    } else if constexpr (Tr::channel == Channel::kStrings) {
      // The list is changed in place; a property that owns its list counts as writable.
      if constexpr (std::is_pointer_v<T>) {
        a.getStrings = [get](TObject& o) { return get(static_cast<const C&>(o)); };
      } else {
        static_assert(std::is_reference_v<std::invoke_result_t<Getter, const C&>>,
                      "a string-list property must expose the list itself");
        a.getStrings = [get](TObject& o) { return const_cast<TStringList*>(&get(static_cast<const C&>(o))); };
        writable = true;
      }
    }
    auto property = std::make_unique<TPropertyInfo>(std::move(name), Tr::Name(), Tr::kind, Tr::Enum(), std::move(a));
    property->readable_ = Tr::channel != Channel::kNone;
    property->writable_ = writable && Tr::channel != Channel::kNone;
    TPropertyInfo& ref = *property;
    info_.own_.push_back(std::move(property));
    return TPropertyBuilder<C>(ref);
  }

  TClassInfo& info_;
};

}  // namespace quillon
