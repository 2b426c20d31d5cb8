// One reflected method of a class: name, kind, visibility, parameters, result type,
// attributes, and an invoker that calls it with its arguments as variants.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/reflection/attributes.h"
#include "core/base/reflection/property_info.h"

namespace quillon {

class TEnumTypeInfo;
class TObject;
class TVariant;

enum class TMethodKind : uint8_t { mkProcedure, mkFunction, mkConstructor, mkClassProcedure, mkClassFunction };

// One bit each in a visibility set: private 1, protected 2, public 4, published 8.
enum class TMemberVisibility : uint8_t { mvPrivate, mvProtected, mvPublic, mvPublished };
constexpr uint8_t VisibilityBit(TMemberVisibility v) noexcept { return uint8_t(1u << uint8_t(v)); }

enum class TParamFlag : uint8_t { pfValue, pfConst, pfVar, pfOut };

// A parameter's or result's type: kind, name as the type system spells it, size in bytes.
struct TTypeRef {
  TTypeKind Kind = TTypeKind::tkUnknown;
  std::string Name;
  int Size = 0;
  const TEnumTypeInfo* Enum = nullptr;  // enumerations and sets
};

struct TParamInfo {
  std::string Name;
  TTypeRef Type;
  TParamFlag Flag = TParamFlag::pfValue;
};

class TMethodInfo {
 public:
  // self is null for constructors and class methods. Each argument already holds a value of
  // its parameter's type; a class or interface argument holds its object as a dispatch value.
  using Invoker = std::function<TVariant(TObject* self, const std::vector<TVariant>& args)>;

  TMethodInfo(std::string name, TMethodKind kind, std::vector<TParamInfo> params, std::optional<TTypeRef> result,
              Invoker invoker)
      : name_(std::move(name)), kind_(kind), params_(std::move(params)), result_(std::move(result)),
        invoker_(std::move(invoker)) {}

  const std::string& Name() const noexcept { return name_; }
  TMethodKind Kind() const noexcept { return kind_; }
  TMemberVisibility Visibility() const noexcept { return visibility_; }
  const std::vector<TParamInfo>& Params() const noexcept { return params_; }
  // None for a procedure.
  const std::optional<TTypeRef>& ResultType() const noexcept { return result_; }
  const TAttributeList& Attributes() const noexcept { return attributes_; }

  // Raises EArgumentException when the argument count differs from the parameters.
  TVariant Invoke(TObject* self, const std::vector<TVariant>& args) const;

 private:
  template <class C>
  friend class TMethodBuilder;

  std::string name_;
  TMethodKind kind_;
  TMemberVisibility visibility_ = TMemberVisibility::mvPublic;
  std::vector<TParamInfo> params_;
  std::optional<TTypeRef> result_;
  Invoker invoker_;
  TAttributeList attributes_;
};

}  // namespace quillon
