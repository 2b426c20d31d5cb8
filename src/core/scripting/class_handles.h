// Process-wide 32-bit handles of native classes, which managed code holds and passes back to
// ask for a class's description. A class met only by name (the type of a parameter or
// property) gets its handle by name and is found when the class itself is met.
#pragma once

#include <string_view>

#include "platform/clr/class_handle.h"

namespace quillon {

class TClassInfo;

class TClassHandles {
 public:
  TClassHandles() = delete;

  // The class's handle, made on first use; never 0.
  static TClassHandle HandleOf(const TClassInfo& cls);
  // The handle of the class of that name (letter case ignored), made on first use; 0 for the
  // empty name.
  static TClassHandle HandleOfName(std::string_view className);
  // The class of the handle; none for 0, an unknown handle, or a class that is known by name
  // only and is neither met since nor registered with the script object model.
  static const TClassInfo* ClassOf(TClassHandle handle);
};

}  // namespace quillon
