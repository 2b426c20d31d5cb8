/*
 * These pages edit an NDoc action and the NDoc console settings. Each page copies the action's
 * values into its controls and members on reading, lets the user change them there, and puts them
 * back on writing, so the action stays as it was until WriteActionData runs. The two action pages
 * are tied by the NDoc version: ChooseVersion walks the owner's pages, and the documenter page
 * answers by swapping its list. That page keeps one property list per documenter in props_ and
 * shows one at a time in the grid, so the grid must be saved before another documenter is shown.
 */
#include "plugins/dotnet/pages/ndoc_frames.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/design/file_dialogs.h"
#include "core/design/ui_functions.h"
#include "core/utils/file_name_text.h"
#include "forms/pages/page_binding.h"
#include "plugins/dotnet/ndoc/ndoc_options.h"
#include "plugins/dotnet/pages/dotnet_base_frame.h"

namespace quillon {

namespace {

// Indexed by TNDocMode, so the order must match the enumerators from ndocUseProjectFile to
// ndocFindAssemblies.
constexpr const char* kNDocModeRadios[] = {"rbProjectFile", "rbAssemblies", "rbFindAssemblies"};
// The positions differ between the two lists: "MSDN" is entry 4 here and entry 3 in the 1.3 list.
// A selection is therefore carried over by its text and not by its index.
const std::vector<std::string> kNDoc12Entries = {"HTML Help 2", "JavaDoc", "LaTeX", "LinearHtml", "MSDN", "XML",
                                                 "<unspecified>"};
const std::vector<std::string> kNDoc13Entries = {"JavaDoc", "LaTeX",       "LinearHtml",   "MSDN",
                                                 "MSDN 2003", "XML", "VS.NET 2003", "<unspecified>"};

// The pointer form of the cast gives null for another kind of action, which becomes an
// EKWException with a readable message instead of a std::bad_cast.
TKWNDocAction& NDocActionOf(IKWAction& action) {
  auto* ndoc = dynamic_cast<TKWNDocAction*>(&action);
  if (!ndoc) throw EKWException("The page edits NDoc actions only");
  return *ndoc;
}

// With the error_code overload a path that can't be examined counts as not existing instead of
// throwing. A directory of that name gives false too.
bool NDocFileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// The list line of an assembly=xml line: the assembly, and the XML file's name in brackets.
std::string AssemblyDisplay(const std::string& line) {
  // The first equals sign splits the line. Without one, eq is npos and substr takes the whole line
  // as the assembly. "a.dll=a.xml" is shown as "a.dll (a.xml)", while "a.dll=" is shown as
  // "a.dll".
  const std::size_t eq = line.find('=');
  const std::string assembly = line.substr(0, eq);
  const std::string xml = eq == std::string::npos ? std::string() : line.substr(eq + 1);
  return xml.empty() ? assembly : assembly + " (" + ExtractFileName(xml) + ")";
}

// Gives -1 for an absent entry, the value this code uses in ItemIndex for "nothing selected".
int IndexOfEntry(const std::vector<std::string>& items, const std::string& entry) {
  const auto found = std::find(items.begin(), items.end(), entry);
  return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

}  // namespace

// ---- Assembly dialog

void TNDocEditAssemblyForm::Load(const std::string& line) {
  // The reverse of Result: "a.dll=a.xml" fills both fields, and a line without an equals sign
  // leaves the XML field empty.
  const std::size_t eq = line.find('=');
  Assembly.Text = line.substr(0, eq);
  Xml.Text = eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

void TNDocEditAssemblyForm::AssemblyChosen(const std::string& path) {
  Assembly.Text = path;
  if (!Xml.Text.empty()) return;
  // For "lib.dll" this looks for "lib.xml" in the same folder. If there is none, the XML field
  // stays empty and the user can fill it by hand.
  const std::string xml = ChangeFileExt(path, ".xml");
  if (NDocFileExists(xml)) Xml.Text = xml;
}

// Works on a copy of the text, so that a chosen file goes through AssemblyChosen, which may also
// fill the XML field. Without an action there is no dialog.
void TNDocEditAssemblyForm::BrowseAssembly() {
  std::string text = Assembly.Text;
  if (action_ && GetFile(*action_, text, "Assemblies (*.dll, *.exe)|*.dll;*.exe")) AssemblyChosen(text);
}

void TNDocEditAssemblyForm::BrowseXml() {
  if (action_) GetFile(*action_, Xml.Text, "/doc Output files (*.xml)|*.xml|All Files|*.*");
}

// The equals sign is written even when the XML field is empty: "a.dll" gives "a.dll=", which Load
// splits back into the same two fields.
std::string TNDocEditAssemblyForm::Result() const {
  return Assembly.Text.empty() ? std::string() : Assembly.Text + "=" + Xml.Text;
}

// ---- "NDoc Options"

TNDOCFrame::TNDOCFrame() : TPageModel("NDoc Options") {
  AddControl("grpModes", CaptionState("NDoc modes"));
  AddControl("grpOptions", CaptionState("Options"));
  AddControl("grpVersion", CaptionState("NDoc version"));
  AddControl("rbProjectFile", CaptionState("Use NDoc project file"));
  AddControl("rbAssemblies", CaptionState("Specify assemblies"));
  AddControl("rbFindAssemblies", CaptionState("Search for assembiles (specify a starting directory)"));
  AddControl("edtProjectFile");
  AddControl("lstAssemblies");
  AddControl("btnAdd", CaptionState("Add"));
  AddControl("btnEdit", CaptionState("Edit"));
  AddControl("btnRemove", CaptionState("Remove"));
  AddControl("edtFindDirectory");
  AddControl("edtMaximumDepth", CaptionState("Maximum depth"));
  AddControl("chkVerbose", CaptionState("Verbose output"));
  AddControl("edtNamespaceSummaries", CaptionState("Namespace summaries file:"));
  AddControl("rb12", CaptionState("1.2"));
  AddControl("rb13", CaptionState("1.3"));
  // Only plain values are bound here. The mode, the assembly list and the version have no binding
  // and are carried by ReadActionData and WriteActionData.
  Bind({"edtProjectFile", "ProjectFile", TextConverter(), {}});
  Bind({"edtFindDirectory", "FindDirectory", TextConverter(), {}});
  Bind({"edtMaximumDepth", "MaximumDepth", TextConverter(), {}});
  Bind({"chkVerbose", "Verbose", CheckedConverter(), {}});
  Bind({"edtNamespaceSummaries", "NamespaceSummFile", TextConverter(), {}});
}

// Takes the assemblies into assemblies_, the page's working copy, which the add, edit and remove
// methods change. Version 1.3 goes through ChooseVersion, which also tells the other pages;
// otherwise only the two radios are set.
void TNDOCFrame::ReadActionData(IKWAction& action) {
  TKWNDocAction& ndoc = NDocActionOf(action);
  assemblies_.assign(ndoc.GetAssemblies().begin(), ndoc.GetAssemblies().end());
  TPageModel::ReadActionData(action);
  ShowAssemblies();
  ChooseMode(ndoc.GetNDocMode());
  if (ndoc.GetNDocVersion() == NDoc13) {
    ChooseVersion(NDoc13);
  } else {
    Control("rb12").Checked = true;
    Control("rb13").Checked = false;
  }
}

void TNDOCFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  TKWNDocAction& ndoc = NDocActionOf(action);
  // With no radio checked the action keeps the mode it had.
  for (int mode = ndocUseProjectFile; mode <= ndocFindAssemblies; ++mode) {
    if (Control(kNDocModeRadios[mode]).Checked) ndoc.SetNDocMode(static_cast<TNDocMode>(mode));
  }
  TStringList lines;
  for (const std::string& line : assemblies_) lines.Add(line);
  ndoc.SetAssemblies(lines);
  ndoc.SetNDocVersion(Control("rb13").Checked ? NDoc13 : NDoc12);
}

// The base class runs first, so the states set here are the ones that last. Edit and Remove need a
// selected line; the verbose and summaries controls are off while a project file is used.
void TNDOCFrame::UpdateActions() {
  TPageModel::UpdateActions();
  const bool selected = Control("lstAssemblies").ItemIndex >= 0;
  Control("btnEdit").Enabled = selected;
  Control("btnRemove").Enabled = selected;
  const bool projectMode = Control("rbProjectFile").Checked;
  Control("chkVerbose").Enabled = !projectMode;
  Control("edtNamespaceSummaries").Enabled = !projectMode;
}

// Checks one radio and clears the others, then calls UpdateActions because the verbose and
// summaries controls depend on the mode.
void TNDOCFrame::ChooseMode(TNDocMode mode) {
  for (int i = ndocUseProjectFile; i <= ndocFindAssemblies; ++i) Control(kNDocModeRadios[i]).Checked = i == mode;
  UpdateActions();
}

void TNDOCFrame::ChooseVersion(TNDocVersion version) {
  Control("rb12").Checked = version == NDoc12;
  Control("rb13").Checked = version == NDoc13;
  // The page holds its owner weakly and so doesn't keep it alive. If the owner is unset or gone,
  // the radios still change but no page is told.
  auto owner = owner_.lock();
  if (!owner) return;
  for (int i = 0; i < owner->GetPageCount(); ++i) {
    // Pages that don't implement IKWNDocPropertyPage give null here and are passed over.
    if (auto page = std::dynamic_pointer_cast<IKWNDocPropertyPage>(owner->GetPage(i))) page->NDocVersionChanged(version);
  }
}

// Rebuilds the visible list from assemblies_ in the same order, so an index in the list is also
// the index in the vector. Call it after each change to the vector. A selection beyond the new end
// is cleared: index 2 is dropped when only two lines remain.
void TNDOCFrame::ShowAssemblies() {
  std::vector<std::string> items;
  for (const std::string& line : assemblies_) items.push_back(AssemblyDisplay(line));
  TControlState& list = Control("lstAssemblies");
  list.Items = items;
  if (list.ItemIndex >= static_cast<int>(items.size())) list.ItemIndex = -1;
  UpdateActions();
}

// Nothing is added when the host has set no dialog, when the dialog returns false, or when the
// assembly field was left empty.
void TNDOCFrame::AddAssembly() {
  TNDocEditAssemblyForm form(Action());
  if (!ShowAssemblyDialog || !ShowAssemblyDialog(form) || form.Result().empty()) return;
  assemblies_.push_back(form.Result());
  ShowAssemblies();
}

void TNDOCFrame::EditAssembly() {
  const int index = Control("lstAssemblies").ItemIndex;
  // Guards the vector access below against a missing selection (-1) or an index past the end.
  if (index < 0 || index >= static_cast<int>(assemblies_.size())) return;
  TNDocEditAssemblyForm form(Action());
  // The form works on its own copy of the line, so a cancelled dialog leaves the stored line as it
  // was.
  form.Load(assemblies_[static_cast<std::size_t>(index)]);
  if (!ShowAssemblyDialog || !ShowAssemblyDialog(form) || form.Result().empty()) return;
  assemblies_[static_cast<std::size_t>(index)] = form.Result();
  ShowAssemblies();
}

// Deletes only after Confirm returns true; with no Confirm function set, nothing is removed.
void TNDOCFrame::RemoveAssembly() {
  const int index = Control("lstAssemblies").ItemIndex;
  if (index < 0 || index >= static_cast<int>(assemblies_.size())) return;
  if (!Confirm || !Confirm("Are you sure you want to delete the selected assembly reference?")) return;
  assemblies_.erase(assemblies_.begin() + index);
  Control("lstAssemblies").ItemIndex = -1;
  ShowAssemblies();
}

void TNDOCFrame::BrowseProjectFile() {
  if (Action()) GetFile(*Action(), Control("edtProjectFile").Text, "NDoc Project Files (*.ndoc)|*.ndoc");
}

// The text may hold an expression, so it is expanded to find the folder where the dialog starts.
// Only the start is expanded: the edit keeps its text unless a folder is chosen, which then
// replaces it.
void TNDOCFrame::BrowseFindDirectory() {
  std::string start = Control("edtFindDirectory").Text;
  if (auto* base = Action() ? Action()->BaseAction() : nullptr) {
    try {
      start = base->ExpandExpression(start, true);
    } catch (const std::exception&) {
      // The dialog starts at the text as written.
    }
  }
  std::string chosen;
  if (TUIFunctions::ActionBrowseForDirectory(ActionInterface(), start, "Select the base directory", chosen)) {
    Control("edtFindDirectory").Text = chosen;
  }
}

void TNDOCFrame::BrowseNamespaceSummaries() {
  if (Action()) GetFile(*Action(), Control("edtNamespaceSummaries").Text, "Text Files (*.txt)|*.txt|All Files|*.*");
}

// ---- "Documenter"

TNDocDocumenterFrame::TNDocDocumenterFrame() : TPageModel("Documenter") {
  std::vector<std::string> entries;
  for (int documenter = docHtmlHelp2; documenter <= docVSDotNet2003; ++documenter) {
    entries.push_back(DocumenterPageEntry(static_cast<TDocumenter>(documenter)));
  }
  // The loop doesn't reach docDefault, so its entry is added separately and ends the list.
  entries.push_back(DocumenterPageEntry(docDefault));
  AddControl("grpDocumenter", CaptionState("Documenter"));
  AddControl("cbDocumenter", ItemsState(entries));
  AddControl("lblProperties", CaptionState("Documenter properties (these have no effect if using an NDoc project file)"));
  AddControl("grdProperties", ItemsState({"Property", "Value"}));
  AddControl("btnAdd", CaptionState("&Add"));
  AddControl("btnDelete", CaptionState("&Delete"));
}

void TNDocDocumenterFrame::ReadActionData(IKWAction& action) {
  TKWNDocAction& ndoc = NDocActionOf(action);
  TControlState& list = Control("cbDocumenter");
  list.ItemIndex = IndexOfEntry(list.Items, DocumenterPageEntry(ndoc.GetDocumenter()));
  for (int documenter = docHtmlHelp2; documenter <= docVSDotNet2003; ++documenter) {
    props_[static_cast<std::size_t>(documenter)].Assign(ndoc.DocumenterProps(static_cast<TDocumenter>(documenter)));
  }
  // Marks the grid as belonging to no documenter. Otherwise the SaveGrid call inside
  // ShowDocumenter could write the grid's old rows over the properties just loaded.
  shown_ = docDefault;
  TPageModel::ReadActionData(action);
  ShowDocumenter();
}

// The visible grid is saved first, since its latest edits aren't in props_ yet. Then the lists of
// all documenters in the range go to the action, not only the one on show.
void TNDocDocumenterFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  SaveGrid();
  TKWNDocAction& ndoc = NDocActionOf(action);
  for (int documenter = docHtmlHelp2; documenter <= docVSDotNet2003; ++documenter) {
    ndoc.SetDocumenterProps(static_cast<TDocumenter>(documenter), props_[static_cast<std::size_t>(documenter)]);
  }
  const TControlState& list = Control("cbDocumenter");
  TDocumenter chosen = docDefault;
  // With nothing selected, or an entry that names no documenter, the action keeps its present
  // documenter.
  if (list.ItemIndex >= 0 && DocumenterFromPageEntry(list.Items[static_cast<std::size_t>(list.ItemIndex)], chosen)) {
    ndoc.SetDocumenter(chosen);
  }
}

void TNDocDocumenterFrame::UpdateActions() {
  TPageModel::UpdateActions();
  // docDefault stands for "no grid on show", so both buttons are off then, whatever the grid
  // itself would allow.
  const bool shown = shown_ != docDefault;
  Control("btnAdd").Enabled = shown && grid_.CanAdd();
  Control("btnDelete").Enabled = shown && grid_.CanDelete();
}

// Files the grid under shown_, the documenter whose rows it holds, which may already differ from
// the entry selected in the list.
void TNDocDocumenterFrame::SaveGrid() {
  // As the page always did: a grid of a single row (two counting its title) is not kept.
  if (shown_ == docDefault || grid_.RowCount() < 2) return;
  grid_.Save(props_[shown_]);
}

// Moves the grid to the documenter selected in the list. The old rows must be saved before shown_
// changes, or they would be filed under the new documenter. With no selection, chosen stays
// docDefault and the grid is cleared and disabled.
void TNDocDocumenterFrame::ShowDocumenter() {
  SaveGrid();
  const TControlState& list = Control("cbDocumenter");
  TDocumenter chosen = docDefault;
  if (list.ItemIndex >= 0) DocumenterFromPageEntry(list.Items[static_cast<std::size_t>(list.ItemIndex)], chosen);
  shown_ = chosen;
  const bool enabled = chosen != docDefault;
  Control("grdProperties").Enabled = enabled;
  Control("lblProperties").Enabled = enabled;
  if (enabled) {
    grid_.Load(props_[chosen]);
  } else {
    grid_.Clear();
  }
  UpdateActions();
}

void TNDocDocumenterFrame::ChooseEntry(int index) {
  Control("cbDocumenter").ItemIndex = index;
  ShowDocumenter();
}

// Swaps the list for the one of the given version and looks up the earlier entry again by its
// text. "JavaDoc", entry 1 under 1.2, becomes entry 0 under 1.3.
void TNDocDocumenterFrame::NDocVersionChanged(TNDocVersion version) {
  SaveGrid();
  TControlState& list = Control("cbDocumenter");
  const std::string before =
      list.ItemIndex >= 0 ? list.Items[static_cast<std::size_t>(list.ItemIndex)] : std::string();
  list.Items = version == NDoc12 ? kNDoc12Entries : kNDoc13Entries;
  list.ItemIndex = IndexOfEntry(list.Items, before);
  const bool unsupported = (version == NDoc12 && before == DocumenterPageEntry(docVSDotNet2003)) ||
                           (version == NDoc13 && before == DocumenterPageEntry(docHtmlHelp2));
  // A documenter tied to the other version gives way to the default entry, so the list doesn't end
  // up without a selection. Its properties stay in props_.
  if (unsupported) list.ItemIndex = IndexOfEntry(list.Items, DocumenterPageEntry(docDefault));
  ShowDocumenter();
}

// The grid decides whether a row may be added. UpdateActions follows because a new row can change
// what the grid allows next.
void TNDocDocumenterFrame::AddClicked() {
  if (grid_.CanAdd()) grid_.Add();
  UpdateActions();
}

void TNDocDocumenterFrame::DeleteClicked() {
  if (grid_.CanDelete()) grid_.Delete();
  UpdateActions();
}

// ---- Option page

void TNDocOptionsFrame::ReadOptions(IKWOptionsObject& option) {
  auto* ndoc = dynamic_cast<IKWNDocOptions*>(&option);
  if (!ndoc) return;
  NDoc12Location.Text = ndoc->GetNDocLocation();
  NDoc13Location.Text = ndoc->GetNDoc13Location();
  DefaultIs12.Checked = ndoc->GetDefaultNDocVer() == NDoc12;
  DefaultIs13.Checked = ndoc->GetDefaultNDocVer() == NDoc13;
}

void TNDocOptionsFrame::WriteOptions(IKWOptionsObject& option) {
  auto* ndoc = dynamic_cast<IKWNDocOptions*>(&option);
  if (!ndoc) return;
  ndoc->SetNDocLocation(NDoc12Location.Text);
  ndoc->SetNDoc13Location(NDoc13Location.Text);
  // Version 1.2 is stored unless the 1.3 radio is checked, so it also applies when neither is.
  ndoc->SetDefaultNDocVer(DefaultIs13.Checked ? NDoc13 : NDoc12);
}

namespace {

// Shared by both locations. The dialog starts in the folder of the present path, if there is one,
// and the edit changes only when a file is confirmed.
void BrowseConsole(TControlState& edit) {
  TFileDialogRequest request;
  request.InitialDir = edit.Text.empty() ? std::string() : ExtractFilePath(edit.Text);
  request.Filter = "NDoc Console (NDocConsole.exe)|ndocconsole.exe";
  request.Title = "Select File";
  request.Options = kOpenOptionFileMustExist;
  const TFileDialogAnswer answer = ShowFileDialog(request);
  if (answer.Confirmed && !answer.Files.empty()) edit.Text = answer.Files.front();
}

}  // namespace

void TNDocOptionsFrame::BrowseNDoc12() { BrowseConsole(NDoc12Location); }
void TNDocOptionsFrame::BrowseNDoc13() { BrowseConsole(NDoc13Location); }

}  // namespace quillon
