/*
 * Builds the class descriptions of the script-side string lists and lends out a list that lives
 * inside another object.
 */
#include "core/scripting/wrappers/script_string_lists.h"

#include "core/base/exception.h"
#include "core/base/reflection/class_builder.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TStrings) {}

// Scripts know the constructible list by the list's own class name.
const TClassInfo& TScriptStringList::StaticClass() {
  static const TClassInfo& info = TClassBuilder<TScriptStringList>::Build("TStringList", &TStrings::StaticClass());
  return info;
}

void TScriptStringList::DeclareClass(TClassBuilder<TScriptStringList>& c) { c.Constructor(); }

std::shared_ptr<TStringList> TStringsReference::AcquireList() {
  std::shared_ptr<IInterface> holder = holder_.lock();
  if (!holder) throw Exception("The object of this script object no longer exists");
  // The aliasing constructor shares ownership of the holder but points at the list, so the caller
  // keeps the holder alive and the list is never deleted separately.
  return std::shared_ptr<TStringList>(holder, list_);
}

}  // namespace quillon
