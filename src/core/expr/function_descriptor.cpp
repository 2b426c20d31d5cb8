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

TFunctionDescriptor::~TFunctionDescriptor() {
  // Releasing the parent here would release its parent in turn, one stack frame per link.
  IDescriptorPtr next = std::move(parent_);
  while (next && next.use_count() == 1) {
    auto* link = dynamic_cast<TFunctionDescriptor*>(next.get());
    if (link == nullptr) break;
    IDescriptorPtr after = std::move(link->parent_);
    next = std::move(after);
  }
}

std::vector<std::string> TFunctionDescriptor::GetMemberNames() const {
  return {"Length", "ToUpper", "ToLower", "Trim", "TrimLeft", "TrimRight", "SubString"};
}

TValue TFunctionDescriptor::GetValue() const {
  if (chainValue_ != nullptr) return *chainValue_;
  // The calls of the chain, this one first, up to the first whose parent is no call or is
  // being worked out already.
  std::vector<const TFunctionDescriptor*> links{this};
  for (;;) {
    const auto* parent = dynamic_cast<const TFunctionDescriptor*>(links.back()->parent_.get());
    if (parent == nullptr || parent->chainValue_ != nullptr) break;
    links.push_back(parent);
  }
  struct Forget {
    const std::vector<const TFunctionDescriptor*>& links;
    ~Forget() {
      for (const auto* link : links) link->chainValue_ = nullptr;
    }
  } forget{links};
  // Each call asks its parent, which answers from the value worked out just before: only the
  // last two values are held.
  TValue values[2];
  int slot = 0;
  for (std::size_t i = links.size(); i-- > 0;) {
    const TFunctionDescriptor& link = *links[i];
    values[slot] = link.func_(link.parent_, link.params_);
    link.chainValue_ = &values[slot];
    if (i + 1 < links.size()) links[i + 1]->chainValue_ = nullptr;
    slot = 1 - slot;
  }
  return std::move(values[1 - slot]);
}

bool TFunctionDescriptor::TryGetMember(std::string_view name, IDescriptorPtr& descriptor) {
  descriptor.reset();
  const bool length = SameText(name, "Length");
  if (!textResult_ || length) {
    const TValue value = GetValue();
    if (!value.IsString()) return false;
    if (length) {
      // Unlike a text's Length, a function result's is a float.
      descriptor = std::make_shared<TNumericDescriptor>(double(Utf16Length(value.ToString())));
      return true;
    }
  }
  if (!TryGetTextFunction(Self(), name, false, descriptor)) return false;
  // A text member of a text is text: the next member of a long chain need not work the whole
  // chain out to know it.
  if (auto function = std::dynamic_pointer_cast<TFunctionDescriptor>(descriptor)) function->textResult_ = true;
  return true;
}

}  // namespace quillon
