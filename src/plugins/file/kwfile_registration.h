// The file package's registration: every action type it carries, in the order the package
// registers them, and the two entry points the package loader calls.
#pragma once

#include <vector>

#include "core/actions/action_class.h"

namespace quillon {

class IPackageLoadContext;

// One action type of the package. Class is empty while the type is not part of the package
// yet: the row keeps its place, so the order stays the documented one.
struct TKWFileActionRow {
  const char* Category;
  const char* ClassName;
  const char* DisplayName;
  const char* IconResource;
  TKWActionClass (*Class)();
};

const std::vector<TKWFileActionRow>& KWFileActionRows();

// The action types (and, once their types exist, the script additions and the option object)
// in order; the IDE flag goes on to the registry types' own registration.
void RegisterActionClasses(bool isIDE);

}  // namespace quillon

// The package's entry points, exported by these plain names (kwfile_entry.cpp).
extern "C" void Initialize();
extern "C" void KWRegister(quillon::IPackageLoadContext* context);
