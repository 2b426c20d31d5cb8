// The reflection layer's view of a class: name, parent, factory, class attributes and its
// properties; TObject is the root of every class that publishes properties.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/names.h"
#include "core/base/reflection/attributes.h"
#include "core/base/reflection/method_info.h"
#include "core/base/reflection/property_index.h"
#include "core/base/reflection/property_info.h"

namespace quillon {

class TClassInfo;
template <class C>
class TClassBuilder;

// Root of the classes that publish properties. A class joins with QUILLON_CLASS in its body
// and QUILLON_IMPLEMENT_CLASS in its source file, where it declares its properties.
class TObject {
 public:
  virtual ~TObject() = default;

  static const TClassInfo& StaticClass();
  virtual const TClassInfo& ClassType() const { return StaticClass(); }
  std::string_view ClassName() const;
  bool InheritsFrom(const TClassInfo& ancestor) const;
};

class TClassInfo {
 public:
  using Factory = std::function<std::shared_ptr<TObject>()>;

  TClassInfo(std::string name, const TClassInfo* parent) : name_(std::move(name)), parent_(parent) {}
  TClassInfo(const TClassInfo&) = delete;
  TClassInfo& operator=(const TClassInfo&) = delete;

  // The class name as stored in files ("TKWAction").
  const std::string& Name() const noexcept { return name_; }
  const TClassInfo* Parent() const noexcept { return parent_; }
  bool InheritsFrom(const TClassInfo& ancestor) const noexcept;

  // A new instance made with the parameterless constructor; empty for abstract classes.
  bool CanCreate() const noexcept { return bool(factory_); }
  std::shared_ptr<TObject> Create() const { return factory_ ? factory_() : nullptr; }

  // Class attributes (own, not inherited).
  const std::optional<std::string>& SerializeAs() const noexcept { return serializeAs_; }
  const std::vector<std::string>& SerializeAsAliases() const noexcept { return serializeAsAliases_; }
  const std::optional<std::string>& SerializeClassAlias() const noexcept { return serializeClassAlias_; }

  // Properties the class itself declares, in declaration order.
  const std::vector<std::unique_ptr<TPropertyInfo>>& OwnProperties() const noexcept { return own_; }
  // Own properties first, then the ancestors'; the first of each name (case-insensitive) wins.
  const std::vector<const TPropertyInfo*>& Properties() const noexcept { return all_; }
  const TPropertyInfo* FindProperty(std::string_view name) const;

  // Methods the class itself declares, in declaration order.
  const std::vector<std::unique_ptr<TMethodInfo>>& OwnMethods() const noexcept { return methods_; }
  // The class's own method of that name (case-insensitive), else its nearest ancestor's.
  const TMethodInfo* FindMethod(std::string_view name) const;
  // Attributes declared on the class itself.
  const TAttributeList& Attributes() const noexcept { return attributes_; }

 private:
  template <class C>
  friend class TClassBuilder;
  void Seal();

  std::string name_;
  const TClassInfo* parent_;
  Factory factory_;
  std::optional<std::string> serializeAs_;
  std::vector<std::string> serializeAsAliases_;
  std::optional<std::string> serializeClassAlias_;
  std::vector<std::unique_ptr<TPropertyInfo>> own_;
  std::vector<const TPropertyInfo*> all_;
  // Properties by name; a class indexes its ancestors' properties again, unhashed.
  TPropertyIndex byName_;
  std::vector<std::unique_ptr<TMethodInfo>> methods_;
  TAttributeList attributes_;
};

}  // namespace quillon

// In the class body: the class's reflection entry points. `inherited` names the parent.
#define QUILLON_CLASS(Name, Parent)                                                     \
 public:                                                                                \
  using inherited = Parent;                                                             \
  static const ::quillon::TClassInfo& StaticClass();                                    \
  const ::quillon::TClassInfo& ClassType() const override { return StaticClass(); }     \
  static void DeclareClass(::quillon::TClassBuilder<Name>& c);                          \
                                                                                        \
 private:

// In the source file, followed by the body that declares the properties through `c`:
//   QUILLON_IMPLEMENT_CLASS(TFoo) { c.Property("Name", &TFoo::FName); }
#define QUILLON_IMPLEMENT_CLASS(Name)                                                   \
  const ::quillon::TClassInfo& Name::StaticClass() {                                    \
    static const ::quillon::TClassInfo& info =                                          \
        ::quillon::TClassBuilder<Name>::Build(#Name, &Name::inherited::StaticClass());  \
    return info;                                                                        \
  }                                                                                     \
  void Name::DeclareClass([[maybe_unused]] ::quillon::TClassBuilder<Name>& c)
