#include "core/scripting/host_hook.h"

namespace quillon {

TSetBuildStatusMethodEx& SetBuildStatusMethodEx() {
  static TSetBuildStatusMethodEx hook;
  return hook;
}

TSetEstimatedProgressTotalMethod& SetEstimatedProgressTotalMethod() {
  static TSetEstimatedProgressTotalMethod hook;
  return hook;
}

}  // namespace quillon
