// The disc package's registration: its five action types in the order the package registers
// them, its option object, and in the IDE its option page and property pages.
#pragma once

#include <vector>

#include "core/actions/action_class.h"
#include "core/actions/property_pages.h"

namespace quillon {

class IPackageLoadContext;

// One action type of the package. Class is empty while the type is not part of the package
// yet: the row keeps its place, so the order stays the documented one.
struct TKWCDburnerActionRow {
  const char* ClassName;
  const char* DisplayName;
  const char* IconResource;
  TKWActionClass (*Class)();
};

// The property pages of one action type, in tab order; empty while they are not built.
struct TKWCDburnerPageRow {
  const char* ActionClassName;
  TKWActionClass (*Class)();
  std::vector<TPropertyPageClass> (*Pages)();
};

inline constexpr const char* kCDBurningCategory = "CD/DVD Burning";

const std::vector<TKWCDburnerActionRow>& KWCDburnerActionRows();
const std::vector<TKWCDburnerPageRow>& KWCDburnerPageRows();

// What the package's registration entry does with the loader's context.
void RegisterKWCDburnerPackage(IPackageLoadContext& context);

}  // namespace quillon
