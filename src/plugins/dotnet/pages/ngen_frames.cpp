/*
 * These pages edit the actions of the .NET native image generator. Bindings made in the
 * constructors link most controls to named action properties; the methods add what a binding alone
 * doesn't cover. Those are the opposite radio of the assembly page, the queue priority, which
 * depends on the action's command, and the two configuration boxes, of which at most one may be
 * checked through the methods here. ReadActionData must run before WriteActionData, because it
 * decides whether the priority takes part.
 */
#include "plugins/dotnet/pages/ngen_frames.h"

#include "core/actions/action_interfaces.h"
#include "forms/pages/page_binding.h"
#include "plugins/dotnet/sdktools/ngen_actions.h"

namespace quillon {

namespace {

// Shared by the options page and the update page, so both show the same wording.
constexpr const char* kNGenQueueCaption = "Queue for execution by the native image service (/queue)";
constexpr const char* kNGenVerboseCaption = "Verbose execution (/verbose)";

// Reports an action of another kind with an EKWException instead of handing out a null pointer.
TKWNGen20BaseAction& NGenActionOf(IKWAction& action) {
  auto* ngen = dynamic_cast<TKWNGen20BaseAction*>(&action);
  if (!ngen) throw EKWException("The page edits native image generator actions only");
  return *ngen;
}

}  // namespace

TNGen20AssemblyFrame::TNGen20AssemblyFrame() : TSdkToolFrame("Assembly") {
  AddControl("btnUseAssName", CaptionState("Specify an assembly in the global assembly cache:"));
  AddControl("txtAssName");
  AddControl("lblAssNameNote", CaptionState("Specific assembly properties are separated by commas"));
  AddControl("btnUseAssPath", CaptionState("Specify assembly by file:"));
  AddControl("txtAssPath");
  // Only this radio is bound; btnUseAssPath has no property of its own and is derived from it in
  // ReadActionData.
  Bind({"btnUseAssName", "UseAssemblyName", CheckedConverter(), {}});
  Bind({"txtAssName", "AssemblyName", TextConverter(), {}});
  Bind({"txtAssPath", "AssemblyPath", TextConverter(), {}});
  AddBrowse({"txtAssPath", TBrowseKind::TitledFile, "Executables, Libraries (*.exe,*.dll)|*.exe;*.dll|All Files|*.*",
             "Select Assembly"});
}

void TNGen20AssemblyFrame::ReadActionData(IKWAction& action) {
  TSdkToolFrame::ReadActionData(action);
  // Must follow the base call, which loads the bound radio. Exactly one of the two is then
  // checked.
  Control("btnUseAssPath").Checked = !Control("btnUseAssName").Checked;
}

TNGen20OptionsFrame::TNGen20OptionsFrame() : TBrowsingPage<TPageModel>("Options") {
  AddControl("grpScenarios", CaptionState("Scenarios"));
  AddControl("boxDebug", CaptionState("Generate images for use with a debugger (/Debug)"));
  AddControl("boxProfile", CaptionState("Generate images for use with a profiler (/Profile)"));
  AddControl("boxNoDep", CaptionState("Minimise the native image dependencies that are generated (/NoDependencies)"));
  AddControl("grpConfiguration", CaptionState("Configuration"));
  AddControl("boxExeConfig", CaptionState("Configure using executable assembly (/ExeConfig:)"));
  AddControl("txtExeConfig");
  AddControl("boxAppBase", CaptionState("Configure using appbase directory (/AppBase:)"));
  AddControl("txtAppBase");
  AddControl("grpOptions", CaptionState("Options"));
  AddControl("boxQueue", CaptionState(kNGenQueueCaption));
  AddControl("lblQueuePriority", CaptionState("... with priority"));
  AddControl("cmbQueuePriority", ItemsState({"1 (highest)", "2", "3 (lowest)"}));
  AddControl("boxVerbose", CaptionState(kNGenVerboseCaption));
  Bind({"boxDebug", "Debug", CheckedConverter(), {}});
  Bind({"boxProfile", "Profile", CheckedConverter(), {}});
  Bind({"boxNoDep", "NoDep", CheckedConverter(), {}});
  Bind({"boxExeConfig", "UseExecConfig", CheckedConverter(), {}});
  Bind({"txtExeConfig", "ExeConfigPath", TextConverter(), {}});
  Bind({"boxAppBase", "UseAppBase", CheckedConverter(), {}});
  Bind({"txtAppBase", "AppBasePath", TextConverter(), {}});
  Bind({"boxQueue", "Queued", CheckedConverter(), {}});
  Bind({"boxVerbose", "Verbose", CheckedConverter(), {}});
  AddBrowse({"txtExeConfig", TBrowseKind::TitledFile, "Executables|*.exe|All Files|*.*", "Select Executable"});
  AddBrowse({"txtAppBase", TBrowseKind::Folder, {}, "Select App Base Directory"});
}

void TNGen20OptionsFrame::ReadActionData(IKWAction& action) {
  TBrowsingPage<TPageModel>::ReadActionData(action);
  const TKWNGen20BaseAction& ngen = NGenActionOf(action);
  // Taken from the action on each read, so the page follows the command of the action it was last
  // given.
  const bool install = ngen.GetNGenCommand() == "install";
  Control("lblQueuePriority").Visible = install;
  Control("cmbQueuePriority").Visible = install;
  const int priority = ngen.GetQueuePriority();
  // Turns priorities 1 to 3 into list indexes 0 to 2: priority 2 selects entry 1. A value outside
  // the range, such as 0 or 4, selects nothing.
  Control("cmbQueuePriority").ItemIndex = priority >= 1 && priority <= 3 ? priority - 1 : -1;
}

void TNGen20OptionsFrame::WriteActionData(IKWAction& action) {
  TBrowsingPage<TPageModel>::WriteActionData(action);
  const TControlState& priority = Control("cmbQueuePriority");
  // Visible serves as the memory of the command seen on reading. Index 1 is stored as priority 2;
  // with nothing selected the action keeps its priority, so a value outside 1 to 3 survives a read
  // and write.
  if (priority.Visible && priority.ItemIndex >= 0) NGenActionOf(action).SetQueuePriority(priority.ItemIndex + 1);
}

// Checking this box clears the other, but clearing it leaves the other alone, so both can be off.
// The path texts aren't touched either way.
void TNGen20OptionsFrame::CheckExeConfig(bool checked) {
  Control("boxExeConfig").Checked = checked;
  if (checked) Control("boxAppBase").Checked = false;
}

void TNGen20OptionsFrame::CheckAppBase(bool checked) {
  Control("boxAppBase").Checked = checked;
  if (checked) Control("boxExeConfig").Checked = false;
}

// When Browse returns false the boxes stay as they are. Otherwise the box is checked through
// CheckExeConfig, which also clears the appbase box.
bool TNGen20OptionsFrame::BrowseExeConfig() {
  if (!Browse("txtExeConfig")) return false;
  CheckExeConfig(true);
  return true;
}

// The counterpart for the folder; going through CheckAppBase keeps the two boxes exclusive.
bool TNGen20OptionsFrame::BrowseAppBase() {
  if (!Browse("txtAppBase")) return false;
  CheckAppBase(true);
  return true;
}

TNGen20UpdateFrame::TNGen20UpdateFrame() : TSdkToolFrame("Options") {
  AddControl("boxQueue", CaptionState(kNGenQueueCaption));
  AddControl("boxVerbose", CaptionState(kNGenVerboseCaption));
  Bind({"boxQueue", "Queued", CheckedConverter(), {}});
  Bind({"boxVerbose", "Verbose", CheckedConverter(), {}});
}

}  // namespace quillon
