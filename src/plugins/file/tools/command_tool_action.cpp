#include "plugins/file/tools/command_tool_action.h"

#include <vector>

#include "core/base/reflection/class_builder.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWCommandToolAction) {}

bool TKWCommandToolAction::ExpandToolText(const std::string& caption, const std::string& text, bool required,
                                          TToolText& out) {
  std::vector<std::string> secretNames;
  if (!TryExpandExpressionNamingSecrets(caption, text, out.Value, required, secretNames)) return false;
  NoteCommandLineSecrets(secretNames);
  out.Shown = secretNames.empty() ? out.Value : SafeExpandExpression(text, false);
  return true;
}

}  // namespace quillon
