/*
 * Connects the pages of the Sandcastle tools, MRefBuilder, BuildAssembler and XslTransform, to
 * their actions, and an option page to the tools' paths. Single values travel through property
 * bindings, while string lists, file set names and the argument grid are copied by hand around the
 * base class's read and write. List entries pass from an edit into a memo holding one entry per
 * line, and the memo is split again when the page is written. The action pages throw on an action
 * of the wrong type, whereas the option page ignores options it does not recognise.
 */
#include "plugins/dotnet/pages/sandcastle_frames.h"

#include "core/actions/action_interfaces.h"
#include "core/base/string_list.h"
#include "core/design/ui_functions.h"
#include "core/variables/filesets/fileset_interfaces.h"
#include "forms/pages/page_binding.h"
#include "plugins/dotnet/pages/dotnet_base_frame.h"
#include "plugins/dotnet/sandcastle/mrefbuilder_action.h"
#include "plugins/dotnet/sandcastle/sandcastle_options.h"
#include "plugins/dotnet/sandcastle/xsltransform_action.h"

namespace quillon {

namespace {

constexpr const char* kAssemblyFilter = ".Net Assemblies (*.dll, *.exe)|*.dll;*.exe|All Files (*.*)|*.*";
constexpr const char* kAllFilter = "All Files (*.*)|*.*";
constexpr const char* kXmlFilter = "Xml Files (*.xml)|*.xml|All Files (*.*)|*.*";

// The page names the action type it needs, and the error text takes its name from that type's
// static GetActionName, so one helper serves the different tools.
template <class A>
A& SandCastleActionOf(IKWAction& action) {
  auto* typed = dynamic_cast<A*>(&action);
  if (!typed) throw EKWException("The page edits " + A::GetActionName() + " actions only");
  return *typed;
}

// The inverse of filling a memo from a list's Text(): each line of the memo becomes one entry.
TStringList MemoLines(const TControlState& memo) {
  TStringList lines;
  lines.SetText(memo.Text);
  return lines;
}

// An empty first entry, then the project's file sets; the stored name chosen when present.
void FillFileSets(IKWAction& action, TControlState& list, const std::string& stored) {
  // Index 0 stays reserved for the blank entry, which lets the user choose no file set at all.
  list.Items.assign(1, std::string());
  auto* base = action.BaseAction();
  // Each step may give null, and the loop condition tests sets as well, so an action without a
  // base, service or list ends with just the blank entry.
  auto service = base ? base->GetFileSetService() : nullptr;
  auto sets = service ? service->GetFileSetList() : nullptr;
  for (int i = 0; sets && i < sets->GetCount(); ++i) list.Items.push_back(sets->GetFileSet(i)->Get_Name());
  list.ItemIndex = -1;
  // The search skips the blank entry, so an empty stored name leaves ItemIndex at -1. With the
  // items blank, Core and Libs, a stored Libs gives 2. The loop does not stop at a match, so of
  // two sets with the same name the later one is selected.
  for (std::size_t i = 1; i < list.Items.size(); ++i) {
    if (list.Items[i] == stored) list.ItemIndex = static_cast<int>(i);
  }
  // A stored name that matched no set leaves the text blank, and ChosenName then returns that
  // blank.
  list.Text = list.ItemIndex >= 0 ? stored : std::string();
}

// A valid index decides, even 0 for the blank entry; otherwise the combo's own text is taken, so a
// name need not be among the items.
std::string ChosenName(const TControlState& list) {
  return list.ItemIndex >= 0 && list.ItemIndex < static_cast<int>(list.Items.size())
             ? list.Items[static_cast<std::size_t>(list.ItemIndex)]
             : list.Text;
}

// Does nothing while the page has no action, since GetFile needs one to work with.
void BrowseInto(TPageModel& page, IKWAction* action, const char* control, const char* filter) {
  if (action) GetFile(*action, page.Control(control).Text, filter);
}

// An option page has no action to offer, so the dialog gets nullptr in its place. The edit changes
// only when the dialog reports a choice.
void BrowseOption(TControlState& edit, const char* filter) {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(nullptr, edit.Text, 0, 0, 0, "", "Select File", filter, chosen)) {
    edit.Text = chosen;
  }
}

}  // namespace

// Going through a string list, and not appending to the raw text, puts the new entry on a line of
// its own whether or not the memo ends in a line break. The edit is emptied afterwards, so a
// second call does not add the same file again; duplicates entered separately are kept.
void AddEditTextToMemo(TControlState& edit, TControlState& memo) {
  if (edit.Text.empty()) return;
  TStringList lines = MemoLines(memo);
  lines.Add(edit.Text);
  memo.Text = lines.Text();
  edit.Text.clear();
}

// ---- MRefBuilder: "Input && Output"

TSandCastleMRefBuilderFrame::TSandCastleMRefBuilderFrame() : TPageModel("Input && Output") {
  AddControl("grpInput", CaptionState("Input assemblies"));
  AddControl("RadioButtonSpecifyAssemblies", CaptionState("Specify assemblies"));
  AddControl("RzButtonEditAssembly");
  AddControl("RzMemoAssemblies");
  AddControl("RadioButtonUseFileSet", CaptionState("Use FileSet"));
  AddControl("RzComboBoxFileSet");
  AddControl("RzButtonEditOutputFile", CaptionState("Output file"));
  // Only this radio is bound; its counterpart has no property of its own and is derived in
  // ReadActionData.
  Bind({"RadioButtonUseFileSet", "UseInputFileSet", CheckedConverter(), {}});
  Bind({"RzButtonEditOutputFile", "OutputFile", TextConverter(), {}});
}

void TSandCastleMRefBuilderFrame::ReadActionData(IKWAction& action) {
  auto& mref = SandCastleActionOf<TKWSandCastleMRefBuilderAction>(action);
  Control("RzMemoAssemblies").Text = mref.GetAssemblies().Text();
  FillFileSets(action, Control("RzComboBoxFileSet"), mref.GetInputFileSetName());
  TPageModel::ReadActionData(action);
  // Has to follow the base read, which brings UseInputFileSet into the bound radio. Taken earlier,
  // the opposite would come from the radio's previous state.
  Control("RadioButtonSpecifyAssemblies").Checked = !Control("RadioButtonUseFileSet").Checked;
  // Refreshes the enabled states once both radios have their final values.
  UpdateActions();
}

void TSandCastleMRefBuilderFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  auto& mref = SandCastleActionOf<TKWSandCastleMRefBuilderAction>(action);
  // The memo and the file set name are both stored whichever radio is checked, so switching the
  // source does not discard the other setting.
  mref.SetAssemblies(MemoLines(Control("RzMemoAssemblies")));
  mref.SetInputFileSetName(ChosenName(Control("RzComboBoxFileSet")));
}

void TSandCastleMRefBuilderFrame::UpdateActions() {
  TPageModel::UpdateActions();
  // The two sources exclude each other: the edit and memo are open for listed assemblies, the
  // combo for a file set.
  const bool fileSet = Control("RadioButtonUseFileSet").Checked;
  Control("RzButtonEditAssembly").Enabled = !fileSet;
  Control("RzMemoAssemblies").Enabled = !fileSet;
  Control("RzComboBoxFileSet").Enabled = fileSet;
}

void TSandCastleMRefBuilderFrame::BrowseAssembly() {
  BrowseInto(*this, Action(), "RzButtonEditAssembly", kAssemblyFilter);
  // Runs whether or not a file was chosen, so text already standing in the edit moves to the memo
  // even after a cancelled dialog.
  AddEditTextToMemo(Control("RzButtonEditAssembly"), Control("RzMemoAssemblies"));
}

void TSandCastleMRefBuilderFrame::BrowseOutputFile() { BrowseInto(*this, Action(), "RzButtonEditOutputFile", kAllFilter); }

// ---- MRefBuilder: "Options"

TSandCastleMRefBuilderOptionsFrame::TSandCastleMRefBuilderOptionsFrame() : TPageModel("Options") {
  AddControl("grpDependencies", CaptionState("Dependency assemblies"));
  AddControl("RadioButtonSpecifyDependencyAssemblies", CaptionState("Specify dependency assemblies"));
  AddControl("RzButtonEditDepencyAssemblies");
  AddControl("RzMemoDepencyAssemblies");
  AddControl("RadioButtonUseFileSet", CaptionState("Use FileSet"));
  AddControl("RzComboBoxFileSet");
  AddControl("grpOutput", CaptionState("Output content"));
  AddControl("CheckBoxInternalAPI", CaptionState("Include internal APIs in output"));
  AddControl("CheckBoxIncludeNamespaces", CaptionState("Include namespaces in output"));
  // The radio and combo carry the same control names as on the input page, but here they stand for
  // the dependency file set, a separate setting of the same action.
  Bind({"RadioButtonUseFileSet", "UseDependencyFileSet", CheckedConverter(), {}});
  Bind({"CheckBoxInternalAPI", "IncludeInternal", CheckedConverter(), {}});
  Bind({"CheckBoxIncludeNamespaces", "IncludeNamespace", CheckedConverter(), {}});
}

void TSandCastleMRefBuilderOptionsFrame::ReadActionData(IKWAction& action) {
  auto& mref = SandCastleActionOf<TKWSandCastleMRefBuilderAction>(action);
  Control("RzMemoDepencyAssemblies").Text = mref.GetDependencyAssemblies().Text();
  FillFileSets(action, Control("RzComboBoxFileSet"), mref.GetDependencyFileSetName());
  TPageModel::ReadActionData(action);
  // As on the input page, the unbound radio can be derived only after the base read has set the
  // bound one.
  Control("RadioButtonSpecifyDependencyAssemblies").Checked = !Control("RadioButtonUseFileSet").Checked;
  UpdateActions();
}

void TSandCastleMRefBuilderOptionsFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  auto& mref = SandCastleActionOf<TKWSandCastleMRefBuilderAction>(action);
  // Assemblies and file set name are again written together, and UseDependencyFileSet records
  // which of them was selected.
  mref.SetDependencyAssemblies(MemoLines(Control("RzMemoDepencyAssemblies")));
  mref.SetDependencyFileSetName(ChosenName(Control("RzComboBoxFileSet")));
}

void TSandCastleMRefBuilderOptionsFrame::UpdateActions() {
  TPageModel::UpdateActions();
  const bool fileSet = Control("RadioButtonUseFileSet").Checked;
  Control("RzButtonEditDepencyAssemblies").Enabled = !fileSet;
  Control("RzMemoDepencyAssemblies").Enabled = !fileSet;
  Control("RzComboBoxFileSet").Enabled = fileSet;
}

void TSandCastleMRefBuilderOptionsFrame::BrowseDependency() {
  BrowseInto(*this, Action(), "RzButtonEditDepencyAssemblies", ".Net Assemblies|*.dll;*.exe|All Files|*.*");
  // Each browse adds one line, so several dependencies are collected by browsing repeatedly.
  AddEditTextToMemo(Control("RzButtonEditDepencyAssemblies"), Control("RzMemoDepencyAssemblies"));
}

// ---- BuildAssembler

TSandCastleBuildAssemblerFrame::TSandCastleBuildAssemblerFrame() : TPageModel("BuildAssembler Options") {
  AddControl("RzButtonEditManifestLocation", CaptionState("Manifest location"));
  AddControl("RzButtonEditConfigLocation", CaptionState("Configuration file location"));
  AddControl("lblNote",
             CaptionState("Note: The working directory will be set to the directory that contains the configuration file."));
  // Both paths are plain text, so bindings are enough and no list has to be converted by hand.
  Bind({"RzButtonEditManifestLocation", "ManifestFile", TextConverter(), {}});
  Bind({"RzButtonEditConfigLocation", "ConfigFile", TextConverter(), {}});
}

void TSandCastleBuildAssemblerFrame::BrowseManifest() {
  BrowseInto(*this, Action(), "RzButtonEditManifestLocation", "XML Manifest (*.xml)|*.xml|All Files (*.*)|*.*");
}

void TSandCastleBuildAssemblerFrame::BrowseConfig() {
  BrowseInto(*this, Action(), "RzButtonEditConfigLocation", "Configuration File (*.config)|*.config|All Files (*.*)|*.*");
}

// ---- XslTransform

TSandCastleXslTransformFrame::TSandCastleXslTransformFrame() : TPageModel("XslTransform Options") {
  AddControl("grpFiles", CaptionState("File locations"));
  AddControl("RzButtonEditInputFile", CaptionState("Input file"));
  AddControl("RzButtonEditOutputFile", CaptionState("Output file"));
  AddControl("RzButtonEditTransformFiles", CaptionState("Transform files"));
  // The memo has no binding, as its lines form a string list in the action; the edit above it is
  // only the way in for one file at a time.
  AddControl("RzMemoTransformFiles");
  Bind({"RzButtonEditInputFile", "InputFile", TextConverter(), {}});
  Bind({"RzButtonEditOutputFile", "OutputFile", TextConverter(), {}});
}

void TSandCastleXslTransformFrame::ReadActionData(IKWAction& action) {
  Control("RzMemoTransformFiles").Text =
      SandCastleActionOf<TKWSandCastleXslTransformAction>(action).GetTransformFiles().Text();
  TPageModel::ReadActionData(action);
}

void TSandCastleXslTransformFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  // Only the memo is stored: a path typed into the edit and not yet moved there is not part of the
  // transform files.
  SandCastleActionOf<TKWSandCastleXslTransformAction>(action).SetTransformFiles(
      MemoLines(Control("RzMemoTransformFiles")));
}

void TSandCastleXslTransformFrame::BrowseInputFile() { BrowseInto(*this, Action(), "RzButtonEditInputFile", kXmlFilter); }
void TSandCastleXslTransformFrame::BrowseOutputFile() { BrowseInto(*this, Action(), "RzButtonEditOutputFile", kXmlFilter); }

void TSandCastleXslTransformFrame::BrowseTransformFile() {
  BrowseInto(*this, Action(), "RzButtonEditTransformFiles", "Xsl Files (*.xsl)|*.xsl|All Files (*.*)|*.*");
  AddEditTextToMemo(Control("RzButtonEditTransformFiles"), Control("RzMemoTransformFiles"));
}

TSandCastleXslTransformArgumentsFrame::TSandCastleXslTransformArgumentsFrame() : TPageModel("Arguments") {
  AddControl("ValueListEditorArguments");
  AddControl("btnAdd", CaptionState("&Add"));
  AddControl("btnDelete", CaptionState("&Delete"));
}

void TSandCastleXslTransformArgumentsFrame::ReadActionData(IKWAction& action) {
  // The arguments live in grid_ and not in a control's text, so they are loaded and saved
  // separately from the bindings.
  grid_.Load(SandCastleActionOf<TKWSandCastleXslTransformAction>(action).GetArguments());
  TPageModel::ReadActionData(action);
}

void TSandCastleXslTransformArgumentsFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  // Save fills a fresh list, which then replaces the action's arguments as a whole.
  TStringList lines;
  grid_.Save(lines);
  SandCastleActionOf<TKWSandCastleXslTransformAction>(action).SetArguments(lines);
}

void TSandCastleXslTransformArgumentsFrame::UpdateActions() {
  TPageModel::UpdateActions();
  Control("btnAdd").Enabled = grid_.CanAdd();
  // This page's Delete asks only for a name in the current row.
  Control("btnDelete").Enabled = !grid_.Rows()[static_cast<std::size_t>(grid_.Current())].Name.empty();
}

void TSandCastleXslTransformArgumentsFrame::AddClicked() {
  // Asks the grid directly and not the button, whose enabled state may date from before the latest
  // edit.
  if (grid_.CanAdd()) grid_.Add();
  UpdateActions();
}

void TSandCastleXslTransformArgumentsFrame::DeleteClicked() {
  // The first refresh brings the button up to date with the current row, because its state decides
  // whether the row is deleted; the second one reflects the row that is current afterwards.
  UpdateActions();
  if (Control("btnDelete").Enabled) grid_.Delete();
  UpdateActions();
}

// ---- Option page

void TSandCastleOptionsFrame::ReadOptions(IKWOptionsObject& option) {
  auto* options = dynamic_cast<IKWSandCastleOptions*>(&option);
  // Options of another kind are passed over without an error, leaving the three edits as they
  // were.
  if (!options) return;
  MRefBuilderLocation.Text = options->GetMRefBuilderPath();
  BuildAssemblerLocation.Text = options->GetBuildAssemblerPath();
  XslTransformLocation.Text = options->GetXslTransformPath();
}

void TSandCastleOptionsFrame::WriteOptions(IKWOptionsObject& option) {
  auto* options = dynamic_cast<IKWSandCastleOptions*>(&option);
  // The same test as when reading, so unfamiliar options are not written to either.
  if (!options) return;
  options->SetMRefBuilderPath(MRefBuilderLocation.Text);
  options->SetBuildAssemblerPath(BuildAssemblerLocation.Text);
  options->SetXslTransformPath(XslTransformLocation.Text);
}

// The filter is a list of label and pattern pairs: the first shows only the tool's own executable,
// the second lets the user pick a file with another name.
void TSandCastleOptionsFrame::BrowseMRefBuilder() {
  BrowseOption(MRefBuilderLocation, "MRefBuilder.exe|MRefBuilder.exe|All Files|*.*");
}
void TSandCastleOptionsFrame::BrowseBuildAssembler() {
  BrowseOption(BuildAssemblerLocation, "BuildAssembler.exe|BuildAssembler.exe|All Files|*.*");
}
void TSandCastleOptionsFrame::BrowseXslTransform() {
  BrowseOption(XslTransformLocation, "XslTransform.exe|XslTransform.exe|All Files|*.*");
}

}  // namespace quillon
