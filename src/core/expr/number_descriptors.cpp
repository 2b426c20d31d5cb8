#include "core/expr/number_descriptors.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "core/base/names.h"
#include "core/expr/function_descriptor.h"

namespace quillon {
namespace {

using Params = std::vector<std::string>;

double NumberOf(const IDescriptorPtr& source) { return source->GetValue().ToDouble(); }

// The variant's conversion rounds halves to even and refuses what no 64-bit integer holds.
TValue RoundOp(const IDescriptorPtr& source, const Params&) { return TValue(TValue(NumberOf(source)).ToInt64()); }

// A whole number as a 32-bit integer when it fits, else as a 64-bit one.
TValue Whole(double whole) {
  const int64_t value = TValue(whole).ToInt64();
  if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
    return TValue(int32_t(value));
  return TValue(value);
}

TValue FloorOp(const IDescriptorPtr& source, const Params&) { return Whole(std::floor(NumberOf(source))); }
TValue CeilOp(const IDescriptorPtr& source, const Params&) { return Whole(std::ceil(NumberOf(source))); }

}  // namespace

bool TNumericDescriptor::TryGetMember(std::string_view name, IDescriptorPtr& descriptor) {
  descriptor.reset();
  TConstFunc func;
  if (SameText(name, "Round"))
    func = RoundOp;
  else if (SameText(name, "Floor"))
    func = FloorOp;
  else if (SameText(name, "Ceil"))
    func = CeilOp;
  else
    return false;
  descriptor = std::make_shared<TFunctionDescriptor>(Self(), "integer", std::move(func));
  return true;
}

}  // namespace quillon
