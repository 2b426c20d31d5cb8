// The inspector's editor of a registry action's root: the five roots a project may name, shown
// and chosen by name.
#pragma once

#include <string>
#include <vector>

#include "core/design/property_editors.h"

namespace quillon {

class TRegRootPropertyEditor : public TDCDsgnPropertyEditor {
 public:
  using TDCDsgnPropertyEditor::TDCDsgnPropertyEditor;
  uint32_t GetAttributes() const override { return kEditorAttributesValueList; }
  std::vector<std::string> GetValues() const override;
  // The name of a stored root among the five; nothing for any other number.
  std::string GetValue() const override;
  // A text that is not exactly one of the five names is ignored.
  void SetValue(const std::string& value) override;
};

// The five roots the page and the editor offer, by name and number, in their list order.
struct TRegRootChoice {
  const char* Name;
  uint32_t Root;
};
const std::vector<TRegRootChoice>& RegRootChoices();

}  // namespace quillon
