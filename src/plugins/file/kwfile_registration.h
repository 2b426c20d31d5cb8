// The file package's registration: every action type it carries in the order the package
// registers them, its inspector editors and property pages, and the routine behind its entry.
#pragma once

#include <vector>

#include "core/actions/action_class.h"
#include "core/actions/property_pages.h"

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
  // What the package registers right after the row (script additions, the registry types'
  // own registration, an option object), told whether the host is the IDE; null for none.
  void (*Routine)(bool isIDE);
};

// One inspector editor: the editor class for a property of an action type.
struct TKWFileEditorRow {
  const char* PropertyType;
  const char* ActionClassName;
  const char* EditorClassName;
  const char* PropertyName;
  TKWActionClass (*Class)();  // empty while the action type is not part of the package
};

// The property pages of one action type, in tab order.
struct TKWFilePageRow {
  const char* ActionClassName;
  TKWActionClass (*Class)();  // empty while the action type is not part of the package
  std::vector<TPropertyPageClass> (*Pages)();
};

const std::vector<TKWFileActionRow>& KWFileActionRows();
const std::vector<TKWFileEditorRow>& KWFileEditorRows();
const std::vector<TKWFilePageRow>& KWFilePageRows();

// The action types with the routines at their places; the IDE flag goes on to the routines.
void RegisterActionClasses(bool isIDE);
// The editor classes by name and the editor table, in order (the IDE host only).
void RegisterEditors();
// The page table, in order (the IDE host only).
void RegisterPages();
// What the package's registration entry does with the loader's context.
void RegisterKWFilePackage(IPackageLoadContext& context);

// The package's description in the loader's list.
inline constexpr const char* kKWFilePackageDescription = "Tessera 5 File and Misc Package";

}  // namespace quillon
