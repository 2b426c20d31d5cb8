// The .NET tool package's registration: its seven action types in the order the package
// registers them, their property pages in tab order, the routine behind its entry, and the
// table of the types the package carries, which projects load but designers do not offer.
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
// then its pages when the host is the IDE; then the types it carries (below). It prints
// nothing, as every run loads the package.
void RegisterKWDotNetPackage(IPackageLoadContext& context);

// The action types the package carries with their pages: compilers, project compilers, build
// consoles and SDK tools. Projects name them by class name and load and run them, but they
// stay out of the action registry, so no designer offers them as new.
const std::vector<TKWDotNetActionRow>& KWDotNetCarriedRows();

// Makes the carried types loadable: each under its class name in the table project readers
// consult, its pages in the IDE, and the option objects that say where their tools are (their
// pages in the IDE), so that a loaded action runs as the registered types do.
void RegisterCarriedDotNetTypes(IPackageLoadContext& context);

}  // namespace quillon
