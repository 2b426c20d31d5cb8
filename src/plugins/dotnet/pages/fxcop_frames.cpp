/*
 * Moves data between an FxCop action and its property pages, and between the FxCop options object
 * and the option page. On the action pages, controls with a single value travel through bindings
 * served by the TPageModel base calls, while the lists, the excluded rules and the culture are
 * carried by hand in the ReadActionData and WriteActionData overrides. Menu and browse methods
 * change control state alone; list changes reach the action when WriteActionData joins the entries
 * into comma text. List entries enter through AddItem, which holds the rules on duplicates,
 * sorting and selection, so reading, editing and the dialogs all obey them.
 */
#include "plugins/dotnet/pages/fxcop_frames.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/base/names.h"
#include "core/base/string_list.h"
#include "core/design/file_dialogs.h"
#include "core/design/ui_functions.h"
#include "core/utils/file_name_text.h"
#include "forms/pages/page_binding.h"
#include "plugins/dotnet/fxcop/fxcop_action.h"
#include "plugins/dotnet/fxcop/fxcop_options.h"

namespace quillon {

namespace {

// Captions and patterns alternate, split by "|", and one entry may name several patterns separated
// by ";". Targets and rules share this filter.
constexpr const char* kAssemblyFilter = "Assemblies (*.exe;*.dll)|*.exe;*.dll|All files (*.*)|*.*";
constexpr const char* kXslFilter = "XSL files (*,xsl;*.xslt)|*.xsl;*.xslt|All files (*.*)|*.*";

// The list control's exact-string search, which ignores case.
int FxCopIndexOf(const TControlState& list, std::string_view text) {
  // A linear scan serves sorted and unsorted lists alike. With "A.dll" listed, a search for
  // "a.DLL" returns its index, so AddItem treats it as a duplicate.
  for (std::size_t i = 0; i < list.Items.size(); ++i) {
    if (SameText(list.Items[i], text)) return static_cast<int>(i);
  }
  return -1;
}

std::string FxCopCurrentFolder() {
  // The error_code overload reports a failure through its argument instead of throwing; the path
  // is then empty, and so is the start handed to the folder dialog.
  std::error_code error;
  return std::filesystem::current_path(error).string();
}

// The counterpart of FxCopCommaText: both go through TStringList, so splitting and joining follow
// the same rules for separators and quoting.
std::vector<std::string> FxCopCommaItems(const std::string& text) {
  TStringList list;
  list.SetCommaText(text);
  return std::vector<std::string>(list.begin(), list.end());
}

std::string FxCopCommaText(const std::vector<std::string>& items) {
  TStringList list;
  for (const std::string& item : items) list.Add(item);
  return list.CommaText();
}

// A file dialog's start for a text expanded through the action without raising.
std::string FxCopExpanded(IKWAction* action, const std::string& text) {
  // Without an action, or when it offers no base action, the text is used unexpanded.
  auto* base = action ? action->BaseAction() : nullptr;
  return base ? base->ExpandExpression(text, false) : text;
}

}  // namespace

// ---- Shared list behaviour.

std::string TFxCopListPage::GetHint() const { return fxcop_options::ReplaceFxCopDir(hint_); }

TKWFxCopAction& TFxCopListPage::FxCopActionOf(IKWAction& action) {
  // The pointer form of the cast gives null for a foreign type, which lets the page raise its own
  // exception. Callers can therefore use the returned reference without a check.
  auto* fxcop = dynamic_cast<TKWFxCopAction*>(&action);
  if (!fxcop) throw EKWException("The page edits FxCop actions only");
  return *fxcop;
}

TControlState& TFxCopListPage::AddList(std::string name, bool sorted) {
  // The name must be copied into sortedLists_ before the next line moves it away. AddItem looks it
  // up there to choose between sorted insertion and appending.
  if (sorted) sortedLists_.push_back(name);
  return AddControl(std::move(name));
}

bool TFxCopListPage::AddItem(std::string_view name, const std::string& text) {
  TControlState& list = Control(name);
  // A refused text leaves the entries, the current index and the selection as they were.
  if (text.empty() || FxCopIndexOf(list, text) >= 0) return false;
  auto at = list.Items.end();
  if (std::find(sortedLists_.begin(), sortedLists_.end(), name) != sortedLists_.end()) {
    // The binary search relies on the list already being in CompareText order. That holds because
    // ReadList starts from an empty list and both it and EditItem insert through this method.
    // Adding "b.dll" to "a.dll", "c.dll" yields position 1.
    at = std::lower_bound(list.Items.begin(), list.Items.end(), text,
                          [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  }
  list.ItemIndex = static_cast<int>(list.Items.insert(at, text) - list.Items.begin());
  // The new entry becomes the only selected one. EditItem works on ItemIndex and DeleteItems on
  // Selected, so both have to point to it.
  list.Selected = {list.ItemIndex};
  return true;
}

void TFxCopListPage::EditItem(std::string_view name) {
  TControlState& list = Control(name);
  // Without a valid current entry nothing is asked and nothing changes.
  if (list.ItemIndex < 0 || list.ItemIndex >= static_cast<int>(list.Items.size())) return;
  // A copy is needed: the dialog edits this string, and the entry must survive a cancelled dialog
  // unchanged.
  std::string text = list.Items[static_cast<std::size_t>(list.ItemIndex)];
  if (!InputQuery("Edit value", "New value:", text)) return;
  // The old entry goes before AddItem runs, otherwise a change of case alone would be refused as a
  // duplicate of itself. The new text lands at its sorted place or, in an unsorted list, at the
  // end. An empty answer, or one matching another entry, leaves the list one shorter.
  list.Items.erase(list.Items.begin() + list.ItemIndex);
  list.ItemIndex = -1;
  list.Selected.clear();
  AddItem(name, text);
}

void TFxCopListPage::DeleteItems(std::string_view name) {
  TControlState& list = Control(name);
  std::vector<int> selected = list.Selected;
  // Sorting through reverse iterators gives descending order, so an erase never shifts an index
  // still to be handled. For a selection of 1 and 3, entry 3 goes first and then 1; the other way
  // round, the old entry 3 would already have moved to 2.
  std::sort(selected.rbegin(), selected.rend());
  for (int index : selected) {
    // Indices outside the list are skipped, since erasing there would be undefined behaviour.
    if (index >= 0 && index < static_cast<int>(list.Items.size())) list.Items.erase(list.Items.begin() + index);
  }
  // The old indices no longer match the remaining entries, so the list ends with no selection and
  // no current entry.
  list.Selected.clear();
  list.ItemIndex = -1;
}

void TFxCopListPage::AddFiles(std::string_view list, const std::string& filter, const std::string& defaultExt,
                              bool several) {
  TFileDialogRequest request;
  request.Filter = filter;
  request.DefaultExt = defaultExt;
  // The flag is added to whatever options the request starts with; BrowseLocation, by contrast,
  // replaces them.
  if (several) request.Options |= kOpenOptionAllowMultiSelect;
  const TFileDialogAnswer answer = ShowFileDialog(request);
  if (!answer.Confirmed) return;
  // Files already listed are skipped one by one without stopping the rest, and the last file
  // really added ends up current.
  for (const std::string& file : answer.Files) AddItem(list, file);
}

void TFxCopListPage::AddFolder(std::string_view list, const std::string& title, const std::string& start) {
  std::string folder;
  // The list changes only after the browse call reports success, and AddItem still refuses an
  // empty or already listed folder.
  if (TUIFunctions::ActionBrowseForDirectory(ActionInterface(), start, title, folder)) AddItem(list, folder);
}

void TFxCopListPage::AddOther(std::string_view list, const std::string& caption, const std::string& prompt) {
  // Prefills the answer: confirming it unchanged adds the pattern "*.*" itself as an entry.
  std::string text = "*.*";
  if (InputQuery(caption, prompt, text)) AddItem(list, text);
}

void TFxCopListPage::ReadList(std::string_view name, const std::string& commaText) {
  TControlState& list = Control(name);
  list.Items.clear();
  list.Selected.clear();
  list.ItemIndex = -1;
  // Going through AddItem applies the list's rules to stored text as well. In the sorted target
  // list, "b,a,B" becomes "a", "b", and WrittenList later returns the list in that form.
  for (const std::string& item : FxCopCommaItems(commaText)) AddItem(name, item);
  // AddItem left the last entry current and selected; clearing both again lets the page open with
  // nothing chosen.
  list.Selected.clear();
  list.ItemIndex = -1;
}

std::string TFxCopListPage::WrittenList(std::string_view name) const { return FxCopCommaText(Control(name).Items); }

// ---- Targets.

TFrameFxCopTargets::TFrameFxCopTargets() : TFxCopListPage("Targets") {
  AddControl("grpProjectFile", CaptionState("Project file"));
  AddControl("edtProjectFile");
  AddControl("grpTargets", CaptionState("Targets"));
  // The target list is the one kept sorted. The lists of the other pages pass false, so their new
  // entries go to the end.
  AddList("lstTargets", true);
  AddControl("btnAdd", CaptionState("&Add"));
  AddControl("btnEdit", CaptionState("&Edit..."));
  AddControl("btnDelete", CaptionState("&Delete"));
  AddControl("mnuFiles", CaptionState("Files..."));
  AddControl("mnuFolder", CaptionState("Folder..."));
  AddControl("mnuOther", CaptionState("Other..."));
  // Ties the text of the edit box to the action's ProjectFile. The target list has no binding, so
  // both overrides below handle it themselves.
  Bind({"edtProjectFile", "ProjectFile", TextConverter(), {}});
}

void TFrameFxCopTargets::ReadActionData(IKWAction& action) {
  // FxCopActionOf runs before ReadList is entered, so an action of another type raises while the
  // list is still untouched.
  ReadList("lstTargets", FxCopActionOf(action).GetTargets());
  TPageModel::ReadActionData(action);
}

void TFrameFxCopTargets::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  // The base call covered the bound project file only; without this line, changes to the target
  // list would never reach the action.
  FxCopActionOf(action).SetTargets(WrittenList("lstTargets"));
}

void TFrameFxCopTargets::BrowseProjectFile() {
  // The box may hold an expression, so its expanded value decides the folder and file name the
  // dialog starts with. A confirmed choice replaces the expression with the chosen path, and a
  // cancelled dialog leaves it alone.
  const TFileDialogStart start = FileDialogStart(FxCopExpanded(Action(), Control("edtProjectFile").Text));
  TFileDialogRequest request;
  request.InitialDir = start.Folder;
  request.FileName = start.FileName;
  request.Filter = "FxCop Projects (*.FxCop)|*.FxCop|All files (*.*)|*.*";
  request.DefaultExt = "FxCop";
  const TFileDialogAnswer answer = ShowFileDialog(request);
  if (answer.Confirmed && !answer.Files.empty()) Control("edtProjectFile").Text = answer.Files.front();
}

void TFrameFxCopTargets::AddTargetFiles() { AddFiles("lstTargets", kAssemblyFilter, "", true); }
void TFrameFxCopTargets::AddTargetFolder() {
  AddFolder("lstTargets", "Select a folder containing target assemblies", "");
}
void TFrameFxCopTargets::AddOtherTarget() { AddOther("lstTargets", "Other target", "Filename:"); }

// ---- Rules.

TFrameFxCopRules::TFrameFxCopRules() : TFxCopListPage("Rules") {
  AddControl("grpRules", CaptionState("Rules"));
  AddList("lstRules", false);
  AddControl("btnAdd", CaptionState("&Add"));
  AddControl("btnEdit", CaptionState("&Edit..."));
  AddControl("btnDelete", CaptionState("&Delete"));
  AddControl("mnuFiles", CaptionState("Files..."));
  AddControl("mnuFolder", CaptionState("Folder..."));
  AddControl("mnuOther", CaptionState("Other..."));
  AddControl("mnuDefaultRules", CaptionState("Default Rules Folder"));
  AddControl("grpExclude", CaptionState("Exclude specific rules"));
  AddControl("lblOnePerLine", CaptionState("one rule per line"));
  // The memo is an ordinary control, not one made by AddList: its Items are the lines, one
  // excluded rule each.
  AddControl("memExclude");
}

void TFrameFxCopRules::ReadActionData(IKWAction& action) {
  TKWFxCopAction& fxcop = FxCopActionOf(action);
  ReadList("lstRules", fxcop.GetRules());
  // These lines are assigned directly instead of through AddItem, so no duplicate check or sorting
  // is applied to them.
  Control("memExclude").Items = FxCopCommaItems(fxcop.GetExludeRules());
  TPageModel::ReadActionData(action);
}

void TFrameFxCopRules::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  TKWFxCopAction& fxcop = FxCopActionOf(action);
  fxcop.SetRules(WrittenList("lstRules"));
  // Joins the memo's lines into the comma text from which ReadActionData splits them.
  fxcop.SetExludeRules(FxCopCommaText(Control("memExclude").Items));
}

void TFrameFxCopRules::AddRuleFiles() { AddFiles("lstRules", kAssemblyFilter, "", true); }
void TFrameFxCopRules::AddRuleFolder() {
  // The rule dialog starts in the process's current folder, whereas the one for targets is given
  // an empty start.
  AddFolder("lstRules", "Select a folder containing rules assemblies", FxCopCurrentFolder());
}
void TFrameFxCopRules::AddOtherRule() { AddOther("lstRules", "Other rule", "Filename:"); }
// The placeholder is stored as text and not resolved here. Choosing the menu entry again adds
// nothing, because AddItem finds the text already listed.
void TFrameFxCopRules::AddDefaultRulesFolder() { AddItem("lstRules", "$(FxCopDir)\\Rules"); }

// ---- Directories and imports.

TFrameFxCopAdditional::TFrameFxCopAdditional() : TFxCopListPage("Directories and Imports") {
  AddControl("grpDirectories", CaptionState("Target assemblies dependency folders"));
  AddList("lstDirectories", false);
  AddControl("btnAddDirectory", CaptionState("&Add..."));
  AddControl("btnEditDirectory", CaptionState("&Edit..."));
  AddControl("btnDeleteDirectory", CaptionState("&Delete"));
  AddControl("chkSearchGac", CaptionState("Search global assembly cache for missing references"));
  AddControl("grpImports", CaptionState("Import reports and projects"));
  AddList("lstImports", false);
  AddControl("btnAddImport", CaptionState("Add"));
  AddControl("btnEditImport", CaptionState("Edit..."));
  AddControl("btnDeleteImport", CaptionState("Delete"));
  AddControl("mnuFiles", CaptionState("Files..."));
  AddControl("mnuFolder", CaptionState("Folder..."));
  AddControl("mnuOther", CaptionState("Other..."));
  // Only the check box is bound; the two lists of this page are read and written separately below.
  Bind({"chkSearchGac", "SearchGac", CheckedConverter(), {}});
}

void TFrameFxCopAdditional::ReadActionData(IKWAction& action) {
  TKWFxCopAction& fxcop = FxCopActionOf(action);
  // Each list has its own property on the action, and ReadList empties the control first, so
  // reading another action leaves no entries of the previous one behind.
  ReadList("lstDirectories", fxcop.GetDirectories());
  ReadList("lstImports", fxcop.GetImportReports());
  TPageModel::ReadActionData(action);
}

void TFrameFxCopAdditional::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  TKWFxCopAction& fxcop = FxCopActionOf(action);
  // Both lists are written even if only one was changed, since the page keeps no record of edits.
  fxcop.SetDirectories(WrittenList("lstDirectories"));
  fxcop.SetImportReports(WrittenList("lstImports"));
}

void TFrameFxCopAdditional::AddDirectory() {
  const TControlState& list = Control("lstDirectories");
  // Browsing starts at the current entry, or in the current folder when there is none, as after
  // ReadList or DeleteItems. The conditional below yields a temporary string, so the start does
  // not refer into the list while AddItem inserts into it.
  const bool current = list.ItemIndex >= 0 && list.ItemIndex < static_cast<int>(list.Items.size());
  AddFolder("lstDirectories", "Select Directory",
            current ? list.Items[static_cast<std::size_t>(list.ItemIndex)] : FxCopCurrentFolder());
}

void TFrameFxCopAdditional::AddImportFiles() {
  // One file per call, unlike the multiple selection for targets and rules. Projects and XML
  // reports go into the same list.
  AddFiles("lstImports", "FxCop Projects and Reports (*.FxCop;*.xml)|*.FxCop;*.xml|All files (*.*)|*.*", "FxCop",
           false);
}
void TFrameFxCopAdditional::AddImportFolder() {
  AddFolder("lstImports", "Select a folder containing reports and/or project sto import:", FxCopCurrentFolder());
}
void TFrameFxCopAdditional::AddOtherImport() { AddOther("lstImports", "Other imports", "File/Folder:"); }

// ---- Types and members.

TFrameFxCopTypesAndMembers::TFrameFxCopTypesAndMembers() : TFxCopListPage("Types and Members") {
  AddControl("grpTypes", CaptionState("Types and members"));
  AddList("lstTypes", false);
  AddControl("btnAdd", CaptionState("&Add..."));
  AddControl("btnEdit", CaptionState("&Edit..."));
  AddControl("btnDelete", CaptionState("&Delete"));
}

void TFrameFxCopTypesAndMembers::ReadActionData(IKWAction& action) {
  // Types and members use the same comma text as the other lists, so names repeated with different
  // case collapse into the first one.
  ReadList("lstTypes", FxCopActionOf(action).GetAnalyzeTypes());
  TPageModel::ReadActionData(action);
}

void TFrameFxCopTypesAndMembers::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  FxCopActionOf(action).SetAnalyzeTypes(WrittenList("lstTypes"));
}

void TFrameFxCopTypesAndMembers::AddType() {
  // Confirming the prefilled answer adds "*" itself; a cleared answer is refused by AddItem.
  std::string text = "*";
  if (InputQuery("Add type or member to check", "Name:", text)) AddItem("lstTypes", text);
}

// ---- Options.

TFrameFxCopOptions::TFrameFxCopOptions() : TFxCopListPage("Options") {
  AddControl("grpFiles", CaptionState("Files & directories"));
  AddControl("edtOutputFilename", CaptionState("Output filename:"));
  AddControl("edtTransformationXSL", CaptionState("Transformation XSL:"));
  AddControl("chkApplyXSLToReport", CaptionState("Apply XSL tranformation to the analysis report"));
  AddControl("edtOutXSL", CaptionState("Out XSL file (referenced by the xml-stylesheet processing instruction in the "
                                       "analysys report):"));
  AddControl("edtPlatformFolder", CaptionState("Platform folder:"));
  AddControl("grpOptions", CaptionState("Options"));
  AddControl("chkCaptureOutput", CaptionState("Capture output"));
  AddControl("chkVerboseReport", CaptionState("Verbose"));
  AddControl("chkSummaryReport", CaptionState("Include summary report in output"));
  AddControl("chkUpdateProjectFile", CaptionState("Update project file"));
  AddControl("chkIgnoreGenerated", CaptionState("Ignore generated code"));
  // The culture has no binding: ReadActionData and WriteActionData translate between the stored
  // code and the index in this list, so the codes must be spelled as the action stores them.
  TControlState& culture = AddControl(
      "cbCulture",
      ItemsState({"",   "af", "ar", "az", "be", "bg",  "ca", "cs", "da", "de", "dv", "el", "en",  "es",  "et",
                  "eu", "fa", "fi", "fo", "fr", "gl",  "gu", "he", "hi", "hr", "hu", "hy", "id",  "is",  "it",
                  "ja", "ka", "kk", "kn", "ko", "kok", "ky", "lt", "lv", "mk", "mn", "mr", "ms",  "nl",  "no",
                  "pa", "pl", "pt", "ro", "ru", "sa",  "sk", "sl", "sq", "sr", "sv", "sw", "syr", "ta",  "te",
                  "th", "tr", "tt", "uk", "ur", "uz",  "vi", "zh-CHS", "zh-CHT"}));
  // The control was created from its items, so the caption is set afterwards through the returned
  // reference.
  culture.Caption = "Spelling culture:";
  // A binding pairs a control with an action property. A setting added to this page needs both a
  // control above and a binding here, unless the overrides below carry it by hand.
  Bind({"edtOutputFilename", "OutputFilename", TextConverter(), {}});
  Bind({"edtTransformationXSL", "TransformationXSL", TextConverter(), {}});
  Bind({"chkApplyXSLToReport", "ApplyXSLToReport", CheckedConverter(), {}});
  Bind({"edtOutXSL", "OutXSL", TextConverter(), {}});
  Bind({"edtPlatformFolder", "PlatformFolder", TextConverter(), {}});
  Bind({"chkCaptureOutput", "CaptureOutput", CheckedConverter(), {}});
  Bind({"chkVerboseReport", "VerboseReport", CheckedConverter(), {}});
  Bind({"chkSummaryReport", "SummaryReport", CheckedConverter(), {}});
  Bind({"chkUpdateProjectFile", "UpdateProjectFile", CheckedConverter(), {}});
  Bind({"chkIgnoreGenerated", "IgnoreGenerated", CheckedConverter(), {}});
}

void TFrameFxCopOptions::ReadActionData(IKWAction& action) {
  TControlState& culture = Control("cbCulture");
  const std::string stored = FxCopActionOf(action).GetCulture();
  // The comparison is exact and respects case: "zh-CHS" is found, "zh-chs" is not.
  const auto found = std::find(culture.Items.begin(), culture.Items.end(), stored);
  // A culture not in the list shows nothing selected.
  culture.ItemIndex = found == culture.Items.end() ? -1 : static_cast<int>(found - culture.Items.begin());
  // The text follows the index, so a culture outside the list leaves the box empty.
  culture.Text = culture.ItemIndex >= 0 ? stored : std::string();
  TPageModel::ReadActionData(action);
}

void TFrameFxCopOptions::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  const TControlState& culture = Control("cbCulture");
  // The chosen item counts, not the text of the box. An index of -1, as ReadActionData sets for a
  // culture outside the list, stores an empty culture.
  const bool chosen = culture.ItemIndex >= 0 && culture.ItemIndex < static_cast<int>(culture.Items.size());
  FxCopActionOf(action).SetCulture(chosen ? culture.Items[static_cast<std::size_t>(culture.ItemIndex)] : "");
}

void TFrameFxCopOptions::BrowseOutputFile() {
  std::string chosen;
  // The present text is passed as the starting point, and the box is overwritten only when the
  // call reports a choice.
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtOutputFilename").Text, 0, 0, 0, "",
                                        "Select File", "Report files (*.xml)|*.xml|All files (*.*)|*.*", chosen)) {
    Control("edtOutputFilename").Text = chosen;
  }
}

void TFrameFxCopOptions::BrowseTransformationXSL() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtTransformationXSL").Text, 0, 0, 0, "",
                                        "Select File", kXslFilter, chosen)) {
    Control("edtTransformationXSL").Text = chosen;
  }
}

void TFrameFxCopOptions::BrowseOutXSL() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtOutXSL").Text, 0, 0, 0, "", "Select File",
                                        kXslFilter, chosen)) {
    Control("edtOutXSL").Text = chosen;
  }
}

void TFrameFxCopOptions::BrowsePlatformFolder() {
  // Also with a folder entered: the dialog starts there.
  std::string chosen;
  // An empty result is ignored even when the call succeeds, so it cannot wipe a folder already
  // entered.
  if (TUIFunctions::ActionBrowseForDirectory(
          ActionInterface(), Control("edtPlatformFolder").Text,
          "Select the folder containing the mscorlib.dll used when compiling the target assemblies:", chosen) &&
      !chosen.empty()) {
    Control("edtPlatformFolder").Text = chosen;
  }
}

// ---- Option page.

void TFxCopOptionsFrame::ReadOptions(IKWOptionsObject& option) {
  // An options object of another type is passed over silently and the box keeps its text, unlike
  // on the action pages, where a foreign action raises.
  if (auto* fxcop = dynamic_cast<IKWFxCopOptions*>(&option)) Location.Text = fxcop->GetFxCopExe();
}

void TFxCopOptionsFrame::WriteOptions(IKWOptionsObject& option) {
  // The text is stored as typed; whether the file exists is not tested here.
  if (auto* fxcop = dynamic_cast<IKWFxCopOptions*>(&option)) fxcop->SetFxCopExe(Location.Text);
}

void TFxCopOptionsFrame::BrowseLocation() {
  TFileDialogRequest request;
  request.InitialDir = Location.Text.empty() ? std::string() : ExtractFilePath(Location.Text);
  request.Filter = "FxCopCmd.Exe|FxCopCmd.exe";
  // Plain assignment, so file-must-exist is the only option left, whatever the request started
  // with.
  request.Options = kOpenOptionFileMustExist;
  const TFileDialogAnswer answer = ShowFileDialog(request);
  // A cancelled dialog, or an answer without files, keeps the present location.
  if (answer.Confirmed && !answer.Files.empty()) Location.Text = answer.Files.front();
}

}  // namespace quillon
