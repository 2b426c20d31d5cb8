#include "plugins/file/variables/variables_save_load_action.h"

#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/types/variable_types.h"
#include "core/utils/file_name_text.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWVariablesSaveLoadAction) {
  using A = TKWVariablesSaveLoadAction;
  c.Property("INIFile", &A::GetINIFile, &A::SetINIFile);
  c.Property("Variables", [](const A& a) -> const TStringList& { return *a.GetVariables(); });
  c.Property("SectionName", &A::GetSectionName, &A::SetSectionName);
  c.Property("EncryptionKey", &A::GetEncryptionKey, &A::SetEncryptionKey).Stored(false);
  // The key's stored form: enciphered by the project's writer, never in clear in the file.
  c.Property("Cookie", &A::GetEncryptionKey, &A::SetEncryptionKey).SerializeEncrypted();
}

TKWVariablesSaveLoadAction::TKWVariablesSaveLoadAction() : variables_(std::make_unique<TStringList>()) {}

TKWVariablesSaveLoadAction::~TKWVariablesSaveLoadAction() = default;

std::string TKWVariablesSaveLoadAction::GetFormattedDescription() {
  std::string names;
  for (int i = 0; i < variables_->Count(); ++i) names += (i ? "," : "") + (*variables_)[i];
  std::string text = InternalGetActionName() + " [" + iniFile_ + ", Variables: " + names + "]";
  if (text.size() > 100) {
    const std::string folder = ExtractFilePath(iniFile_);
    if (const std::size_t at = folder.empty() ? std::string::npos : text.find(folder); at != std::string::npos) {
      text.erase(at, folder.size());
    }
  }
  return text;
}

bool TKWVariablesSaveLoadAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool valid = true;
  if (iniFile_.empty()) {
    if (error) error->AddError("IniFile", "IniFile has not been set", nullptr);
    valid = false;
  }
  if (sectionName_.empty()) {
    if (error) error->AddError("SectionName", "SectionName has not been set", nullptr);
    valid = false;
  }
  return valid;
}

void TKWVariablesSaveLoadAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  list.Add("[INI File]");
  list.Add("INIFile=INI filename");
  list.Add("Variables=Variables");
  list.Add("SectionName=Section Name");
}

void TKWVariablesSaveLoadAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  list.Add("INIFile=The name/path of the INI file");
  list.Add("Variables=Listing of the variables to load/save");
  list.Add("SectionName=The INI file section name");
}

void TKWVariablesSaveLoadAction::GetNonSearchProperties(TStringList& list) {
  TKWAction::GetNonSearchProperties(list);
  list.Add("Cookie");
}

void TKWVariablesSaveLoadAction::RenameVariableReference(const TStringList& lines) {
  for (int i = 0; i < variables_->Count(); ++i) {
    for (int j = 0; j < lines.Count(); ++j) {
      if (SameText((*variables_)[i], lines.Names(j))) {
        variables_->SetString(i, lines.ValueFromIndex(j));
        break;
      }
    }
  }
}

void TKWVariablesSaveLoadAction::RemoveUsedVariables(TStringList& candidates) {
  for (int i = candidates.Count() - 1; i >= 0; --i) {
    for (const std::string& name : *variables_) {
      if (SameText(candidates[i], name)) {
        candidates.Delete(i);
        break;
      }
    }
  }
}

bool TKWVariablesSaveLoadAction::ExpandFileAndSection(std::string& file, std::string& section) {
  return TryExpandExpression("IniFile", iniFile_, file, true) &&
         TryExpandExpression("SectionName", sectionName_, section, true);
}

bool TKWVariablesSaveLoadAction::IsSecret(const std::string& name) {
  auto nameSpace = GetVariableNameSpace();
  std::shared_ptr<IVariable> variable;
  if (!nameSpace || !nameSpace->TryResolveVariable(name, variable) || !variable) return false;
  return variable->GetVariableType() == btPassword || variable->GetHoldsSecret();
}

}  // namespace quillon
