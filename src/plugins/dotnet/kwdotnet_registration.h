// The .NET tool package's registration: its seven action types in the order the package
// registers them, their property pages in tab order, the routine behind its entry, and the
// table of the types the package carries without registering them.
#pragma once

#include <vector>

#include "core/actions/action_class.h"
#include "core/actions/property_pages.h"

namespace quillon {

class IPackageLoadContext;

// One action type of the package with its pages in tab order.
struct TKWDotNetActionRow {
  const char* ClassName;
  const char* DisplayName;
  const char* IconResource;
  TKWActionClass (*Class)();
  std::vector<TPropertyPageClass> (*Pages)();
};

// Every registered type's category.
inline constexpr const char* kDotNetToolsCategory = ".Net Tools";

const std::vector<TKWDotNetActionRow>& KWDotNetActionRows();

// What the package's registration entry does with the loader's context: each row's type,
// then its pages when the host is the IDE. It prints nothing, as every run loads the package.
void RegisterKWDotNetPackage(IPackageLoadContext& context);

// The category the carried types are registered under when something registers them.
inline constexpr const char* kDotNetCarriedCategory = ".Net Build";

// The action types the package carries without registering them, with their pages.
const std::vector<TKWDotNetActionRow>& KWDotNetCarriedRows();

// The compiler, SDK-tool and build-tool types the package carries but never registers (their
// action types, option objects and, in the IDE, pages). Nothing in the product calls it; a
// test package that runs projects naming them does.
void RegisterCarriedDotNetTypes(IPackageLoadContext* context);

}  // namespace quillon
