#include "plugins/file/registry/reg_root_editor.h"

#include "core/base/reflection/property_info.h"
#include "plugins/file/registry/custom_reg_action.h"

namespace quillon {

const std::vector<TRegRootChoice>& RegRootChoices() {
  static const std::vector<TRegRootChoice> choices = {
      {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT}, {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
      {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE}, {"HKEY_USERS", HKEY_USERS},
      {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG}};
  return choices;
}

std::vector<std::string> TRegRootPropertyEditor::GetValues() const {
  std::vector<std::string> names;
  for (const TRegRootChoice& choice : RegRootChoices()) names.emplace_back(choice.Name);
  return names;
}

std::string TRegRootPropertyEditor::GetValue() const {
  const auto root = static_cast<uint32_t>(Property()->GetOrd(*Component()));
  for (const TRegRootChoice& choice : RegRootChoices()) {
    if (choice.Root == root) return choice.Name;
  }
  return {};
}

void TRegRootPropertyEditor::SetValue(const std::string& value) {
  for (const TRegRootChoice& choice : RegRootChoices()) {
    if (value == choice.Name) Property()->SetOrd(*Component(), choice.Root);
  }
}

}  // namespace quillon
