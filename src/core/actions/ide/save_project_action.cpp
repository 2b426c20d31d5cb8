#include "core/actions/ide/save_project_action.h"

#include "core/actions/action_summary.h"
#include "core/actions/flowcontrol/register_action_type.h"
#include "core/actions/ide/project_file_writer.h"
#include "core/actions/ide/register_ide_actions.h"
#include "core/base/reflection/class_builder.h"
#include "core/contracts/project_interface.h"
#include "core/utils/file_name_text.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWSaveProjectAction) {
  ActionSummary(c, "Saves the running project, to its own file or to another path.");
  c.SerializeAs("action.saveproject");
  c.Property("SaveAs", &TKWSaveProjectAction::SaveAs);
  c.Property("TargetPath", &TKWSaveProjectAction::TargetPath);
}

std::string TKWSaveProjectAction::GetFormattedDescription() {
  return SaveAs ? "Save copy of project as " + TargetPath : InternalGetActionName();
}

bool TKWSaveProjectAction::Execute() {
  auto project = GetProject();
  if (!project) throw EFailAction("The action belongs to no project");
  std::string fileName;
  if (SaveAs) {
    if (!TryExpandExpression("Project Save Path", TargetPath, fileName, true)) return false;
    const std::string extension = ExtractFileExt(fileName);
    if (extension != ".tqp5" && extension != ".tqz5") {
      SendMessage("Error : The project file extension must be either .tqp5 or .tqz5", TStatusTag::Error);
      return false;
    }
  } else {
    fileName = project->GetFileName();
  }

  bool written = false;
  try {
    auto writer = GetProjectFileWriter();
    if (!writer) throw EFailAction("No project writer is installed");
    // Saving a copy or saving in place leaves the project's own state as the user left it.
    const bool modified = project->GetModified();
    written = writer(project, fileName);
    project->SetModified(modified);
    if (written && !SaveAs) project->SaveProjectInfo();
  } catch (const std::exception& e) {
    SendMessage("An error occured saving the project file to " + fileName + ":", TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
  if (!written) {
    SendMessage("An error occured saving the project file to " + fileName, TStatusTag::Error);
    return false;
  }
  SendMessage("Saved project file to " + fileName, TStatusTag::Success);
  return true;
}

void RegisterSaveProjectAction() {
  RegisterEngineActionType<TKWSaveProjectAction>("Tessera IDE", "SAVEPROJECT");
}

}  // namespace quillon
