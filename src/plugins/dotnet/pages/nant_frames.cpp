/*
 * One page edits a NAnt action and a second, simpler one the location of the NAnt program in the
 * options. On the action page, bindings carry the plain fields, while the properties pass through
 * a grid that is loaded and saved by hand. Grid changes are followed by UpdateActions, which sets
 * the Add and Delete buttons from the grid's state. The browse methods write a chosen path into
 * the edit only, and it reaches the action when the page is written.
 */
#include "plugins/dotnet/pages/nant_frames.h"

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/base/string_list.h"
#include "core/design/file_dialogs.h"
#include "core/design/ui_functions.h"
#include "core/utils/file_name_text.h"
#include "forms/pages/page_binding.h"
#include "plugins/dotnet/nant/nant_action.h"
#include "plugins/dotnet/nant/nant_options.h"

namespace quillon {

namespace {

constexpr const char* kBuildFileFilter =
    "Build Files (*.build)|*.build|XML Files (*.xml)|*.xml|Text Files (*.txt)|*.txt|All files|*.*";

// Throws for an action of another kind, so the result needs no check.
TNAntAction& NAntActionOf(IKWAction& action) {
  auto* nant = dynamic_cast<TNAntAction*>(&action);
  if (!nant) throw EKWException("The page edits NAnt Project actions only");
  return *nant;
}

// The dialog starts at the edit's text expanded through the action; an expansion error
// presets nothing.
std::string NAntDialogStart(IKWAction* action, const std::string& text) {
  // Without an action, or one that has no base action, there is nothing to expand with and the
  // text is used as typed.
  auto* base = action ? action->BaseAction() : nullptr;
  if (!base) return text;
  try {
    return base->ExpandExpression(text, true);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

TNAntFrame::TNAntFrame() : TPageModel("NAnt") {
  AddControl("grpOptions", CaptionState("NAnt options"));
  AddControl("grpProperties", CaptionState("Properties"));
  AddControl("grpTargets", CaptionState("Targets"));
  AddControl("grpLog", CaptionState("Log options"));
  AddControl("edtBuildFile", CaptionState("Build file:"));
  AddControl("edtFramework", CaptionState("Target framework:"));
  AddControl("cbLogLevel", ItemsState({"Quiet", "Normal", "Verbose", "Debug"}));
  AddControl("cbIndent", ItemsState({"<default>", "0", "1", "2", "3", "4", "5", "6"}));
  AddControl("chkNoLogo", CaptionState("Suppress display of logo banner"));
  AddControl("grdProperties", ItemsState({"Property", "Value"}));
  AddControl("btnAdd", CaptionState("&Add"));
  AddControl("btnDelete", CaptionState("&Delete"));
  AddControl("edtTargets", CaptionState("separate multiple targets with spaces"));
  AddControl("chkOutputToLog", CaptionState("Output to log file"));
  AddControl("edtLogFile", CaptionState("Log file:"));
  Bind({"edtBuildFile", "BuildFile", TextConverter(), {}});
  Bind({"edtFramework", "Framework", TextConverter(), {}});
  Bind({"cbLogLevel", "LogLevel", OrdinalIndexConverter(), {}});
  // Bound by position, which is one more than the number shown: "<default>" is item 0, "0" is item
  // 1 and "2" is item 3. Inserting an item would shift the meaning of stored values.
  Bind({"cbIndent", "IndentLevel", OrdinalIndexConverter(), {}});
  Bind({"chkNoLogo", "NoLogo", CheckedConverter(), {}});
  Bind({"edtTargets", "Targets", TextConverter(), {}});
  Bind({"chkOutputToLog", "OutputToLog", CheckedConverter(), {}});
  Bind({"edtLogFile", "LogFile", TextConverter(), {}});
}

void TNAntFrame::ReadActionData(IKWAction& action) {
  // The grid is filled before the base class call, so the button rules never see the previous
  // action's rows.
  grid_.Load(NAntActionOf(action).GetProperties());
  // One empty row below the stored lines, ready to type into.
  if (grid_.CanAdd()) grid_.Add();
  TPageModel::ReadActionData(action);
}

void TNAntFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  TStringList lines;
  // Rows with a blank name are dropped here, so the spare row added on reading does not end up in
  // the action.
  grid_.Save(lines);
  NAntActionOf(action).SetProperties(lines);
}

void TNAntFrame::UpdateActions() {
  TPageModel::UpdateActions();
  // The buttons depend on the rows and the current row, which no binding tracks, so this has to
  // run after each change to the grid.
  Control("btnAdd").Enabled = grid_.CanAdd();
  Control("btnDelete").Enabled = grid_.CanDelete();
}

void TNAntFrame::AddClicked() {
  if (grid_.CanAdd()) grid_.Add();
  UpdateActions();
}

void TNAntFrame::DeleteClicked() {
  // The grid does not check the rule itself, so the guard belongs here; on a single row, deleting
  // empties it and the grid keeps one row.
  if (grid_.CanDelete()) grid_.Delete();
  UpdateActions();
}

void TNAntFrame::BrowseBuildFile() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), NAntDialogStart(Action(), Control("edtBuildFile").Text), 0,
                                        0, 0, "", "Select File", kBuildFileFilter, chosen)) {
    Control("edtBuildFile").Text = chosen;
  }
}

void TNAntFrame::BrowseLogFile() {
  // The start text is split into a folder and a file name, which the request takes separately.
  const TFileDialogStart start = FileDialogStart(NAntDialogStart(Action(), Control("edtLogFile").Text));
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Save;
  request.InitialDir = start.Folder;
  request.FileName = start.FileName;
  request.Filter = kBuildFileFilter;
  request.Title = "Select File";
  const TFileDialogAnswer answer = ShowFileDialog(request);
  // The list is tested as well as the confirmation, because taking the front of an empty list is
  // undefined. Otherwise the edit keeps its text.
  if (answer.Confirmed && !answer.Files.empty()) Control("edtLogFile").Text = answer.Files.front();
}

void TNAntOptionsFrame::ReadOptions(IKWOptionsObject& option) {
  // An options object of another kind is ignored and the shown location stays, unlike the action
  // page, which throws.
  if (auto* nant = dynamic_cast<IKWNAntOptions*>(&option)) Location.Text = nant->GetNAntLocation();
}

void TNAntOptionsFrame::WriteOptions(IKWOptionsObject& option) {
  if (auto* nant = dynamic_cast<IKWNAntOptions*>(&option)) nant->SetNAntLocation(Location.Text);
}

void TNAntOptionsFrame::BrowseLocation() {
  std::string chosen;
  // No action is involved here, so the path is not expanded; the dialog starts in the folder of
  // the current location.
  if (TUIFunctions::ActionBrowseForFile(nullptr, ExtractFilePath(Location.Text), 0, 0, 0, "", "Select File",
                                        "NAnt (nant.exe)|nant.exe", chosen)) {
    Location.Text = chosen;
  }
}

}  // namespace quillon
