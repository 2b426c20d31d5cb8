// The options as scripts reach them: a global script object whose GetOptionsObject hands out
// the current option object of a name.
#pragma once

#include <string_view>

#include "core/base/interface.h"
#include "core/base/reflection/class_info.h"

namespace quillon {

class TVariant;

// Every script engine makes its registered methods global functions.
class TOptionsAPIGlobalWrapper : public virtual IInterface, public TObject {
  QUILLON_CLASS(TOptionsAPIGlobalWrapper, TObject)

 public:
  // The option object the options service finds by that name, as a script object that does
  // not keep it alive; null when none matches.
  static TVariant GetOptionsObject(std::string_view name);
};

// Registers TOptionsAPIGlobalWrapper and its method with the scripting service; core start-up
// calls it once the scripting service is registered.
void InitOptionsService();

}  // namespace quillon
