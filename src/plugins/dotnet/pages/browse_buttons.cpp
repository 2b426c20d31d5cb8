/*
 * Runs one browse dialog, picked by the button's kind, and puts a confirmed path into the edit it
 * belongs to.
 */
#include "plugins/dotnet/pages/browse_buttons.h"

#include <memory>

#include "core/actions/action_interfaces.h"
#include "core/design/ui_functions.h"
#include "plugins/dotnet/pages/dotnet_base_frame.h"

namespace quillon {

bool RunBrowseButton(TPageModel& page, IKWAction* action, const TBrowseButton& button) {
  // A reference, so GetFile writes straight into the edit; without an action that kind returns
  // false and opens nothing.
  std::string& text = page.Control(button.Edit).Text;
  if (button.Kind == TBrowseKind::File) return action && GetFile(*action, text, button.Filter);
  // The action is the dialogs' expander when there is one.
  const std::shared_ptr<IInterface> expander =
      action ? std::shared_ptr<IInterface>(std::shared_ptr<void>(), static_cast<IInterface*>(action)) : nullptr;
  std::string chosen;
  const bool confirmed =
      button.Kind == TBrowseKind::Folder
          ? TUIFunctions::ActionBrowseForDirectory(expander, text, button.Title, chosen)
          : TUIFunctions::ActionBrowseForFile(expander, text, 0, 0, 0, "", button.Title, button.Filter, chosen);
  if (confirmed) text = chosen;
  return confirmed;
}

}  // namespace quillon
