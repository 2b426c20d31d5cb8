// A member of a project file whose name no property of its object bears. The readers drop it,
// and a validation names it: a misspelt name would otherwise change a project's meaning unseen.
#pragma once

#include <functional>
#include <string>

namespace quillon {

struct TIgnoredProperty {
  std::string Name;
  // The name of the object that holds the member ("action.while").
  std::string ObjectName;
  int Line = 0;
  // 0 where the format gives no column.
  int Column = 0;
  // The line of the holding object's header.
  int ObjectLine = 0;
};

using TIgnoredPropertyProc = std::function<void(const TIgnoredProperty&)>;

}  // namespace quillon
