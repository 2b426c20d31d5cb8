// The inspector's editor of Run Action List's called list: the inspector shows no text for the
// list's ID, and its button opens the action's own properties, where the list is chosen. The
// page it asks the host for is the shown text, so no named page: the host opens the action's
// properties as they open by default.
#pragma once

#include <string>

#include "core/design/property_editors.h"

namespace quillon {

class TActionListPropertyEditor : public TShowActionPropertiesEditor {
 public:
  using TShowActionPropertiesEditor::TShowActionPropertiesEditor;

  std::string GetValue() const override { return {}; }
};

}  // namespace quillon
