// The list editor the compiler pages open from their "..." buttons for texts of separated
// paths or names: the shared forms' search-path editor, or an editor installed in its place
// (tests record what each button asks).
#pragma once

#include <functional>
#include <string>

namespace quillon {

class IKWAction;

// What one "..." button asks of the editor.
struct TPathEditRequest {
  std::string Caption;
  std::string GroupCaption;
  std::string FileFilter;
  char Separator = ';';
  bool SelectFile = false;  // the browse button picks files rather than folders
  bool HideBrowse = false;  // the items are names, not paths
};

// Edits text in place; true when the user confirmed.
using TPathEditor = std::function<bool(IKWAction& action, std::string& text, const TPathEditRequest& request)>;

// Installs the editor the pages call in place of the shared one (an empty one restores it) and
// answers the one before.
TPathEditor SetCompilerPathEditor(TPathEditor editor);
bool EditCompilerPath(IKWAction& action, std::string& text, const TPathEditRequest& request);

}  // namespace quillon
