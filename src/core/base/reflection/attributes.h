// Marks that decide which members of a class scripts and the .NET bridge see, and under
// which names; the script object model reads them from the class.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class TCustomAttribute {
 public:
  virtual ~TCustomAttribute() = default;
};

// The attributes of a class or member, in declaration order.
using TAttributeList = std::vector<std::shared_ptr<const TCustomAttribute>>;

// The first attribute of type A, or null.
template <class A>
const A* FindAttribute(const TAttributeList& attributes) {
  for (const auto& a : attributes) {
    if (const auto* found = dynamic_cast<const A*>(a.get())) return found;
  }
  return nullptr;
}

// Base of the two expose attributes.
class ExposeBaseAttribute : public TCustomAttribute {
 public:
  ExposeBaseAttribute(bool includeInherited, bool exposePublic, bool exposePublished,
                      std::string excluded)
      : IncludeInherited(includeInherited),
        ExposePublic(exposePublic),
        ExposePublished(exposePublished),
        Excluded(std::move(excluded)) {}

  // True when the name occurs anywhere inside Excluded, case-sensitively: "Output" counts as
  // excluded by "OutputMonitors".
  bool IsExcluded(std::string_view memberName) const {
    return Excluded.find(memberName) != std::string::npos;
  }

  bool IncludeInherited;
  bool ExposePublic;
  bool ExposePublished;
  std::string Excluded;
};

// Exposes a class's methods to scripts.
class ExposeMethodsAttribute : public ExposeBaseAttribute {
 public:
  using ExposeBaseAttribute::ExposeBaseAttribute;
};

// Exposes a class's properties to scripts.
class ExposePropertiesAttribute : public ExposeBaseAttribute {
 public:
  using ExposeBaseAttribute::ExposeBaseAttribute;
};

// Gives a member another name for scripts.
class MemberAliasAttribute : public TCustomAttribute {
 public:
  explicit MemberAliasAttribute(std::string alias) : Alias(std::move(alias)) {}
  std::string Alias;
};

// Hides a member from scripts.
class MemberHideAttribute : public TCustomAttribute {};

// Exposes one property under an alias.
class ExposePropertyAttribute : public TCustomAttribute {
 public:
  explicit ExposePropertyAttribute(std::string alias) : Alias(std::move(alias)) {}
  std::string Alias;
};

// Adds an overload name and alias for members seen from .NET.
class DotNetAddOverLoadAttribute : public TCustomAttribute {
 public:
  DotNetAddOverLoadAttribute(std::string overloadName, std::string alias)
      : OverloadName(std::move(overloadName)), Alias(std::move(alias)) {}
  std::string OverloadName;
  std::string Alias;
};

}  // namespace quillon
