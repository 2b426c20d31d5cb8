// The inspector's editor of Run Action List's called list: the inspector shows no text for the
// list's ID, and its button opens the action's own property page, where the list is chosen.
#pragma once

#include <string>

#include "core/design/property_editors.h"

namespace quillon {

class TActionListPropertyEditor : public TShowActionPropertiesEditor {
 public:
  using TShowActionPropertiesEditor::TShowActionPropertiesEditor;

  std::string GetValue() const override { return {}; }
  // The base names the page by the shown text, which is empty here.
  std::string GetPage() const override;
};

}  // namespace quillon
