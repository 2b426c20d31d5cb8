#include "core/expr/function_descriptor.h"

#include <memory>
#include <utility>

#include "core/base/names.h"
#include "core/base/unicode.h"
#include "core/expr/number_descriptors.h"
#include "core/expr/text_functions.h"

namespace quillon {

TFunctionDescriptor::TFunctionDescriptor(IDescriptorPtr parent, std::string returnType, TConstFunc func)
    : parent_(std::move(parent)), func_(std::move(func)), returnType_(std::move(returnType)) {}

std::vector<std::string> TFunctionDescriptor::GetMemberNames() const {
  return {"Length", "ToUpper", "ToLower", "Trim", "TrimLeft", "TrimRight", "SubString"};
}

TValue TFunctionDescriptor::GetValue() const { return func_(parent_, params_); }

bool TFunctionDescriptor::TryGetMember(std::string_view name, IDescriptorPtr& descriptor) {
  descriptor.reset();
  const TValue value = GetValue();
  if (!value.IsString()) return false;
  if (SameText(name, "Length")) {
    // Unlike a text's Length, a function result's is a float.
    descriptor = std::make_shared<TNumericDescriptor>(double(Utf16Length(value.ToString())));
    return true;
  }
  return TryGetTextFunction(Self(), name, false, descriptor);
}

}  // namespace quillon
