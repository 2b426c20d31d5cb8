#include "plugins/dotnet/pages/obfuscator_frames.h"

#include <algorithm>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/base/names.h"
#include "core/base/string_list.h"
#include "core/design/file_dialogs.h"
#include "core/design/ui_functions.h"
#include "core/scripting/host_hook.h"
#include "core/utils/file_name_text.h"
#include "forms/pages/page_binding.h"
#include "plugins/dotnet/obfuscators/demeanor_action.h"
#include "plugins/dotnet/obfuscators/dotfuscator_action.h"
#include "plugins/dotnet/obfuscators/xenocode_action.h"

namespace quillon {

namespace {

// Raises for an action of another type instead of returning null, so callers use the reference
// without a check. The name only serves the message.
template <class A>
A& ObfuscatorActionOf(IKWAction& action, const char* name) {
  auto* typed = dynamic_cast<A*>(&action);
  if (!typed) throw EKWException(std::string("The page edits ") + name + " actions only");
  return *typed;
}

// A text expanded through the page's action without raising.
std::string ObfuscatorExpanded(IKWAction* action, const std::string& text) {
  // Without an action, or without a base action behind it, the text comes back unexpanded.
  auto* base = action ? action->BaseAction() : nullptr;
  return base ? base->ExpandExpression(text, false) : text;
}

// An empty folder stays empty: adding a slash would turn a relative result such as "Demeanor" into
// the rooted "/Demeanor".
std::string WithTrailingDelimiter(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

std::vector<std::string> LinesOf(const TStringList& list) { return std::vector<std::string>(list.begin(), list.end()); }

TStringList ListOf(const std::vector<std::string>& lines) {
  TStringList list;
  for (const std::string& line : lines) list.Add(line);
  return list;
}

// The position in this array is the version number used throughout the page, and it is cast to and
// from TXenoCodeVersion. The order therefore has to follow that enumeration: index 0 is 2004,
// index 4 is 2008.
constexpr const char* kVersionButtons[] = {"rb2004", "rb2005", "rb2006", "rb2007", "rb2008"};
// The preset combo's order differs from the enumeration's.
constexpr TXenoCodePreset kPresetItems[] = {xcpUseDefault, xcpAgressive, xcpConservative, xpcSize, xpcMeta, xcpNull};

}  // namespace

// ---- Dotfuscator.

TDotfuscatorFrame::TDotfuscatorFrame() : TPageModel("Settings") {
  AddControl("grpConfigurationFile", CaptionState("Configuration file"));
  AddControl("edtConfigurationFile");
  AddControl("cbVerbosity", ItemsState({"Quiet", "Normal", "Verbose"})).Caption = "Verbosity:";
  AddControl("chkInvestigateOnly", CaptionState("Investigate only"));
  AddControl("chkShowWindow", CaptionState("Show window (for community edition as it pops up a dialog)"));
  AddControl("grdProperties", ItemsState({"Name", "Value"})).Caption = "Properties:";
  AddControl("btnAdd", CaptionState("&Add"));
  AddControl("btnDelete", CaptionState("&Delete"));
  Bind({"edtConfigurationFile", "ConfigurationFile", TextConverter(), {}});
  // Converted by ordinal, so the order of the combo's items has to match the order of the
  // property's values.
  Bind({"cbVerbosity", "Verbosity", OrdinalIndexConverter(), {}});
  Bind({"chkInvestigateOnly", "InvestigateOnly", CheckedConverter(), {}});
  Bind({"chkShowWindow", "ShowDotfuscatorWindow", CheckedConverter(), {}});
}

// The property grid has no binding, so it is loaded here. The cast comes first, so an action of
// the wrong type raises before the grid or a bound control is touched.
void TDotfuscatorFrame::ReadActionData(IKWAction& action) {
  grid_.Load(ObfuscatorActionOf<TKWDotfuscatorAction>(action, "Dotfuscator").GetProperties());
  TPageModel::ReadActionData(action);
}

void TDotfuscatorFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  // The grid saves into a fresh list that is then handed over whole, so rows deleted on the page
  // disappear from the action as well.
  TStringList lines;
  grid_.Save(lines);
  ObfuscatorActionOf<TKWDotfuscatorAction>(action, "Dotfuscator").SetProperties(lines);
}

// The grid decides what is possible, and the buttons only mirror it. Both click methods call this
// again, because adding or deleting a row can change either answer.
void TDotfuscatorFrame::UpdateActions() {
  TPageModel::UpdateActions();
  Control("btnAdd").Enabled = grid_.CanAdd();
  Control("btnDelete").Enabled = grid_.CanDelete();
}

void TDotfuscatorFrame::AddClicked() {
  // Asked again here because the button's Enabled state is only as recent as the last
  // UpdateActions.
  if (grid_.CanAdd()) grid_.Add();
  UpdateActions();
}

void TDotfuscatorFrame::DeleteClicked() {
  if (grid_.CanDelete()) grid_.Delete();
  UpdateActions();
}

void TDotfuscatorFrame::BrowseConfigurationFile() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtConfigurationFile").Text, 0, 0, 0, "",
                                        "Select File", "Configuration files (*.xml)|*.xml|All files (*.*)|*.*",
                                        chosen)) {
    Control("edtConfigurationFile").Text = chosen;
  }
}

// ---- Demeanor settings.

TDemeanorPEFrame::TDemeanorPEFrame() : TPageModel("Settings") {
  AddControl("edtAssembly", CaptionState("Assembly:"));
  AddControl("edtOutputFolder", CaptionState("Output folder:"));
  AddControl("edtReportFile", CaptionState("Report file:"));
  AddControl("grpNaming", CaptionState("Naming method"));
  AddControl("rbNames", CaptionState("Names"));
  AddControl("rbNumbers", CaptionState("Numbers"));
  AddControl("rbUnicode", CaptionState("Unicode"));
  AddControl("grpOptions", CaptionState("Options"));
  AddControl("chkObfuscateAll", CaptionState("Obfuscate all"));
  AddControl("chkCompilerControlled", CaptionState("Compiler controlled"));
  AddControl("chkInSitu", CaptionState("Obfuscate metadata insitu"));
  AddControl("chkForceParameters", CaptionState("Force parameters"));
  AddControl("chkVerbose", CaptionState("Verbose"));
  AddControl("grpElements", CaptionState("Elements"));
  // The items have to stay in the order of TDemeanorCategory: reading and writing use the
  // enumeration's value directly as the item index in Selected.
  AddControl("clbElements", ItemsState({"Enumerations", "Events", "Fields", "Method", "Parameters", "Properties",
                                        "Types", "Resources"}));
  // The assembly first: its defaults for the output folder and report are then overwritten.
  Bind({"edtAssembly", "AssemblyName", TextConverter(), {}});
  Bind({"edtOutputFolder", "OutputFolder", TextConverter(), {}});
  Bind({"edtReportFile", "ReportFile", TextConverter(), {}});
  Bind({"chkObfuscateAll", "ObfuscateAll", CheckedConverter(), {}});
  Bind({"chkCompilerControlled", "CompilerControlled", CheckedConverter(), {}});
  Bind({"chkInSitu", "InSitu", CheckedConverter(), {}});
  Bind({"chkForceParameters", "ForceParameters", CheckedConverter(), {}});
  Bind({"chkVerbose", "Verbose", CheckedConverter(), {}});
}

// The assembly name is put in by hand first so that AssemblyChanged can suggest a folder and a
// report for empty edits. The base call has to follow, since the action's own values must win over
// those suggestions.
void TDemeanorPEFrame::ReadActionData(IKWAction& action) {
  TKWDemeanorAction& demeanor = ObfuscatorActionOf<TKWDemeanorAction>(action, "Demeanor");
  Control("edtAssembly").Text = demeanor.GetAssemblyName();
  AssemblyChanged();
  TPageModel::ReadActionData(action);
  // Each button is set from the same value, so at most one of the three ends up checked.
  Control("rbNames").Checked = demeanor.GetNaming() == dnoName;
  Control("rbNumbers").Checked = demeanor.GetNaming() == dnoNumeric;
  Control("rbUnicode").Checked = demeanor.GetNaming() == dnoUnicode;
  TControlState& elements = Control("clbElements");
  // Cleared before filling, or a second read would append to the categories of the first.
  elements.Selected.clear();
  for (int i = dcEnumerations; i <= dcResources; ++i) {
    if (demeanor.GetObfuscateCategories().Contains(static_cast<TDemeanorCategory>(i))) elements.Selected.push_back(i);
  }
}

void TDemeanorPEFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  TKWDemeanorAction& demeanor = ObfuscatorActionOf<TKWDemeanorAction>(action, "Demeanor");
  // Unicode is the fallback: it is stored when its button is checked and also when none of the
  // three is.
  demeanor.SetNaming(Control("rbNames").Checked     ? dnoName
                     : Control("rbNumbers").Checked ? dnoNumeric
                                                    : dnoUnicode);
  // Built from an empty set, so a category whose check mark was removed drops out of the action.
  TDemeanorCategories categories;
  for (int i : Control("clbElements").Selected) {
    // The range check guards the cast, so an index outside the enumeration is skipped.
    if (i >= dcEnumerations && i <= dcResources) categories.Include(static_cast<TDemeanorCategory>(i));
  }
  demeanor.SetObfuscateCategories(categories);
}

// Suggests paths for edits that are still empty and never replaces a text already there. For
// "/src/app.dll" the output folder becomes "/src/Demeanor" and the report
// "/src/Demeanor/appReport.xml". Once filled, both stay as they are when the assembly changes
// again.
void TDemeanorPEFrame::AssemblyChanged() {
  const std::string assembly = Control("edtAssembly").Text;
  TControlState& output = Control("edtOutputFolder");
  if (output.Text.empty()) output.Text = WithTrailingDelimiter(ExtractFilePath(assembly)) + "Demeanor";
  // Has to come after the output folder, because the report's path is built from the folder as it
  // now stands, typed or suggested.
  TControlState& report = Control("edtReportFile");
  if (report.Text.empty() && !output.Text.empty()) {
    report.Text = WithTrailingDelimiter(output.Text) + ChangeFileExt(ExtractFileName(assembly), "") + "Report.xml";
  }
}

void TDemeanorPEFrame::BrowseAssembly() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtAssembly").Text, 0, 0, 0, "", "Select File",
                                        "Assembly files (*.exe;*.dll)|*.exe;*.dll|All files (*.*)|*.*", chosen)) {
    Control("edtAssembly").Text = chosen;
    // Follows the new text, so a browsed assembly gets the same suggestions as a typed one.
    AssemblyChanged();
  }
}

void TDemeanorPEFrame::BrowseOutputFolder() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForDirectory(ActionInterface(), Control("edtOutputFolder").Text, "Select Directory",
                                             chosen)) {
    Control("edtOutputFolder").Text = chosen;
  }
}

void TDemeanorPEFrame::BrowseReportFile() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtReportFile").Text, 0, 0, 0, "", "Select File",
                                        "Report files (*.xml)|*.xml|All files (*.*)|*.*", chosen)) {
    Control("edtReportFile").Text = chosen;
  }
}

// ---- Demeanor exclusions.

TDemeanorExcludeFrame::TDemeanorExcludeFrame() : TPageModel("Excluded Types and Members") {
  AddControl("lstExclude", ItemsState({})).Caption = "Type or Member";
  AddControl("btnAdd", CaptionState("Add"));
  AddControl("mnuStandard", CaptionState("Standard..."));
  AddControl("mnuRegularExpression", CaptionState("Regular Expression..."));
  AddControl("btnEdit", CaptionState("Edit..."));
  AddControl("btnDelete", CaptionState("Delete"));
}

// Merges the action's two lists into entries_, standard entries first, with a flag that remembers
// the kind. The list control shows only the texts, so entries_ is the page's real data and the
// control a copy of it.
void TDemeanorExcludeFrame::ReadActionData(IKWAction& action) {
  TKWDemeanorAction& demeanor = ObfuscatorActionOf<TKWDemeanorAction>(action, "Demeanor");
  entries_.clear();
  for (const std::string& line : demeanor.GetExclude()) entries_.push_back({line, false});
  for (const std::string& line : demeanor.GetRegularExpressions()) entries_.push_back({line, true});
  // Selected holds positions, and those would point at unrelated entries after a reload.
  Control("lstExclude").Selected.clear();
  ShowEntries();
  TPageModel::ReadActionData(action);
}

void TDemeanorExcludeFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  TKWDemeanorAction& demeanor = ObfuscatorActionOf<TKWDemeanorAction>(action, "Demeanor");
  TStringList standard;
  TStringList expressions;
  // The flag sorts each entry back into its own list. Order is kept within a kind but not between
  // kinds: standard A, expression B, standard C come back on the next read as A, C, B.
  for (const TEntry& entry : entries_) (entry.RegularExpression ? expressions : standard).Add(entry.Text);
  demeanor.SetExclude(standard);
  demeanor.SetRegularExpressions(expressions);
}

// The comparison runs one way: with "MyApp.Forms" in the list, "myapp" counts as listed, while an
// entry "MyApp" does not block "MyApp.Forms". An empty text would match any entry, so callers turn
// it away first. Both kinds of entry are searched together.
bool TDemeanorExcludeFrame::IsListed(const std::string& text) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const TEntry& entry) {
    return entry.Text.size() >= text.size() && SameText(std::string_view(entry.Text).substr(0, text.size()), text);
  });
}

// Needed after every change to entries_: editing and deleting use the control's selected positions
// as indexes into entries_, so the two must have the same length and order.
void TDemeanorExcludeFrame::ShowEntries() {
  TControlState& list = Control("lstExclude");
  list.Items.clear();
  for (const TEntry& entry : entries_) list.Items.push_back(entry.Text);
}

// The initial text is what the prompt opens with. A cancelled prompt or an empty answer changes
// nothing, and a listed text is reported and dropped.
void TDemeanorExcludeFrame::Add(bool regularExpression, const std::string& initial) {
  std::string text = initial;
  if (!InputQuery("Exclude", "Type or member:", text) || text.empty()) return;
  if (IsListed(text)) {
    ShowMessageBox("\"" + text + "\" is already in list", "Exclude", 0);
    return;
  }
  entries_.push_back({text, regularExpression});
  ShowEntries();
  // Only the new entry is selected; it was appended, so its position is the new size less one.
  Control("lstExclude").Selected = {static_cast<int>(entries_.size()) - 1};
}

void TDemeanorExcludeFrame::AddStandard() { Add(false, "[Name of type or member]"); }
void TDemeanorExcludeFrame::AddRegularExpression() { Add(true, "[Regular expression for type or member]"); }

// Works on the first selected entry only, whatever else is selected. The entry keeps its kind, as
// only the text is replaced.
void TDemeanorExcludeFrame::EditSelected() {
  const std::vector<int>& selected = Control("lstExclude").Selected;
  // Checked before indexing, since the selection is plain data that may be empty or out of range.
  if (selected.empty() || selected.front() < 0 || selected.front() >= static_cast<int>(entries_.size())) return;
  TEntry& entry = entries_[static_cast<std::size_t>(selected.front())];
  std::string text = entry.Text;
  if (!InputQuery("Exclude", "Type or member:", text) || text.empty()) return;
  // The entry itself takes part, so an unchanged text is reported too.
  if (IsListed(text)) {
    ShowMessageBox("\"" + text + "\" is already in list", "Exclude", 0);
    return;
  }
  entry.Text = text;
  ShowEntries();
}

// Positions are erased from the highest down so that the remaining ones stay valid. With 0 and 2
// selected out of three entries, 2 goes first and then 0; the other way round, 2 would lie past
// the end after the first erase. The selection is copied because it is sorted here.
void TDemeanorExcludeFrame::DeleteSelected() {
  std::vector<int> selected = Control("lstExclude").Selected;
  std::sort(selected.rbegin(), selected.rend());
  for (int index : selected) {
    if (index >= 0 && index < static_cast<int>(entries_.size())) entries_.erase(entries_.begin() + index);
  }
  // The old positions no longer name the same entries.
  Control("lstExclude").Selected.clear();
  ShowEntries();
}

// ---- XenoCode settings.

TXenoCodeFrame::TXenoCodeFrame() : TPageModel("Settings") {
  AddControl("grpVersion", CaptionState("XenoCode version"));
  AddControl("rb2004", CaptionState("XenoCode 2004"));
  AddControl("rb2005", CaptionState("XenoCode 2005"));
  AddControl("rb2006", CaptionState("XenoCode 2006"));
  AddControl("rb2007", CaptionState("XenoCode 2007"));
  AddControl("rb2008", CaptionState("XenoCode 2008"));
  AddControl("lblConfigFile", CaptionState("Configuration File:"));
  AddControl("edtConfigFile");
  AddControl("edtOutputFolder", CaptionState("Output folder:"));
  AddControl("edtMapFile", CaptionState("Map file:"));
  AddControl("edtMSIPath", CaptionState("Path to source MSI package (XenoCode 2007 only):"));
  AddControl("grpPathMap", CaptionState("Path map (XenoCode 2007+ only)"));
  AddControl("edtPathPrefix", CaptionState("Path prefix pattern"));
  AddControl("edtPathReplacement", CaptionState("Path replacement pattern"));
  // The version buttons are not bound; reading and writing translate them through CheckedVersion
  // and kVersionButtons.
  Bind({"edtConfigFile", "ConfigFile", TextConverter(), {}});
  Bind({"edtOutputFolder", "OutputFolder", TextConverter(), {}});
  Bind({"edtMapFile", "MapFile", TextConverter(), {}});
  Bind({"edtMSIPath", "MSIPath", TextConverter(), {}});
  Bind({"edtPathPrefix", "PathPrefix", TextConverter(), {}});
  Bind({"edtPathReplacement", "PathReplacement", TextConverter(), {}});
}

// Returns the first checked button's index. Callers have to handle -1 before using it as a table
// index or casting it to a version.
int TXenoCodeFrame::CheckedVersion() const {
  for (int i = 0; i < 5; ++i) {
    if (Control(kVersionButtons[i]).Checked) return i;
  }
  return -1;
}

// Has to run after each change of the version buttons. 2006 and 2007 show the project caption; the
// other versions, and no version at all, show the configuration caption.
void TXenoCodeFrame::UpdateConfigLabel() {
  const int version = CheckedVersion();
  Control("lblConfigFile").Caption =
      version == XenoCode2006 || version == XenoCode2007 ? "Project File:" : "Configuration File:";
}

void TXenoCodeFrame::ReadActionData(IKWAction& action) {
  const int version = ObfuscatorActionOf<TKWXenoCodeAction>(action, "XenoCode").GetXenoCodeVersion();
  // Sets all five buttons, so an earlier choice is cleared along with the new one being checked.
  for (int i = 0; i < 5; ++i) Control(kVersionButtons[i]).Checked = i == version;
  TPageModel::ReadActionData(action);
  // Comes after the buttons are set, because the caption is derived from them.
  UpdateConfigLabel();
}

void TXenoCodeFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  const int version = CheckedVersion();
  // With no button checked the action keeps the version it had.
  if (version >= 0) {
    ObfuscatorActionOf<TKWXenoCodeAction>(action, "XenoCode").SetXenoCodeVersion(static_cast<TXenoCodeVersion>(version));
  }
}

// Each button's state is stored separately, so the others are cleared here by hand. An index
// outside 0 to 4 leaves none checked.
void TXenoCodeFrame::VersionClicked(int index) {
  for (int i = 0; i < 5; ++i) Control(kVersionButtons[i]).Checked = i == index;
  UpdateConfigLabel();
}

void TXenoCodeFrame::BrowseConfigFile() {
  static constexpr const char* kFilters[] = {
      "XenoCode Configurations (*.xcConfig)|*.xcConfig|All files|*.*",
      "XenoCode Configurations (*.xcproj)|*.xcproj|All files|*.*",
      "XenoCode Project (*.postbuild)|*.postbuild|All files|*.*",
      "XenoCode Project (*.postbuild)|*.postbuild|All files|*.*",
      "",
  };
  // Selects the filter by position in the table above, so a new version needs an entry there too;
  // -1 is caught before the lookup.
  const int version = CheckedVersion();
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtConfigFile").Text, 0, 0, 0, "", "Select File",
                                        version >= 0 ? kFilters[version] : "", chosen)) {
    Control("edtConfigFile").Text = chosen;
  }
}

void TXenoCodeFrame::BrowseOutputFolder() {
  std::string start = Control("edtOutputFolder").Text;
  // With no folder entered, the dialog starts at the configuration file's folder, for example
  // "/build/" for "/build/app.xcproj". The text is expanded first because it may contain
  // expressions. The start is only a suggestion: the edit stays empty unless a folder is chosen.
  if (start.empty()) start = ObfuscatorExpanded(Action(), ExtractFilePath(Control("edtConfigFile").Text));
  std::string chosen;
  if (TUIFunctions::ActionBrowseForDirectory(ActionInterface(), start, "Select Assembly Output Folder", chosen)) {
    Control("edtOutputFolder").Text = chosen;
  }
}

void TXenoCodeFrame::BrowseMapFile() {
  static constexpr const char* kFilters[] = {
      "XenoCode Map Files (*.map)|*.map|All files|*.*",     "XenoCode Map Files (*.xcmap)|*.xcmap|All files|*.*",
      "XenoCode Map Files (*.xcmap)|*.xcmap|All files|*.*", "XenoCode Map Files (*.xcmap)|*.xcmap|All files|*.*",
      "",
  };
  std::string start = Control("edtMapFile").Text;
  // An empty edit starts the dialog at the configuration file's name with its extension swapped:
  // "/build/app.xcConfig" gives "/build/app.map". As with the output folder, the suggestion is not
  // stored by itself.
  if (start.empty()) start = ObfuscatorExpanded(Action(), ChangeFileExt(Control("edtConfigFile").Text, ".map"));
  const int version = CheckedVersion();
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), start, 0, 0, 0, "", "Select File",
                                        version >= 0 ? kFilters[version] : "", chosen)) {
    Control("edtMapFile").Text = chosen;
  }
}

void TXenoCodeFrame::BrowseMSI() {
  // The title and a filter without a pattern, as the page always handed them over.
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtMSIPath").Text, 0, 0, 0, "", "Select File",
                                        "Select source MSI Package", chosen)) {
    Control("edtMSIPath").Text = chosen;
  }
}

// ---- XenoCode options.

TXenoCodeOptFrame::TXenoCodeOptFrame() : TPageModel("Options") {
  AddControl("grpOptions", CaptionState("Options"));
  // These items and kPresetItems have to be kept in step, since the item index is looked up there.
  // The preset is left unbound for that reason.
  AddControl("cbPreset", ItemsState({"Default", "Aggressive", "Conservative", "Size (only for XenoCode 2005)",
                                     "Metadata-only (only for XenoCode 2005)", "Null"}))
      .Caption = "Presets:";
  AddControl("edtPassPhrase", CaptionState("Passphrase:"));
  AddControl("chkEncryptStrings", CaptionState("Encrypt all strings"));
  AddControl("chkSuppressMarker", CaptionState("Suppress marker (XenoCode 2007 only)"));
  AddControl("grpWatermarks", CaptionState("Watermarks"));
  AddControl("lstWatermarks");
  AddControl("btnAdd", CaptionState("&Add..."));
  AddControl("btnEdit", CaptionState("&Edit..."));
  AddControl("btnDelete", CaptionState("&Delete"));
  Bind({"edtPassPhrase", "PassPhrase", TextConverter(), {}});
  Bind({"chkEncryptStrings", "EncryptStrings", CheckedConverter(), {}});
  Bind({"chkSuppressMarker", "SuppressMarker", CheckedConverter(), {}});
}

// Translates the preset into its position in kPresetItems and copies the watermarks into the list
// control, which holds them until the page is written.
void TXenoCodeOptFrame::ReadActionData(IKWAction& action) {
  TKWXenoCodeAction& xenocode = ObfuscatorActionOf<TKWXenoCodeAction>(action, "XenoCode");
  const auto item = std::find(std::begin(kPresetItems), std::end(kPresetItems), xenocode.GetPreset());
  // A preset missing from the table gives 6, one past the last item; writing ignores that index,
  // so the action's value survives.
  Control("cbPreset").ItemIndex = static_cast<int>(item - std::begin(kPresetItems));
  TControlState& list = Control("lstWatermarks");
  list.Items = LinesOf(xenocode.GetWatermarks());
  // Both marks are reset: Selected drives the buttons and deletion, ItemIndex drives editing.
  list.Selected.clear();
  list.ItemIndex = -1;
  TPageModel::ReadActionData(action);
}

void TXenoCodeOptFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  TKWXenoCodeAction& xenocode = ObfuscatorActionOf<TKWXenoCodeAction>(action, "XenoCode");
  const int index = Control("cbPreset").ItemIndex;
  // Guards the table lookup; -1 for no item leaves the preset alone.
  if (index >= 0 && index < 6) xenocode.SetPreset(kPresetItems[index]);
  xenocode.SetWatermarks(ListOf(Control("lstWatermarks").Items));
}

// Three watermarks are the limit, so Add goes off at the third, and AddWatermark checks the same
// number. The two have to change together.
void TXenoCodeOptFrame::UpdateActions() {
  TPageModel::UpdateActions();
  const TControlState& list = Control("lstWatermarks");
  Control("btnAdd").Enabled = list.Items.size() < 3;
  Control("btnEdit").Enabled = !list.Selected.empty();
  Control("btnDelete").Enabled = !list.Selected.empty();
}

void TXenoCodeOptFrame::AddWatermark() {
  TControlState& list = Control("lstWatermarks");
  if (list.Items.size() >= 3) return;
  std::string text;
  // A cancelled prompt, an empty name, or a name already listed in any letter case adds nothing,
  // and no message is shown.
  if (InputQuery("Watermarks", "Name:", text) && !text.empty() &&
      std::none_of(list.Items.begin(), list.Items.end(), [&](const std::string& item) { return SameText(item, text); })) {
    list.Items.push_back(text);
    // ItemIndex and Selected are set together so that the new watermark can be edited or deleted
    // at once. The third one gets index 2.
    list.ItemIndex = static_cast<int>(list.Items.size()) - 1;
    list.Selected = {list.ItemIndex};
  }
  UpdateActions();
}

void TXenoCodeOptFrame::EditWatermark() {
  TControlState& list = Control("lstWatermarks");
  // ItemIndex is -1 after a load or a deletion, so there may be no current entry to edit.
  if (list.ItemIndex < 0 || list.ItemIndex >= static_cast<int>(list.Items.size())) return;
  std::string text = list.Items[static_cast<std::size_t>(list.ItemIndex)];
  if (InputQuery("Watermarks", "Name:", text) && !text.empty() &&
      std::none_of(list.Items.begin(), list.Items.end(), [&](const std::string& item) { return SameText(item, text); })) {
    list.Items[static_cast<std::size_t>(list.ItemIndex)] = text;
  }
  UpdateActions();
}

// Erases from the highest position down, as the exclusion list does, so that no erase shifts a
// position still to come.
void TXenoCodeOptFrame::DeleteWatermarks() {
  TControlState& list = Control("lstWatermarks");
  std::vector<int> selected = list.Selected;
  std::sort(selected.rbegin(), selected.rend());
  for (int index : selected) {
    if (index >= 0 && index < static_cast<int>(list.Items.size())) list.Items.erase(list.Items.begin() + index);
  }
  list.Selected.clear();
  list.ItemIndex = -1;
  // Deleting can bring the list back under the limit and empties the selection, so all three
  // buttons may change.
  UpdateActions();
}

}  // namespace quillon
