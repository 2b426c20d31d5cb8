// Declares a class's methods in one line each: the builder deduces kind, parameters, result
// type and an invoker from the member pointer; names and marks are added by chaining.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/base/exception.h"
#include "core/base/interface.h"
#include "core/base/reflection/method_info.h"
#include "core/base/reflection/reflected_types.h"
#include "core/base/type_name.h"
#include "core/base/variant.h"

namespace quillon {

namespace reflection_detail {

// How one parameter or result type travels as a variant.
template <class T, class = void>
struct ArgTraits {
  static TTypeRef Type() {
    using Tr = PropTraits<T>;
    return TTypeRef{Tr::kind, Tr::Name(), int(sizeof(T)), Tr::Enum()};
  }
  static T Unbox(const TVariant& v) {
    // bool must come before the integral branch, because std::is_integral_v<bool> is true as well.
    if constexpr (std::is_same_v<T, bool>) {
      return v.ToBoolean();
    } else if constexpr (std::is_integral_v<T>) {
      // Narrowing keeps the low bits: 300 for a uint8_t parameter arrives as 44 (300 - 256).
      return static_cast<T>(v.ToInt64());
    } else if constexpr (std::is_floating_point_v<T>) {
      return static_cast<T>(v.ToDouble());
    } else if constexpr (std::is_same_v<T, std::string>) {
      return v.ToString();
    } else if constexpr (std::is_same_v<T, TVariant>) {
      return v;
    } else if constexpr (std::is_enum_v<T>) {
      return static_cast<T>(int(v.ToInt64()));
    } else {
      return PropTraits<T>::FromOrd(v.ToInt64());  // sets
    }
  }
  static TVariant Box(const T& value) {
    if constexpr (std::is_enum_v<T>) {
      // An enumeration travels as its number, not its name: the third member of a QUILLON_ENUM
      // boxes as 2.
      return TVariant(int32_t(static_cast<int>(value)));
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string> || std::is_same_v<T, TVariant>) {
      return TVariant(value);
    } else {
      return TVariant(PropTraits<T>::ToOrd(value));  // sets as their bits
    }
  }
};

// Objects travel as dispatch values holding the object itself.
template <class X>
struct ArgTraits<std::shared_ptr<X>> {
  static_assert(std::is_base_of_v<IInterface, X>, "an object parameter must be an interface or interfaced class");
  static TTypeRef Type() {
    // Abstractness alone decides the kind, so an abstract base class is also described as
    // tkInterface.
    const bool isClass = !std::is_abstract_v<X>;
    return TTypeRef{isClass ? TTypeKind::tkClass : TTypeKind::tkInterface, std::string(TypeName<X>()),
                    int(sizeof(void*)), nullptr};
  }
  // When the object held is not an X the cast gives an empty pointer, and the method is still
  // called with it; methods taking objects must expect null.
  static std::shared_ptr<X> Unbox(const TVariant& v) { return std::dynamic_pointer_cast<X>(v.ToDispatch()); }
  static TVariant Box(const std::shared_ptr<X>& value) {
    return TVariant::FromDispatch(std::shared_ptr<IInterface>(value));
  }
};

// A script procedure's or function's arguments, as one array.
template <>
struct ArgTraits<std::vector<TVariant>> {
  static TTypeRef Type() { return TTypeRef{TTypeKind::tkDynArray, "TArray<Variant>", int(sizeof(void*)), nullptr}; }
  static std::vector<TVariant> Unbox(const TVariant& v) {
    // A value that is not an array becomes an empty list; it is not wrapped as a single element.
    return v.IsArray() ? v.Elements() : std::vector<TVariant>{};
  }
  static TVariant Box(const std::vector<TVariant>& value) { return TVariant::Array(value); }
};

// The reference goes first, then const: const std::string& becomes std::string. In the other order
// the const behind the reference would survive, and no local could be filled through it or matched
// to its ArgTraits.
template <class A>
using Bare = std::remove_cv_t<std::remove_reference_t<A>>;

// The var test must come first, since the next one accepts every reference. int& gives pfVar,
// const int& and int&& give pfConst, and plain int gives pfValue.
template <class A>
constexpr TParamFlag FlagOf() {
  if constexpr (std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>) return TParamFlag::pfVar;
  if constexpr (std::is_reference_v<A> || std::is_const_v<A>) return TParamFlag::pfConst;
  return TParamFlag::pfValue;
}

// The fold runs left to right, so names follow the parameter order: (int, const std::string&)
// gives A1 as pfValue and A2 as pfConst. TMethodBuilder::Params can replace these names later.
template <class... A>
std::vector<TParamInfo> ParamsOf() {
  std::vector<TParamInfo> params;
  int index = 0;
  ((params.push_back(TParamInfo{"A" + std::to_string(++index), ArgTraits<Bare<A>>::Type(), FlagOf<A>()})), ...);
  return params;
}

// An empty result marks a procedure; a returned reference is described by the type it refers to.
template <class R>
std::optional<TTypeRef> ResultOf() {
  if constexpr (std::is_void_v<R>) {
    return std::nullopt;
  } else {
    return ArgTraits<Bare<R>>::Type();
  }
}

// Unboxes every argument into a local (so var and const parameters bind to it), calls, boxes.
template <class R, class... A, class Call, std::size_t... I>
TVariant CallUnboxed(const std::vector<TVariant>& args, Call&& call, std::index_sequence<I...>) {
  // args must hold at least as many values as A has types, because operator[] does not check;
  // extra values are ignored. The braces fix the order of unboxing from left to right. The tuple
  // elements are passed on as lvalues, so a by-value parameter gets a copy and an rvalue-reference
  // parameter does not compile.
  std::tuple<Bare<A>...> values{ArgTraits<Bare<A>>::Unbox(args[I])...};
  if constexpr (std::is_void_v<R>) {
    call(std::get<I>(values)...);
    return TVariant();
  } else {
    return ArgTraits<Bare<R>>::Box(call(std::get<I>(values)...));
  }
}

// The cast is unchecked: self must really be a C or a descendant. That holds for a method found
// through the instance's own ClassType(), since FindMethod searches only that class and its
// ancestors.
template <class C>
C& SelfOf(TObject* self) {
  if (!self) throw EArgumentException("A method needs an instance");
  return static_cast<C&>(*self);
}

// Member functions, const or not, and static functions.
template <class C, class Sig>
struct MethodTraits;

// B is deduced apart from C because the pointer to an inherited method names the base that
// declares it. The invoker resolves the instance before it unboxes, so a null self throws before
// any argument is converted. The inner lambda states -> R so that a returned reference is not
// decayed into a copy before boxing.
#define QUILLON_METHOD_TRAITS(CV)                                                                       \
  template <class C, class B, class R, class... A>                                                      \
  struct MethodTraits<C, R (B::*)(A...) CV> {                                                           \
    static constexpr bool kStatic = false;                                                              \
    using Result = R;                                                                                   \
    static std::vector<TParamInfo> Params() { return ParamsOf<A...>(); }                                \
    static TMethodInfo::Invoker MakeInvoker(R (B::*m)(A...) CV) {                                       \
      return [m](TObject* self, const std::vector<TVariant>& args) {                                    \
        C& target = SelfOf<C>(self);                                                                    \
        return CallUnboxed<R, A...>(                                                                    \
            args, [&](auto&... values) -> R { return (target.*m)(values...); }, std::index_sequence_for<A...>{}); \
      };                                                                                                \
    }                                                                                                   \
  };
// const and noexcept are both part of a member function's type, so each combination needs its own
// specialization. A ref-qualified method matches none and stops at the undefined primary template.
QUILLON_METHOD_TRAITS()
QUILLON_METHOD_TRAITS(const)
QUILLON_METHOD_TRAITS(noexcept)
QUILLON_METHOD_TRAITS(const noexcept)
#undef QUILLON_METHOD_TRAITS

template <class C, class R, class... A>
struct MethodTraits<C, R (*)(A...)> {
  // TClassBuilder::Method reads this flag to choose between the class and the instance kinds.
  static constexpr bool kStatic = true;
  using Result = R;
  static std::vector<TParamInfo> Params() { return ParamsOf<A...>(); }
  static TMethodInfo::Invoker MakeInvoker(R (*f)(A...)) {
    // The instance is ignored, so a class method can be invoked with a null self.
    return [f](TObject*, const std::vector<TVariant>& args) {
      return CallUnboxed<R, A...>(
          args, [&](auto&... values) -> R { return f(values...); }, std::index_sequence_for<A...>{});
    };
  }
};

}  // namespace reflection_detail

// Marks of one method while its class is declared.
template <class C>
class TMethodBuilder {
 public:
  // The reference stays valid while the class gains more methods, because the class information
  // holds each TMethodInfo by unique_ptr and growing the vector moves only the pointers.
  explicit TMethodBuilder(TMethodInfo& method) : m_(method) {}

  // Parameter names in order (the C++ type cannot tell them); the rest keep A1, A2, ...
  TMethodBuilder& Params(std::initializer_list<const char*> names) {
    std::size_t i = 0;
    for (const char* name : names) {
      // Names beyond the last parameter are ignored: three names for two parameters set the first
      // two.
      if (i < m_.params_.size()) m_.params_[i++].Name = name;
    }
    return *this;
  }
  // The index counts from 0 while the default names count from 1, so Out(1) marks A2. The C++ type
  // cannot tell out from var, as both are plain references; an index past the end changes nothing.
  TMethodBuilder& Out(std::size_t index) {
    if (index < m_.params_.size()) m_.params_[index].Flag = TParamFlag::pfOut;
    return *this;
  }
  TMethodBuilder& Published() { return Visibility(TMemberVisibility::mvPublished); }
  TMethodBuilder& Protected() { return Visibility(TMemberVisibility::mvProtected); }
  TMethodBuilder& Private() { return Visibility(TMemberVisibility::mvPrivate); }
  // Each call replaces the previous mark, so the last one in a chain wins.
  TMethodBuilder& Visibility(TMemberVisibility visibility) {
    m_.visibility_ = visibility;
    return *this;
  }
  TMethodBuilder& Attribute(std::shared_ptr<const TCustomAttribute> attribute) {
    // Appended in call order; FindAttribute returns the first match, so of two attributes of one
    // type it finds the earlier.
    m_.attributes_.push_back(std::move(attribute));
    return *this;
  }

 private:
  TMethodInfo& m_;
};

}  // namespace quillon
