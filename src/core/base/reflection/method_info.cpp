/*
 * Checks the argument count before the stored invoker runs, so an invoker can index its arguments
 * by parameter; argument types and self pass on unchecked.
 */
#include "core/base/reflection/method_info.h"

#include "core/base/exception.h"
#include "core/base/format.h"
#include "core/base/variant.h"

namespace quillon {

TVariant TMethodInfo::Invoke(TObject* self, const std::vector<TVariant>& args) const {
  if (args.size() != params_.size()) {
    throw EArgumentException(Format("Method %s expects %d arguments, got %d",
                                    {name_, int(params_.size()), int(args.size())}));
  }
  return invoker_(self, args);
}

}  // namespace quillon
