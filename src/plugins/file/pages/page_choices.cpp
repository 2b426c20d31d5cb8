#include "plugins/file/pages/page_choices.h"

#include <memory>

#include "core/actions/action_interfaces.h"
#include "core/base/string_list.h"
#include "core/design/file_dialogs.h"
#include "core/design/ui_functions.h"
#include "core/ioc/ioc_exceptions.h"
#include "core/options/option_string_expand.h"
#include "core/types/variable_types.h"
#include "core/variables/filesets/fileset_interfaces.h"
#include "core/variables/filesets/fileset_list.h"

namespace quillon {

std::vector<std::string> ProjectFileSetNames() {
  std::vector<std::string> names;
  std::shared_ptr<IKWFileSetList> list;
  try {
    list = TCoreFileSets::DesignService()->GetProjectFileSets();
  } catch (const EIoCException&) {  // a host without file sets: nothing to offer
    return names;
  }
  if (!list) return names;
  for (int i = 0; i < list->GetCount(); ++i) {
    if (auto fileSet = list->GetFileSet(i)) names.push_back(fileSet->Get_Name());
  }
  return names;
}

std::vector<std::string> ActionVariableNames(IKWAction& action) {
  std::vector<std::string> names;
  auto* expander = dynamic_cast<IStringExpand*>(&action);
  if (!expander) return names;
  TStringList list;
  expander->GetVariablesList(list, true, TVariableScopes{}, false, TVariableTypes{});
  for (int i = 0; i < list.Count(); ++i) names.push_back(list[i]);
  return names;
}

bool BrowseForSaveFile(IKWAction* action, const std::string& current, const TSaveDialog& dialog, std::string& chosen) {
  auto* expander = dynamic_cast<IStringExpand*>(action);
  const TFileDialogStart start = FileDialogStart(expander ? expander->ExpandString(current, false) : current);
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Save;
  request.FileName = start.FileName;
  request.InitialDir = start.Folder;
  request.Filter = dialog.Filter;
  request.Title = dialog.Title;
  request.DefaultExt = dialog.DefaultExt;
  const TFileDialogAnswer answer = ShowFileDialog(request);
  if (!answer.Confirmed || answer.Files.empty()) return false;
  chosen = CompleteChosenFileName(answer.Files.front(), dialog.Filter, answer.FilterIndex);
  return true;
}

}  // namespace quillon
