/*
 * Two cooperating pages edit an MSBuild action: one holds the project file and build options, the
 * other the properties to pass. Whenever the file, the version or the imported-targets choice
 * changes, the first page opens the project, fills its target list and pushes two property name
 * lists to the pages of its owner that accept them. The second page keeps both lists and offers
 * the names its grid does not hold yet. The owner is held weakly, so the pages do not keep it
 * alive.
 */
#include "plugins/dotnet/pages/msbuild_frames.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/actions/action_interfaces.h"
#include "core/actions/property_pages.h"
#include "core/design/ui_functions.h"
#include "core/utils/file_name_text.h"
#include "core/utils/line_split.h"
#include "forms/pages/page_binding.h"
#include "plugins/dotnet/msbuild/msbuild_project_info.h"

namespace quillon {

namespace {

constexpr const char* kMSBuildFilter =
    "MSBuild Files (*.*proj, *.sln)|*.*proj;*.sln|Project Files (*.proj; *.csproj; *.vbproj; *.vjsproj; *.wdproj, "
    "*.vcxproj)|*.proj;*.csproj;*.vbproj;*.vjsproj;*.wdproj;*.vcxproj|Solution Files (*.sln)|*.sln|Text Files "
    "(*.txt)|*.txt|All files|*.*";
// The version list shows the versions in the enumeration's order, without vUnknown.
const std::vector<std::string> kVersionItems = {"v2.0",  "v3.0",  "v3.5",  "v4.0",  "v12.0",
                                                "v14.0", "v15.0", "v16.0", "v17.0", "v18.0"};

// Throws rather than returning null, so both pages can use the result directly.
TMSBuildAction& MSBuildActionOf(IKWAction& action) {
  auto* msbuild = dynamic_cast<TMSBuildAction*>(&action);
  if (!msbuild) throw EKWException("The page edits MSBuild Project actions only");
  return *msbuild;
}

// Splits the text into lines and drops the empty ones, so a trailing line break gives no blank
// entry.
std::vector<std::string> NamesOf(const std::string& text) {
  std::vector<std::string> names;
  if (text.empty()) return names;
  SplitStr(text, [&](std::string_view line) {
    if (!line.empty()) names.emplace_back(line);
  });
  return names;
}

}  // namespace

// ---- "MS Build"

TMSBuildProjectFrame::TMSBuildProjectFrame() : TPageModel("MS Build") {
  AddControl("edtBuildFile");
  TControlState targets;
  targets.Caption = "(Separate multiple targets with semi-colons)";
  AddControl("cbTargets", targets);
  AddControl("cbLogLevel", ItemsState({"Quiet", "Minimal", "Normal", "Detailed", "Diagnostic"}));
  AddControl("chkNoLogo", CaptionState("Suppress display of logo banner"));
  AddControl("chkNodeReuse", CaptionState("Disable node resuse"));
  AddControl("chkShowAllTargets", CaptionState("Show imported targets"));
  AddControl("chkStructured", CaptionState("Structured log output"));
  AddControl("lblMaxCPU", CaptionState("Max CPUs:"));
  AddControl("cbMaxCPU", ItemsState({"All Available", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  AddControl("cbVersion", ItemsState(kVersionItems));
  AddControl("chk64Bit", CaptionState("Use 64-bit MSBuild"));
  AddControl("lblNote", CaptionState("Note : for versions < 12, the version should match the framework version."));
  Bind({"edtBuildFile", "BuildFile", TextConverter(), {}});
  Bind({"cbTargets", "Targets", TextConverter(), {}});
  // The list is bound by position, so the order of the items added above has to match the order of
  // the log levels.
  Bind({"cbLogLevel", "LogLevel", OrdinalIndexConverter(), {}});
  Bind({"chkNoLogo", "NoLogo", CheckedConverter(), {}});
  Bind({"chkNodeReuse", "DisableNodeReuse", CheckedConverter(), {}});
  Bind({"chkShowAllTargets", "DesignTimeShowAllTargets", CheckedConverter(), {}});
  Bind({"chkStructured", "StructuredLogging", CheckedConverter(), {}});
}

// Compares the list position with the enumeration value, which works because both have the same
// order. "v3.5" is item 2, so v2.0, v3.0 and an empty selection (-1) all give false.
bool TMSBuildProjectFrame::VersionAllowsParallelBuild() const { return Control("cbVersion").ItemIndex >= v35; }

void TMSBuildProjectFrame::UpdateActions() {
  TPageModel::UpdateActions();
  const bool parallel = VersionAllowsParallelBuild();
  Control("lblMaxCPU").Enabled = parallel;
  Control("cbMaxCPU").Enabled = parallel;
  Control("chkNodeReuse").Enabled = parallel;
}

void TMSBuildProjectFrame::ReadActionData(IKWAction& action) {
  TMSBuildAction& msbuild = MSBuildActionOf(action);
  // A new action holds vUnknown, which the list does not show.
  const TMSBuildVersion version = msbuild.GetMSBuildVersion();
  // The version goes in before the base class call and the CPU count after it, because whether the
  // CPU list is enabled depends on the version.
  Control("cbVersion").ItemIndex = version == vUnknown ? -1 : static_cast<int>(version);
  Control("chk64Bit").Checked = msbuild.GetArchitecture() == ta64;
  TPageModel::ReadActionData(action);
  // The count doubles as the item index: 0 is "All Available" and 4 is the item "4". A version
  // without parallel builds shows no selection.
  Control("cbMaxCPU").ItemIndex = Control("cbMaxCPU").Enabled ? msbuild.GetMaxCPUCount() : -1;
  // Comes last, as it needs the file text, the version and the imported-targets box already in
  // place.
  ReloadProject();
}

void TMSBuildProjectFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  TMSBuildAction& msbuild = MSBuildActionOf(action);
  // Without a selection the stored version stays as it is.
  const int version = Control("cbVersion").ItemIndex;
  if (version >= 0) msbuild.SetMSBuildVersion(static_cast<TMSBuildVersion>(version));
  // A disabled or unselected list leaves the stored count alone, so choosing an old version does
  // not overwrite it.
  if (Control("cbMaxCPU").Enabled && Control("cbMaxCPU").ItemIndex >= 0) {
    msbuild.SetMaxCPUCount(Control("cbMaxCPU").ItemIndex);
  }
  msbuild.SetArchitecture(Control("chk64Bit").Checked ? ta64 : ta32);
}

// The version affects both the parallel build controls and the framework the project is opened
// with, so both are refreshed.
void TMSBuildProjectFrame::ChooseVersion(int index) {
  Control("cbVersion").ItemIndex = index;
  UpdateActions();
  ReloadProject();
}

void TMSBuildProjectFrame::ProjectFileChanged(const std::string& text) {
  Control("edtBuildFile").Text = text;
  ReloadProject();
}

void TMSBuildProjectFrame::ShowImportedTargetsClicked(bool checked) {
  Control("chkShowAllTargets").Checked = checked;
  ReloadProject();
}

void TMSBuildProjectFrame::BrowseBuildFile() {
  auto* action = dynamic_cast<TKWAction*>(Action());
  std::string start;
  try {
    // The dialog starts at the expanded text, or at the raw text without an action. An expression
    // that fails to expand only loses the starting point; the dialog still opens.
    start = action ? action->ExpandExpression(Control("edtBuildFile").Text, true) : Control("edtBuildFile").Text;
  } catch (const std::exception&) {
    start.clear();
  }
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), start, 0, 0, 0, "", "Select File", kMSBuildFilter,
                                        chosen)) {
    // Takes the same route as typed text, so the targets and property names are reloaded too. A
    // cancelled dialog changes nothing.
    ProjectFileChanged(chosen);
  }
}

void TMSBuildProjectFrame::ReloadProject() {
  auto* action = dynamic_cast<TKWAction*>(Action());
  const std::string& text = Control("edtBuildFile").Text;
  std::string file = action ? action->ExpandExpressionDefaults(text, false) : text;
  // When expansion yields nothing, the text as typed is tried as the path.
  if (file.empty()) file = text;
  std::error_code error;
  // The text may be half typed, so a path that is no regular file just ends the call and the lists
  // stay as they were. The error code overload reports file system errors without throwing.
  // Solutions are not opened as projects.
  if (!std::filesystem::is_regular_file(file, error) || ExtractFileExt(file) == ".sln") return;
  const int version = Control("cbVersion").ItemIndex;
  // Only v2.0 to v4.0 are passed on by name: item 2 gives "v3.5". Later versions such as v15.0,
  // and no selection, use "v4.0". The range check also keeps -1 out of the subscript.
  const std::string framework = version >= v2 && version <= v4 ? kVersionItems[version] : "v4.0";
  try {
    TMSBuildProjectInfo project(framework, file);
    Control("cbTargets").Items = NamesOf(project.GetTargetNames(Control("chkShowAllTargets").Checked));
    // If the owner is gone, the targets are already filled in and only the hand-over of property
    // names is skipped.
    auto owner = owner_.lock();
    if (!owner) return;
    const std::string own = project.GetPropertyNames(false);
    const std::string all = project.GetPropertyNames(true);
    for (int i = 0; i < owner->GetPageCount(); ++i) {
      // Pages that do not take property lists fail the cast and are passed over, so the position
      // of the properties page among the owner's pages does not matter.
      if (auto page = std::dynamic_pointer_cast<IKWMSBuildPropertyPage>(owner->GetPage(i))) {
        page->SetPropertyList(own, all);
      }
    }
  } catch (const std::exception&) {
    // The lists keep what they held.
  }
}

// ---- "Project Properties"

TMSBuildPropertyFrame::TMSBuildPropertyFrame() : TPageModel("Project Properties") {
  AddControl("grdProperties", ItemsState({"Property", "Value"}));
  AddControl("chkShowImported", CaptionState("Show imported properties"));
  AddControl("lstNames", CaptionState("Properties Defined In The Project"));
  AddControl("lblHint", CaptionState("(Double-click a property to add it to the \"Properties to Set\" list)"));
  AddControl("btnAdd", CaptionState("&Add"));
  AddControl("btnDelete", CaptionState("&Delete"));
  Bind({"chkShowImported", "DesignTimeShowAllProperties", CheckedConverter(), {}});
}

void TMSBuildPropertyFrame::ReadActionData(IKWAction& action) {
  // The grid is loaded first and the names are refreshed last, because the offered names depend on
  // the grid's rows and on the bound check box.
  grid_.Load(MSBuildActionOf(action).GetProperties());
  TPageModel::ReadActionData(action);
  RefreshNames();
}

void TMSBuildPropertyFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  TStringList lines;
  grid_.Save(lines);
  MSBuildActionOf(action).SetProperties(lines);
}

void TMSBuildPropertyFrame::UpdateActions() {
  TPageModel::UpdateActions();
  Control("btnAdd").Enabled = grid_.CanAdd();
  Control("btnDelete").Enabled = grid_.CanDelete();
  Control("lstNames").Enabled = !Control("lstNames").Items.empty();
}

void TMSBuildPropertyFrame::SetPropertyList(const std::string& fromProject, const std::string& allProperties) {
  // Both lists are kept, so ticking the box switches between them without opening the project
  // again.
  propsFromProject_ = fromProject;
  allProperties_ = allProperties;
  RefreshNames();
}

void TMSBuildPropertyFrame::RefreshNames() {
  std::vector<std::string> names = NamesOf(Control("chkShowImported").Checked ? allProperties_ : propsFromProject_);
  // Names already in the grid are left out: with A, B and C defined and B in the grid, the list
  // offers A and C. The match is exact, and the sort below compares characters, so "Zeta" comes
  // before "alpha".
  std::erase_if(names, [&](const std::string& name) { return grid_.IndexOfName(name) >= 0; });
  std::sort(names.begin(), names.end());
  Control("lstNames").Items = names;
  UpdateActions();
}

void TMSBuildPropertyFrame::ShowImportedClicked(bool checked) {
  Control("chkShowImported").Checked = checked;
  RefreshNames();
}

void TMSBuildPropertyFrame::NameDoubleClicked(const std::string& name) {
  if (grid_.IndexOfName(name) >= 0) return;
  grid_.AppendName(name);
  // Refreshing takes the added name off the list and updates the buttons.
  RefreshNames();
}

void TMSBuildPropertyFrame::AddClicked() {
  if (!grid_.CanAdd()) return;
  grid_.Add();
  // A new row has no name yet, so the offered names cannot change and updating the buttons is
  // enough.
  UpdateActions();
}

void TMSBuildPropertyFrame::DeleteClicked() {
  if (!grid_.CanDelete()) return;
  grid_.Delete();
  // The deleted row's name may be offered again, so the list is rebuilt, not just the buttons.
  RefreshNames();
}

}  // namespace quillon
