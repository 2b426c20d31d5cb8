// What an action type does, in a sentence or two, for the action catalogue a user writes
// projects from. Each type declares it with its properties; it is never inherited.
#pragma once

#include <memory>
#include <string>

#include "core/base/reflection/attributes.h"
#include "core/base/reflection/class_builder.h"

namespace quillon {

class TActionSummaryAttribute final : public TCustomAttribute {
 public:
  explicit TActionSummaryAttribute(std::string text) : Text(std::move(text)) {}
  std::string Text;
};

// In a class's declaration: ActionSummary(c, "Copies ...").
template <class C>
void ActionSummary(TClassBuilder<C>& c, std::string text) {
  c.Attribute(std::make_shared<const TActionSummaryAttribute>(std::move(text)));
}

// The class's own summary; empty when it declares none.
inline std::string ActionSummaryOf(const TClassInfo& info) {
  const auto* summary = FindAttribute<TActionSummaryAttribute>(info.Attributes());
  return summary ? summary->Text : std::string();
}

}  // namespace quillon
