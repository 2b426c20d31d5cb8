/*
 * Moves settings between page controls and the action being edited. The constructors bind the
 * controls that match one property directly, so the base classes carry those, while the read and
 * write overrides handle what a binding does not cover: radio groups that stand for one enum
 * value, and a memo of lines. Choosing a radio changes only the page's flags and then calls
 * UpdateActions, because the enable rules are computed from those flags. The browse methods
 * likewise change only a control's text, so a choice reaches the action at the next write.
 */
#include "plugins/dotnet/pages/aspnet_frames.h"

#include "core/actions/action_interfaces.h"
#include "core/design/ui_functions.h"
#include "forms/pages/page_binding.h"
#include "plugins/dotnet/aspnet_compiler_action.h"
#include "plugins/dotnet/aspnet_regiis_action.h"

namespace quillon {

namespace {

// A must offer a static GetActionName, which goes into the error text. The result refers to the
// caller's action and owns nothing.
template <class A>
A& ActionOf(IKWAction& action) {
  // The pointer form of the cast yields null on a mismatch, so the page can raise its own message
  // instead of std::bad_cast.
  auto* typed = dynamic_cast<A*>(&action);
  if (!typed) throw EKWException("The page edits " + A::GetActionName() + " actions only");
  return *typed;
}

bool Checked(const TPageModel& page, const char* control) { return page.Control(control).Checked; }

// Checks the radio whose name equals the given one and clears the rest of the group, which keeps
// the group exclusive. The comparison is by text, and a name outside the group leaves the whole
// group cleared.
void ChooseOne(TPageModel& page, std::initializer_list<const char*> group, const std::string& radio) {
  for (const char* name : group) page.Control(name).Checked = radio == name;
}

}  // namespace

// ---- ASP.NET IIS registration.

TASPdotNetIISInstallFrame::TASPdotNetIISInstallFrame() : TDotNetToolBaseFrame("ASP .Net IIS Install") {
  Control("lblMain").Caption = "Working folder";
  AddControl("txtStartDir");
  AddControl("grpOptions", CaptionState("ASPNET_REGIISS.EXE command line options"));
  AddControl("Memo1");
  // The memo has no binding, since its items must be joined into one options string; the two
  // overrides below do that.
  Bind({"txtStartDir", "StartDir", TextConverter(), {}});
}

void TASPdotNetIISInstallFrame::ReadActionData(IKWAction& action) {
  TDotNetToolBaseFrame::ReadActionData(action);
  // The memo holds one line an item; a last line break ends the last line rather than adding one.
  TControlState& memo = Control("Memo1");
  // Without this, a second read would append the options to the lines already shown.
  memo.Items.clear();
  const std::string options = ActionOf<TASPIISRegGeneric>(action).GetOptions();
  std::size_t start = 0;
  // With "a\r\nb\r\n" the first break is at 2 and gives "a", the second at 5 gives "b", and start
  // becomes 6, the size, so no empty third item appears. A blank line in the middle is kept as an
  // empty item.
  while (start < options.size()) {
    std::size_t end = options.find('\n', start);
    // A last line without a break runs to the end of the text; start then passes the size and the
    // loop stops.
    if (end == std::string::npos) end = options.size();
    std::string line = options.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    memo.Items.push_back(line);
    start = end + 1;
  }
}

void TASPdotNetIISInstallFrame::WriteActionData(IKWAction& action) {
  TDotNetToolBaseFrame::WriteActionData(action);
  std::string options;
  // Every item gets a line break, the last one too, so options read as "a" are written back as
  // "a\r\n". The reader drops that final break, so further round trips change nothing. An empty
  // memo writes an empty string.
  for (const std::string& line : Control("Memo1").Items) options += line + "\r\n";
  ActionOf<TASPIISRegGeneric>(action).SetOptions(options);
}

void TASPdotNetIISInstallFrame::BrowseStartDir() {
  std::string chosen;
  // The result goes to a separate string, so a cancelled dialog leaves the edit as it was.
  if (TUIFunctions::ActionBrowseForDirectory(ActionInterface(), Control("txtStartDir").Text,
                                             "Select the working folder", chosen)) {
    Control("txtStartDir").Text = chosen;
  }
}

// ---- Compiler options.

TASPNetCompilerFrame::TASPNetCompilerFrame() : TDotNetToolBaseFrame("Compiler Options") {
  Control("lblMain").Caption = "Application";
  AddControl("grpStartingDirectory", CaptionState("Starting directory"));
  AddControl("btnUseVirtual", CaptionState("IIS virtual path: (-v)"));
  AddControl("txtVirtualPath");
  AddControl("btnNoPhysical", CaptionState("Physical directory determined by IIS (default site)"));
  AddControl("btnUsePhysical", CaptionState("Use physical directory: (-p)"));
  AddControl("txtPhysicalPath");
  AddControl("btnUseFullMetabase", CaptionState("Full IIS metabase path: (-m)"));
  AddControl("txtMetabasePath");
  AddControl("txtStartingDirectory", CaptionState("Starting directory:"));
  // The rules take the page as a parameter and look the radios up on each call, so they follow the
  // current choice rather than the state at construction.
  auto virtualPath = [](const TPageModel& page) { return Checked(page, "btnUseVirtual"); };
  auto physicalPath = [](const TPageModel& page) {
    // Both flags are needed: btnUsePhysical can stay checked while the metabase path is chosen,
    // and the physical path must not be editable then.
    return Checked(page, "btnUseVirtual") && Checked(page, "btnUsePhysical");
  };
  Bind({"txtVirtualPath", "VirtualDirPath", TextConverter(), virtualPath});
  // The two physical radios have no property or converter, only an enable rule; their state is
  // part of the path specifier handled in the read and write overrides.
  Bind({"btnNoPhysical", "", {}, virtualPath});
  Bind({"btnUsePhysical", "", {}, virtualPath});
  Bind({"txtPhysicalPath", "PhysicalDirPath", TextConverter(), physicalPath});
  Bind({"txtMetabasePath", "FullMetabasePath", TextConverter(), {}});
  Bind({"txtStartingDirectory", "StartingDirectory", TextConverter(), {}});
}

// Spreads one enum value over two radio pairs. For apVirtualPhysical, btnUseVirtual and
// btnUsePhysical are checked; for apMetabase, btnUseFullMetabase and btnNoPhysical are, so the
// physical pair already has a valid choice if the user switches to the virtual path.
void TASPNetCompilerFrame::ReadActionData(IKWAction& action) {
  const TPathSpecifier path = ActionOf<TASPNetCompilerAction>(action).GetUsePathSpecifier();
  Control("btnUseFullMetabase").Checked = path == apMetabase;
  Control("btnUseVirtual").Checked = path != apMetabase;
  Control("btnUsePhysical").Checked = path == apVirtualPhysical;
  Control("btnNoPhysical").Checked = path != apVirtualPhysical;
  // The radios are set before the base read so that an enable rule evaluated during it sees the
  // new action's choice, not the previous one.
  TDotNetToolBaseFrame::ReadActionData(action);
}

void TASPNetCompilerFrame::WriteActionData(IKWAction& action) {
  TDotNetToolBaseFrame::WriteActionData(action);
  TPathSpecifier path = apVirtual;
  // The metabase radio has to be tested first. If the user picks btnUsePhysical and then
  // btnUseFullMetabase, both are checked, because they belong to different groups, and the result
  // must be apMetabase.
  if (Checked(*this, "btnUseFullMetabase")) {
    path = apMetabase;
  } else if (Checked(*this, "btnUsePhysical")) {
    path = apVirtualPhysical;
  }
  ActionOf<TASPNetCompilerAction>(action).SetUsePathSpecifier(path);
}

// Only the group that holds the chosen radio changes; the other pair keeps its state. Any name
// other than the two path kinds is handled as a physical radio.
void TASPNetCompilerFrame::Choose(const std::string& radio) {
  if (radio == "btnUseVirtual" || radio == "btnUseFullMetabase") {
    ChooseOne(*this, {"btnUseVirtual", "btnUseFullMetabase"}, radio);
  } else {
    ChooseOne(*this, {"btnNoPhysical", "btnUsePhysical"}, radio);
  }
  UpdateActions();
}

void TASPNetCompilerFrame::BrowsePhysicalPath() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForDirectory(ActionInterface(), Control("txtPhysicalPath").Text,
                                             "Select Physical Directory", chosen)) {
    Control("txtPhysicalPath").Text = chosen;
  }
}

void TASPNetCompilerFrame::BrowseStartingDirectory() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForDirectory(ActionInterface(), Control("txtStartingDirectory").Text,
                                             "Select Starting Directory", chosen)) {
    Control("txtStartingDirectory").Text = chosen;
  }
}

// ---- Target.

TASPNetTargetFrame::TASPNetTargetFrame() : TPageModel("Target") {
  AddControl("grpTarget", CaptionState("Target output directory"));
  AddControl("btnNoTargetDir", CaptionState("Compile the application in-place"));
  AddControl("boxRebuild", CaptionState("Fully rebuild target application (-c)"));
  AddControl("btnUseTargetDir", CaptionState("Compile the application to target directory:"));
  AddControl("txtTargetDir");
  AddControl("boxUpdate", CaptionState("Create updatable application (-u)"));
  AddControl("boxOverwrite", CaptionState("Overwrite the target directory (-f)"));
  AddControl("boxDebug", CaptionState("Emit debug information (-d)"));
  AddControl("boxFixedNames", CaptionState("Use fixed names for compiled assemblies (-fixednames)"));
  AddControl("chkErrorStack", CaptionState("Show error stack if fails to compile (-errorstack)"));
  // Both rules look at btnUseTargetDir alone, the radio that is bound to a property.
  // btnNoTargetDir is only its mirror and is not yet updated while the base read runs.
  auto inPlace = [](const TPageModel& page) { return !Checked(page, "btnUseTargetDir"); };
  auto toTarget = [](const TPageModel& page) { return Checked(page, "btnUseTargetDir"); };
  // This binding carries the whole choice between in place and target folder, which is why the
  // page needs no write override.
  Bind({"btnUseTargetDir", "UseTargetDir", CheckedConverter(), {}});
  Bind({"boxRebuild", "FullRebuild", CheckedConverter(), inPlace});
  Bind({"txtTargetDir", "TargetDirPath", TextConverter(), toTarget});
  Bind({"boxUpdate", "MakeUpdatable", CheckedConverter(), toTarget});
  Bind({"boxOverwrite", "Overwrite", CheckedConverter(), toTarget});
  Bind({"boxDebug", "Debug", CheckedConverter(), toTarget});
  Bind({"boxFixedNames", "FixedNames", CheckedConverter(), toTarget});
  Bind({"chkErrorStack", "ErrorStack", CheckedConverter(), {}});
}

void TASPNetTargetFrame::ReadActionData(IKWAction& action) {
  TPageModel::ReadActionData(action);
  // Must follow the base read, which loads btnUseTargetDir from the action; done earlier it would
  // mirror the old value.
  Control("btnNoTargetDir").Checked = !Checked(*this, "btnUseTargetDir");
  // A target folder is always built whole, so the box reads checked beside that choice.
  if (Checked(*this, "btnUseTargetDir")) Control("boxRebuild").Checked = true;
}

// Sets both radios so that they stay opposite, and checks the rebuild box for a target folder just
// as the read does. Going back to in place does not clear that box here.
void TASPNetTargetFrame::ChooseTarget(bool targetFolder) {
  Control("btnUseTargetDir").Checked = targetFolder;
  Control("btnNoTargetDir").Checked = !targetFolder;
  if (targetFolder) Control("boxRebuild").Checked = true;
  UpdateActions();
}

void TASPNetTargetFrame::BrowseTargetDir() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForDirectory(ActionInterface(), Control("txtTargetDir").Text,
                                             "Select Target Directory", chosen)) {
    Control("txtTargetDir").Text = chosen;
  }
}

// ---- Strong name.

TASPNetStrongNameFrame::TASPNetStrongNameFrame() : TPageModel("Strong Name") {
  AddControl("grpStrongName", CaptionState("Create strong name assembly"));
  AddControl("btnNoStrongName", CaptionState("Do not sign assembly with strong name key"));
  AddControl("btnUseKeyFile", CaptionState("Use strong name key file: (-keyfile)"));
  AddControl("txtKeyFilePath");
  AddControl("btnUseKeyContainer", CaptionState("Use strong name key container: (-keycontainer)"));
  AddControl("txtKeyContainerName");
  AddControl("boxAllowPartially", CaptionState("Allow partially trusted callers (-aptca)"));
  AddControl("boxDelaySign", CaptionState("Do not fully sign assembly at creation (-delaysign)"));
  auto keyFile = [](const TPageModel& page) { return Checked(page, "btnUseKeyFile"); };
  auto container = [](const TPageModel& page) { return Checked(page, "btnUseKeyContainer"); };
  Bind({"txtKeyFilePath", "KeyFilePath", TextConverter(), keyFile});
  Bind({"txtKeyContainerName", "KeyContainerName", TextConverter(), container});
  Bind({"boxAllowPartially", "AllowPartiallyTrusted", CheckedConverter(), container});
  Bind({"boxDelaySign", "DelaySigning", CheckedConverter(), container});
}

// Each radio is compared with its own enum value, so at most one is checked. As on the compiler
// page, the radios come before the base read because the enable rules depend on them.
void TASPNetStrongNameFrame::ReadActionData(IKWAction& action) {
  const TStrongName name = ActionOf<TASPNetCompilerAction>(action).GetUseStrongName();
  Control("btnNoStrongName").Checked = name == snNone;
  Control("btnUseKeyFile").Checked = name == snKeyFile;
  Control("btnUseKeyContainer").Checked = name == snKeyContainer;
  TPageModel::ReadActionData(action);
}

void TASPNetStrongNameFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  // With no radio checked the result stays snNone. Choose keeps the three exclusive, so the order
  // of the two tests does not matter.
  TStrongName name = snNone;
  if (Checked(*this, "btnUseKeyFile")) name = snKeyFile;
  if (Checked(*this, "btnUseKeyContainer")) name = snKeyContainer;
  ActionOf<TASPNetCompilerAction>(action).SetUseStrongName(name);
}

void TASPNetStrongNameFrame::Choose(const std::string& radio) {
  // All three radios form a single group here, so one call is enough, unlike the two pairs of the
  // compiler page.
  ChooseOne(*this, {"btnNoStrongName", "btnUseKeyFile", "btnUseKeyContainer"}, radio);
  UpdateActions();
}

void TASPNetStrongNameFrame::BrowseKeyFile() {
  std::string chosen;
  // The filter alternates a shown label and its pattern, separated by "|"; both halves of a pair
  // are needed.
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("txtKeyFilePath").Text, 0, 0, 0, "",
                                        "Select Key File", "Key Files (*.snk)|*.snk|All Files (*.*)|*.*", chosen)) {
    Control("txtKeyFilePath").Text = chosen;
  }
}

}  // namespace quillon
