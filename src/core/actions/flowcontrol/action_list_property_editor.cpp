#include "core/actions/flowcontrol/action_list_property_editor.h"

namespace quillon {

// The action's own page, named as the action type is shown.
std::string TActionListPropertyEditor::GetPage() const { return "Run Action List"; }

}  // namespace quillon
