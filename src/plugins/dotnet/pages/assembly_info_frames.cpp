/*
 * Edits the AssemblyInfo actions through three page models. Simple check boxes and the reader's
 * file path travel through bindings, while the file memo, the property set lists and the attribute
 * grid are loaded and saved by the read and write overrides. Both property set lists are filled by
 * VersionPropertySetNames and then positioned by SelectByName, in that order, since the selection
 * is an index into the filled items. Button handlers change only the page or its grid, and the
 * action receives the result when the page is written.
 */
#include "plugins/dotnet/pages/assembly_info_frames.h"

#include <algorithm>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/base/string_list.h"
#include "core/design/design_hooks.h"
#include "core/design/ui_functions.h"
#include "core/utils/file_name_text.h"
#include "core/variables/propertysets/property_set_interfaces.h"
#include "core/variables/propertysets/property_set_service_interfaces.h"
#include "forms/pages/page_binding.h"
#include "plugins/dotnet/assemblyinfo/assembly_info_propset_action.h"
#include "plugins/dotnet/assemblyinfo/assembly_info_updater_action.h"

namespace quillon {

// Pairs of label and pattern separated by "|". A const at namespace scope would be local to this
// source file, but the extern declaration in the header makes it visible to other users of that
// header.
const char* const kAssemblyInfoFilter =
    "AssemblyInfo Files (AssemblyInfo.*)|AssemblyInfo.*|C# Files (*.cs)|*.cs|VB.Net Files (*.vb)|*.vb|J# Files "
    "(*.jsl)|*.jsl|C++ Files (*.cpp)|*.cpp|Delphi .Net Files (*.pas)|*.pas|All Files (*.*)|*.*";

namespace {

// Raises EKWException for another kind of action, so callers can use the result without a null
// check. The reference is to the caller's own object.
TKWAssemblyInfoUpdaterAction& UpdaterOf(IKWAction& action) {
  auto* updater = dynamic_cast<TKWAssemblyInfoUpdaterAction*>(&action);
  if (!updater) throw EKWException("The page edits AssemblyInfo Updater actions only");
  return *updater;
}

TAssemblyInfoToPropSetAction& ReaderOf(IKWAction& action) {
  auto* reader = dynamic_cast<TAssemblyInfoToPropSetAction*>(&action);
  if (!reader) throw EKWException("The page edits PropertySet load from AssemblyInfo actions only");
  return *reader;
}

}  // namespace

// Each step tolerates a missing link: an action that is not a TKWAction, no service or no list all
// end in an empty result rather than an error. The names keep the order of the service's list.
std::vector<std::string> VersionPropertySetNames(IKWAction& action) {
  std::vector<std::string> names;
  auto* base = dynamic_cast<TKWAction*>(&action);
  auto service = base ? base->GetPropertySetService() : nullptr;
  // One string holds both set types, each in its own double quotes and separated by a comma.
  auto list = service ? service->GetPropertySetList("\".Net Assembly Numbers\",\".Net Assembly Info\"") : nullptr;
  for (int i = 0; list && i < list->Count(); ++i) names.push_back(list->PropertySets(i)->Get_Name());
  return names;
}

// Keeps ItemIndex and Text in step. With items "A" and "B", the name "B" gives index 1 and text
// "B", while "C" gives -1 and an empty text. The match is exact, including case, and the first of
// equal names wins.
void SelectByName(TControlState& list, const std::string& name) {
  const auto found = std::find(list.Items.begin(), list.Items.end(), name);
  list.ItemIndex = found == list.Items.end() ? -1 : static_cast<int>(found - list.Items.begin());
  list.Text = found == list.Items.end() ? std::string() : name;
}

// ---- Updater: "Options"

TAssemblyInfoUpdaterFrame::TAssemblyInfoUpdaterFrame() : TPageModel("Options") {
  AddControl("memFiles", CaptionState("(Place each AssemblyInfo file on a new line.)"));
  AddControl("btnAddFile", CaptionState("Add File..."));
  AddControl("chkBackup", CaptionState("Backup files before modifying"));
  AddControl("chkRecurse", CaptionState("Recurse subdirectories"));
  AddControl("chkUpdateOnly", CaptionState("Update only (no new attributes)"));
  AddControl("chkUpdateVersion", CaptionState("Update AssemblyVersion attribute from property set:"));
  AddControl("chkUpdateFileVersion", CaptionState("Update AssemblyFileVersion attribute from property set:"));
  AddControl("cbPropertySet");
  AddControl("chkFullyQualify", CaptionState("Fully Qualify propertyset attributes"));
  Bind({"chkBackup", "BackupFiles", CheckedConverter(), {}});
  Bind({"chkRecurse", "Recurse", CheckedConverter(), {}});
  Bind({"chkUpdateOnly", "UpdateOnly", CheckedConverter(), {}});
  Bind({"chkUpdateVersion", "UpdateAssemblyVersion", CheckedConverter(), {}});
  Bind({"chkUpdateFileVersion", "UpdateAssemblyFileVersion", CheckedConverter(), {}});
  Bind({"chkFullyQualify", "FullyQualifyPropSet", CheckedConverter(), {}});
  // No property is bound here, only an enable rule; the chosen name is moved by the read and write
  // overrides. The cast holds because this binding is made by the frame's own constructor and so
  // is evaluated on that type.
  Bind({"cbPropertySet", "", {}, [](const TPageModel& page) {
          return static_cast<const TAssemblyInfoUpdaterFrame&>(page).VersionFromSet();
        }});
}

bool TAssemblyInfoUpdaterFrame::VersionFromSet() const {
  // One list serves both version attributes, so either box is enough to need it.
  return Control("chkUpdateVersion").Checked || Control("chkUpdateFileVersion").Checked;
}

void TAssemblyInfoUpdaterFrame::ReadActionData(IKWAction& action) {
  TKWAssemblyInfoUpdaterAction& updater = UpdaterOf(action);
  Control("memFiles").Text = updater.GetSelection().Text();
  // The items must be in place before the selection below, which searches them for the stored
  // name.
  Control("cbPropertySet").Items = VersionPropertySetNames(action);
  SelectByName(Control("cbPropertySet"), updater.GetPropertySetForVersion());
  TPageModel::ReadActionData(action);
}

// Turns the memo into a file list without its empty lines: "a.cs", a blank line and "b.cs" give
// two entries. A line holding only spaces is not empty and is kept.
void TAssemblyInfoUpdaterFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  TKWAssemblyInfoUpdaterAction& updater = UpdaterOf(action);
  TStringList typed;
  typed.SetText(Control("memFiles").Text);
  TStringList files;
  for (const std::string& line : typed) {
    if (!line.empty()) files.Add(line);
  }
  updater.SetSelection(files);
  const TControlState& sets = Control("cbPropertySet");
  // With nothing selected, the action keeps the name it had. A stored set that is absent from the
  // list is therefore not erased by opening and saving the page.
  if (sets.ItemIndex >= 0) updater.SetPropertySetForVersion(sets.Items[static_cast<std::size_t>(sets.ItemIndex)]);
}

void TAssemblyInfoUpdaterFrame::AddFileClicked() {
  TStringList lines;
  lines.SetText(Control("memFiles").Text);
  // The dialog starts in the folder of the memo's last line, as related files tend to lie close
  // together; an empty memo gives no starting folder.
  const std::string start = lines.Count() > 0 ? ExtractFilePath(lines[lines.Count() - 1]) : std::string();
  std::string chosen;
  if (!TUIFunctions::ActionBrowseForFile(ActionInterface(), start, 0, 0, 0, "", "Select File", kAssemblyInfoFilter,
                                         chosen)) {
    return;
  }
  // The text is rebuilt from the line list, so the new file gets a line of its own whether or not
  // the memo ended with a line break.
  lines.Add(chosen);
  Control("memFiles").Text = lines.Text();
}

// ---- Updater: "Attributes"

TAssemblyInfoUpdaterEntriesFrame::TAssemblyInfoUpdaterEntriesFrame() : TPageModel("Attributes") {
  AddControl("grdAttributes", ItemsState({"Attribute", "Value"}));
  AddControl("btnAdd", CaptionState("&Add"));
  AddControl("btnDelete", CaptionState("&Delete"));
}

void TAssemblyInfoUpdaterEntriesFrame::ReadActionData(IKWAction& action) {
  // The rows live in grid_, not in the control's state, so the grid is loaded and saved apart from
  // the bindings.
  grid_.Load(UpdaterOf(action).GetAttributes());
  TPageModel::ReadActionData(action);
}

void TAssemblyInfoUpdaterEntriesFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  TStringList lines;
  grid_.Save(lines);
  UpdaterOf(action).SetAttributes(lines);
}

// The grid decides about its two buttons after the base has run, so its answer is the one that
// stands.
void TAssemblyInfoUpdaterEntriesFrame::UpdateActions() {
  TPageModel::UpdateActions();
  Control("btnAdd").Enabled = grid_.CanAdd();
  Control("btnDelete").Enabled = grid_.CanDelete();
}

void TAssemblyInfoUpdaterEntriesFrame::AddClicked() {
  // The handler can be called whatever the button's state, so it asks the grid again. Adding or
  // deleting may change both answers, hence the UpdateActions at the end of each handler.
  if (!grid_.CanAdd()) return;
  grid_.Add();
  UpdateActions();
}

void TAssemblyInfoUpdaterEntriesFrame::DeleteClicked() {
  if (!grid_.CanDelete()) return;
  grid_.Delete();
  UpdateActions();
}

void TAssemblyInfoUpdaterEntriesFrame::EditValueClicked(int row) {
  if (row < 0 || row >= grid_.RowCount()) return;
  auto* action = dynamic_cast<TKWAction*>(Action());
  // The editor works on a copy, and the cell changes only when EditTextField returns true.
  std::string text = grid_.Row(row).Value;
  // The shared pointer is built on an empty owner, so it points at the action without owning it,
  // and releasing it never deletes the action. It is usable only while the action lives. Without a
  // TKWAction the expander is null.
  std::shared_ptr<IStringExpand> expander =
      action ? std::shared_ptr<IStringExpand>(std::shared_ptr<void>(), static_cast<IStringExpand*>(action)) : nullptr;
  if (EditTextField(action, text, true, false, expander, 0)) grid_.Row(row).Value = text;
}

// ---- Reader: "PropertySet from AssemblyInfo"

TAssemblyInfoToPropSetFrame::TAssemblyInfoToPropSetFrame() : TPageModel("PropertySet from AssemblyInfo") {
  AddControl("edtFile", CaptionState("AssemblyInfo file"));
  AddControl("cbPropertySet", CaptionState("Property set"));
  AddControl("chkFailIncomplete", CaptionState("Fail if a complete AssemblyVersion attribute is not present"));
  AddControl("chkFailNoProperties", CaptionState("Fail if no properties are assigned"));
  Bind({"edtFile", "AssemblyInfoPath", TextConverter(), {}});
  Bind({"chkFailIncomplete", "FailIncompleteVersion", CheckedConverter(), {}});
  Bind({"chkFailNoProperties", "FailNoProperties", CheckedConverter(), {}});
}

void TAssemblyInfoToPropSetFrame::ReadActionData(IKWAction& action) {
  // Same order as on the updater page: items first, then the stored name, then the bound controls.
  Control("cbPropertySet").Items = VersionPropertySetNames(action);
  SelectByName(Control("cbPropertySet"), ReaderOf(action).GetPropertySetName());
  TPageModel::ReadActionData(action);
}

void TAssemblyInfoToPropSetFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  const TControlState& sets = Control("cbPropertySet");
  // An index of -1 leaves the action's set name unchanged, as on the updater page.
  if (sets.ItemIndex >= 0) ReaderOf(action).SetPropertySetName(sets.Items[static_cast<std::size_t>(sets.ItemIndex)]);
}

void TAssemblyInfoToPropSetFrame::BrowseClicked() {
  std::string chosen;
  // A confirmed file replaces the edit's text, unlike the updater's memo, where it is added as
  // another line.
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtFile").Text, 0, 0, 0, "", "Select File",
                                        kAssemblyInfoFilter, chosen)) {
    Control("edtFile").Text = chosen;
  }
}

}  // namespace quillon
