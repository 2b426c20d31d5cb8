/*
 * Builds the property pages of the C#, VB and J# compiler actions and the page the project
 * compilers share. Each constructor registers named controls and binds them to action properties
 * by name, branching on the family where languages differ. ReadActionData fills the controls from
 * the action and WriteActionData stores them back; the J# package grid and the items of the
 * configuration list have no binding, so overrides handle them. The button methods in between work
 * on control state, and a choice reaches the action with the next write. A method that names a
 * language's own control must run only on a page that has it.
 */
#include "plugins/dotnet/pages/compiler_frames.h"

#include "core/actions/action_interfaces.h"
#include "core/base/names.h"
#include "core/base/reflection/property_info.h"
#include "core/base/reflection/class_info.h"
#include "core/base/string_list.h"
#include "core/design/ui_functions.h"
#include "core/utils/unicode_helpers.h"
#include "plugins/dotnet/compilers/jsharp_compiler_action.h"
#include "plugins/dotnet/compilers/managed_compiler_action.h"
#include "plugins/dotnet/pages/compiler_dialogs.h"
#include "plugins/dotnet/pages/compiler_path_editor.h"

namespace quillon {

namespace {

constexpr const char* kXmlFilter = "XML Files (*.xml)|*.xml|All Files (*.*)|*.*";
constexpr const char* kTextFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
constexpr const char* kIconFilter = "Icon Files (*.ico)|*.ico|All Files (*.*)|*.*";
constexpr const char* kResFilter = "Resource Files (*.res)|*.res|All Files (*.*)|*.*";

// Takes both arguments by value and moves them on, so WarningLevels() can be passed in without its
// shared list being emptied.
TControlState ListState(std::vector<std::string> items, std::string caption = {}) {
  TControlState state = ItemsState(std::move(items));
  state.Caption = std::move(caption);
  return state;
}

// Built once, on first use. Each text stands at the index of its own number, so index 3 holds
// level 3; inserting or reordering lines would break that match.
const std::vector<std::string>& WarningLevels() {
  static const std::vector<std::string> levels = {
      "0 - Turns off emission of all warning messages.",
      "1 - Displays severe warning messages.",
      "2 - Displays level 1 warnings plus certain, less-severe warnings.",
      "3 - Displays level 2 warnings plus certain, less-severe warnings.",
      "4 - Displays all level 3 warnings plus informational warnings."};
  return levels;
}

// Gives null for a missing action and for one of another class alike, so callers need a single
// test.
TKWManagedCompilerAction* CompilerOf(IKWAction* action) {
  return action ? dynamic_cast<TKWManagedCompilerAction*>(action) : nullptr;
}

}  // namespace

// Both directions work on the list position. In the file alignment list ordinal 3 shows "2048",
// and choosing "2048" writes 3, not 2048. The items must therefore stand in the order of the
// property's values.
TPageConverter ItemTextConverter(bool firstWithoutCase) {
  return {[](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            const int64_t ordinal = property.GetOrd(action);
            // An ordinal below zero or past the end shows as no selection with an empty text; a
            // list of four items accepts 0 to 3. Written back untouched, that empty text matches
            // no item of the lists used here, so the property keeps its value.
            const bool known = ordinal >= 0 && ordinal < int64_t(control.Items.size());
            control.ItemIndex = known ? int(ordinal) : -1;
            control.Text = known ? control.Items[ordinal] : std::string();
          },
          [firstWithoutCase](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            for (std::size_t i = 0; i < control.Items.size(); ++i) {
              // The && binds tighter than the ?:, so the loose comparison applies to item 0 alone,
              // and only when asked for; later items must match exactly.
              const bool same = i == 0 && firstWithoutCase ? SameText(control.Items[i], control.Text)
                                                           : control.Items[i] == control.Text;
              if (same) {
                // The first match ends the search, so the second of two equal items could not be
                // chosen.
                property.SetOrd(action, int64_t(i));
                return;
              }
            }
          }};
}

// ---- Files && Directories.

TCompilerFilesFrame::TCompilerFilesFrame(TCompilerFamily family)
    : TDotNetToolBaseFrame("Files && Directories"), family_(family) {
  AddControl("txtProjectDir");
  AddControl("txtFiles");
  // The position in this list is the value stored in Target: Executable is 0, Windows Executable
  // is 3.
  AddControl("cmbTarget", ListState({"Executable", "Library", "Module", "Windows Executable"}));
  AddControl("txtOutputFile");
  AddControl("txtRecurseDir");
  AddControl("txtRecurseFiles");
  Bind({"txtProjectDir", "ProjectDir", TextConverter(), {}});
  Bind({"txtFiles", "Files", TextConverter(), {}});
  // Only the C# page has this field; BrowseDocFile tests for the same family before it touches the
  // control.
  if (family == TCompilerFamily::CSharp) {
    AddControl("txtDocFile");
    Bind({"txtDocFile", "DocFile", TextConverter(), {}});
  }
  Bind({"txtOutputFile", "OutputFile", TextConverter(), {}});
  Bind({"cmbTarget", "Target", ItemTextConverter(), {}});
  Bind({"txtRecurseDir", "RecurseDir", TextConverter(), {}});
  Bind({"txtRecurseFiles", "RecurseFiles", TextConverter(), {}});
  if (family == TCompilerFamily::VB) {
    AddControl("chkTargetCF", CaptionState("Target the .NET Compact Framework"));
    Bind({"chkTargetCF", "TargetCF", CheckedConverter(), {}});
  }
}

// Browses into a local string, so a cancelled dialog leaves the field as it was.
void TCompilerFilesFrame::BrowseProjectDir() {
  std::string folder;
  if (TUIFunctions::ActionBrowseForDirectory(ActionInterface(), Control("txtProjectDir").Text,
                                             "Select the working folder", folder)) {
    Control("txtProjectDir").Text = folder;
  }
}

// The control's text goes in by reference and is edited in place, which is why the result is not
// used. Files are separated by semicolons here, while the assemblies and resources pages use
// commas.
void TCompilerFilesFrame::EditFiles() {
  if (!Action()) return;
  EditCompilerPath(*Action(), Control("txtFiles").Text,
                   {"Files to compile", "Files", "*.*", ';', family_ != TCompilerFamily::CSharp, false});
}

// The family is tested as well as the action, because the other two pages have no txtDocFile.
void TCompilerFilesFrame::BrowseDocFile() {
  if (Action() && family_ == TCompilerFamily::CSharp) GetFile(*Action(), Control("txtDocFile").Text, kXmlFilter);
}

// GetFile writes to the control only after a confirmed choice, so its result can be ignored.
void TCompilerFilesFrame::BrowseOutputFile() {
  if (Action()) GetFile(*Action(), Control("txtOutputFile").Text, family_ == TCompilerFamily::CSharp ? kTextFilter : "");
}

// ---- Debugging.

TCompilerDebuggingFrame::TCompilerDebuggingFrame(TCompilerFamily family) : TPageModel("Debugging") {
  // This page has no methods beyond its constructor, so the family shapes the controls and is not
  // stored.
  AddControl("cmbDebug", ListState({"Debug Off", "Full Debug", "Debug PDB Only"}));
  AddControl("chkWarnAsError", CaptionState("Promote warnings to errors"));
  AddControl("txtSupressWarnings");
  Bind({"cmbDebug", "Debug", OrdinalIndexConverter(), {}});
  Bind({"chkWarnAsError", "WarnAsError", CheckedConverter(), {}});
  Bind({"txtSupressWarnings", "SupressWarnings", TextConverter(), {}});
  if (family == TCompilerFamily::CSharp) {
    AddControl("chkChecked", CaptionState("Check integer arithmetic at run time"));
    AddControl("chkFullPaths", CaptionState("Specify the absolute path to the file in compiler output"));
    Bind({"chkChecked", "Checked", CheckedConverter(), {}});
    Bind({"chkFullPaths", "FullPaths", CheckedConverter(), {}});
  }
  // C# and J# choose a warning level, and VB gets two switches in its place. C# thus has the two
  // checks above plus the level, J# the level alone.
  if (family != TCompilerFamily::VB) {
    AddControl("cmbWarningLevel", ListState(WarningLevels()));
    Bind({"cmbWarningLevel", "WarningLevel", OrdinalIndexConverter(), {}});
  } else {
    AddControl("chkQuiet", CaptionState("Prevent compiler from displaying code for syntax-related errors and warnings"));
    AddControl("chkRemoveIntChecks", CaptionState("Disable interger overflow checking"));
    Bind({"chkQuiet", "Quiet", CheckedConverter(), {}});
    Bind({"chkRemoveIntChecks", "RemoveIntChecks", CheckedConverter(), {}});
  }
}

// ---- Assemblies.

TCompilerAssembliesFrame::TCompilerAssembliesFrame(TCompilerFamily family) : TPageModel("Assemblies") {
  // J# gets no module list, so EditModules belongs to the C# and VB pages. It tests for an action
  // but not for the family, which this class does not keep.
  if (family != TCompilerFamily::JSharp) {
    AddControl("txtModules");
    Bind({"txtModules", "Modules", TextConverter(), {}});
  }
  AddControl("txtLibLocations");
  AddControl("txtReferences");
  Bind({"txtLibLocations", "LibLocations", TextConverter(), {}});
  Bind({"txtReferences", "References", TextConverter(), {}});
  if (family == TCompilerFamily::CSharp) {
    AddControl("chkNoSTDLib", CaptionState("Do not import standard library (mscorlib.dll)"));
    Bind({"chkNoSTDLib", "NoSTDLib", CheckedConverter(), {}});
  } else if (family == TCompilerFamily::VB) {
    // The imports and key fields exist in this branch only, so EditImports, BrowseKeyContainer and
    // BrowseKeyFile may be called on the VB page alone.
    AddControl("chkDelaySign", CaptionState("Partially sign the assembly (/delaysign)"));
    AddControl("txtImports");
    AddControl("txtKeyContainer");
    AddControl("txtKeyFile");
    Bind({"chkDelaySign", "DelaySign", CheckedConverter(), {}});
    Bind({"txtImports", "Imports", TextConverter(), {}});
    Bind({"txtKeyContainer", "KeyContainer", TextConverter(), {}});
    Bind({"txtKeyFile", "KeyFile", TextConverter(), {}});
  } else {
    AddControl("chkSecureScoping", CaptionState("Make package-scoped members internal to the assembly"));
    Bind({"chkSecureScoping", "SecureScoping", CheckedConverter(), {}});
  }
}

void TCompilerAssembliesFrame::EditModules() {
  if (Action()) {
    EditCompilerPath(*Action(), Control("txtModules").Text,
                     {"Modules to be part of the assembly", "Add Modules", "*.*", ',', false, false});
  }
}

// Usable for every family, since the constructor adds this field and the references field without
// a condition.
void TCompilerAssembliesFrame::EditLibLocations() {
  if (Action()) {
    EditCompilerPath(*Action(), Control("txtLibLocations").Text,
                     {"Location of Assemblies", "Add Assembly Locations", "*.*", ',', false, false});
  }
}

void TCompilerAssembliesFrame::EditReferences() {
  if (Action()) {
    EditCompilerPath(*Action(), Control("txtReferences").Text,
                     {"Import metadata from files that contain assemblies", "Add References", "*.*", ',', false,
                      false});
  }
}

// The last flag is set because the items are namespaces, which are typed in and not browsed for on
// disk.
void TCompilerAssembliesFrame::EditImports() {
  if (Action()) {
    EditCompilerPath(*Action(), Control("txtImports").Text,
                     {"Edit Namespaces Import", "Namespaces", "", ',', false, true});
  }
}

void TCompilerAssembliesFrame::BrowseKeyContainer() {
  if (Action()) GetFile(*Action(), Control("txtKeyContainer").Text, "");
}

void TCompilerAssembliesFrame::BrowseKeyFile() {
  if (Action()) GetFile(*Action(), Control("txtKeyFile").Text, "");
}

// ---- Options.

TCompilerOptionsFrame::TCompilerOptionsFrame(TCompilerFamily family) : TPageModel("Options"), family_(family) {
  AddControl("chkOptimize", CaptionState("Optimize"));
  AddControl("txtDefines");
  AddControl("txtBaseAddress");
  AddControl("txtMainClass");
  AddControl("chkNoLogo", CaptionState("Suppress compiler banner information"));
  AddControl("chkOutputInUTF8", CaptionState("Display compiler output using UTF-8 encoding"));
  Bind({"chkOptimize", "Optimize", CheckedConverter(), {}});
  Bind({"txtDefines", "Defines", TextConverter(), {}});
  Bind({"txtBaseAddress", "BaseAddress", TextConverter(), {}});
  Bind({"txtMainClass", "MainClass", TextConverter(), {}});
  Bind({"chkNoLogo", "NoLogo", CheckedConverter(), {}});
  Bind({"chkOutputInUTF8", "OutputInUTF8", CheckedConverter(), {}});
  // VB has no code page. ReadActionData repeats this condition before it refreshes the label, so
  // the two must stay in step. The label has no binding; SetCodePageText fills it.
  if (family != TCompilerFamily::VB) {
    AddControl("txtCodePage");
    AddControl("lblCodePageName");
    Bind({"txtCodePage", "CodePage", TextConverter(), {}});
  }
  if (family == TCompilerFamily::CSharp) {
    // FileAlign receives a position, not a size: "512" is 1 and "8192" is 5. The converter's flag
    // lets the first entry match in any letter case, so "default" also gives 0.
    AddControl("cmbFileAlign", ListState({"Default", "512", "1024", "2048", "4096", "8192"}));
    AddControl("chkIncremental", CaptionState("Enable incremental compilation"));
    AddControl("chkNoConfig", CaptionState("Do not compile with the csc.rsp file (/noconfig)"));
    AddControl("chkCompileUnsafe", CaptionState("Enable unsafe mode"));
    Bind({"cmbFileAlign", "FileAlign", ItemTextConverter(true), {}});
    Bind({"chkIncremental", "Incremental", CheckedConverter(), {}});
    Bind({"chkNoConfig", "NoConfig", CheckedConverter(), {}});
    Bind({"chkCompileUnsafe", "CompileUnsafe", CheckedConverter(), {}});
  } else if (family == TCompilerFamily::VB) {
    AddControl("chkVerbose", CaptionState("Output extra information during compilation"));
    AddControl("txtSDKPath");
    AddControl("txtRootNameSpace");
    Bind({"chkVerbose", "Verbose", CheckedConverter(), {}});
    Bind({"txtSDKPath", "SDKPath", TextConverter(), {}});
    Bind({"txtRootNameSpace", "RootNameSpace", TextConverter(), {}});
  } else {
    AddControl("chkDisableLangExt", CaptionState("Disable language extensions"));
    // Only the caption is a control here. The package grid has no binding, so ReadActionData and
    // WriteActionData carry its contents themselves.
    AddControl("lblJCPA", CaptionState("Java/COM"));
    Bind({"chkDisableLangExt", "DisableLangExt", CheckedConverter(), {}});
  }
}

// The base read must come first: it brings the stored code page into txtCodePage, and the label is
// then derived from that text. In the other order the label would name the previous code page.
void TCompilerOptionsFrame::ReadActionData(IKWAction& action) {
  TPageModel::ReadActionData(action);
  if (family_ != TCompilerFamily::VB) SetCodePageText(Control("txtCodePage").Text);
  if (family_ != TCompilerFamily::JSharp) return;
  // The family describes the page, not the action, so the class is checked too; for an action of
  // another class the grid stays as it was.
  if (auto* jsharp = dynamic_cast<TKWCustomJSharpCompilerAction*>(&action)) jcpaGrid_.Load(jsharp->JCPA());
}

// Bound controls are written for every family, the package grid only for J# and only into an
// action of the J# class.
void TCompilerOptionsFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  if (family_ != TCompilerFamily::JSharp) return;
  if (auto* jsharp = dynamic_cast<TKWCustomJSharpCompilerAction*>(&action)) {
    // Emptied before the grid saves, so nothing from the action's previous list stays behind.
    jsharp->JCPA().Clear();
    jcpaGrid_.Save(jsharp->JCPA());
  }
}

// Symbols are names separated by semicolons, so the browse button is hidden here as well.
void TCompilerOptionsFrame::EditDefines() {
  if (Action()) {
    EditCompilerPath(*Action(), Control("txtDefines").Text,
                     {"Define Preprocessor Symbols", "Preprocessor Symbols", "", ';', false, true});
  }
}

// Meant for the VB page, the one family whose constructor adds txtSDKPath.
void TCompilerOptionsFrame::BrowseSDKPath() {
  std::string folder;
  if (TUIFunctions::ActionBrowseForDirectory(ActionInterface(), Control("txtSDKPath").Text,
                                             "Select the SDK directory", folder)) {
    Control("txtSDKPath").Text = folder;
  }
}

// Keeps the number and its name label in step, so changes made in code should come through here.
// The argument may be the control's own string, as it is when ReadActionData calls; assigning it
// to itself changes nothing, so the parse below still sees the full text.
void TCompilerOptionsFrame::SetCodePageText(const std::string& text) {
  Control("txtCodePage").Text = text;
  std::string name;
  if (!text.empty()) {
    // stoi reads leading digits, so "1252x" counts as 1252. A text without a number, such as
    // "abc", or a number too large for an int throws, and the label falls back to the name for
    // code page 0. The field keeps what was typed.
    try {
      name = TUnicodeUtils::CodePageToString(std::stoi(text));
    } catch (const std::exception&) {
      name = TUnicodeUtils::CodePageToString(0);
    }
  }
  Control("lblCodePageName").Caption = name;
}

// Goes through SetCodePageText instead of setting the control, so the label follows the new
// number.
void TCompilerOptionsFrame::ChooseCodePage(const TCodePageForm& picker) {
  SetCodePageText(std::to_string(picker.ChosenCodePage()));
}

// ---- Resources.

TCompilerResourcesFrame::TCompilerResourcesFrame(TCompilerFamily family)
    : TPageModel(family == TCompilerFamily::VB ? "Resources && Language" : "Resources"), family_(family) {
  AddControl("txtLinkResources");
  AddControl("txtResources");
  Bind({"txtLinkResources", "LinkResources", TextConverter(), {}});
  Bind({"txtResources", "Resources", TextConverter(), {}});
  // The J# page has no icon field, which is why EditIcons returns early for that family.
  if (family != TCompilerFamily::JSharp) {
    AddControl("txtIcon");
    Bind({"txtIcon", "Icon", TextConverter(), {}});
  }
  AddControl("txtWin32Resources");
  Bind({"txtWin32Resources", "Win32Resources", TextConverter(), {}});
  if (family == TCompilerFamily::VB) {
    AddControl("chkOptionExplicit", CaptionState("Require explicit declaration of variables"));
    AddControl("chkOptionStrict", CaptionState("Enforce strict type sematics"));
    AddControl("cmbOptionCompare", ListState({"Binary (default)", "Use Locale-specific text semantics"}));
    Bind({"chkOptionExplicit", "OptionExplicit", CheckedConverter(), {}});
    Bind({"chkOptionStrict", "OptionStrict", CheckedConverter(), {}});
    Bind({"cmbOptionCompare", "OptionCompare", OrdinalIndexConverter(), {}});
  }
}

// The caller runs the returned editor and passes it to TakeResourceList once confirmed. The
// argument names the field: txtLinkResources or txtResources.
TResourceListEditor TCompilerResourcesFrame::ResourceList(const std::string& control) {
  return TResourceListEditor(Control(control).Text);
}

// Replaces the whole text of the field, so it must be given the same control name that
// ResourceList got.
void TCompilerResourcesFrame::TakeResourceList(const std::string& control, const TResourceListEditor& editor) {
  Control(control).Text = editor.ListText();
}

// C# treats the field as a comma-separated list and opens the list editor. VB holds a single file,
// and a confirmed choice replaces the text.
void TCompilerResourcesFrame::EditIcons() {
  if (!Action() || family_ == TCompilerFamily::JSharp) return;
  if (family_ == TCompilerFamily::CSharp) {
    EditCompilerPath(*Action(), Control("txtIcon").Text,
                     {"Insert ico file into output file", "Add Icons", "*.ico", ',', true, false});
  } else {
    GetFile(*Action(), Control("txtIcon").Text, kIconFilter);
  }
}

// This field is on every resources page, so only the action is tested. J# shares the single-file
// branch with VB.
void TCompilerResourcesFrame::EditWin32Resources() {
  if (!Action()) return;
  if (family_ == TCompilerFamily::CSharp) {
    EditCompilerPath(*Action(), Control("txtWin32Resources").Text,
                     {"Insert Resource Files into output file", "Resource Files", "*.res", ',', true, false});
  } else {
    GetFile(*Action(), Control("txtWin32Resources").Text, kResFilter);
  }
}

// ---- Project page.

TProjectCompilerFrame::TProjectCompilerFrame(std::string pageName, bool withSdkPath)
    : TDotNetToolBaseFrame(std::move(pageName)) {
  AddControl("txtProjectFile");
  // Only the text of this list is bound. Its items come from the project file, through
  // ReloadConfigurations.
  AddControl("cmbConfig");
  AddControl("txtLibLocations");
  AddControl("txtCFResGen");
  AddControl("lblNote", CaptionState("(Use the MSBuild action for Visual Studio 2005/.NET Framework 2.0 and newer.)"));
  Bind({"txtProjectFile", "ProjectFile", TextConverter(), {}});
  Bind({"cmbConfig", "ConfigName", TextConverter(), {}});
  Bind({"txtLibLocations", "LibLocations", TextConverter(), {}});
  Bind({"txtCFResGen", "CFResGen", TextConverter(), {}});
  // The J# project page passes false and has no such field, so BrowseSDKPath must not be called
  // there.
  if (withSdkPath) {
    AddControl("txtSDKPath");
    Bind({"txtSDKPath", "SDKPath", TextConverter(), {}});
  }
}

// The base read fills in the project path and the configuration name; ReloadConfigurations needs
// both, so it has to run second.
void TProjectCompilerFrame::ReadActionData(IKWAction& action) {
  TDotNetToolBaseFrame::ReadActionData(action);
  ReloadConfigurations();
}

// The filter comes from the action, so one method serves all the project types. The compiler is
// tested first, which keeps a null action from being dereferenced, and a cancelled dialog skips
// the reload.
void TProjectCompilerFrame::BrowseProjectFile() {
  auto* compiler = CompilerOf(Action());
  if (compiler && GetFile(*Action(), Control("txtProjectFile").Text, compiler->GetProjectFilter())) {
    ReloadConfigurations();
  }
}

// The list is emptied before the action is tested, so a page without a compiler action shows no
// entries left over from an earlier project.
void TProjectCompilerFrame::ReloadConfigurations() {
  TControlState& list = Control("cmbConfig");
  list.Items.clear();
  list.ItemIndex = -1;
  auto* compiler = CompilerOf(Action());
  if (!compiler) return;
  // The field may hold an expression, so the action resolves it before the file is read; the field
  // itself keeps the expression.
  const std::string file = compiler->ExpandExpression(Control("txtProjectFile").Text, false);
  TStringList names;
  TKWManagedCompilerAction::LoadConfigListFromProject(file, names);
  for (const std::string& name : names) {
    // The size before the push is the index this name is about to get: with one entry already
    // listed, a match selects 1. The comparison is case-sensitive. The text is not changed, so a
    // stored name that the project lacks stays in the field with ItemIndex at -1.
    if (name == list.Text) list.ItemIndex = static_cast<int>(list.Items.size());
    list.Items.push_back(name);
  }
}

void TProjectCompilerFrame::EditLibLocations() {
  if (Action()) {
    EditCompilerPath(*Action(), Control("txtLibLocations").Text,
                     {"Assembly Search Paths", "Add Search Path", "*.*", ',', false, false});
  }
}

void TProjectCompilerFrame::BrowseCFResGen() {
  if (Action()) GetFile(*Action(), Control("txtCFResGen").Text, "CF ResGen Compiler(CFResGen.exe)|CFResGen.exe");
}

// The dialog starts from the resolved folder, but a confirmed choice is stored as a plain path and
// replaces any expression in the field.
void TProjectCompilerFrame::BrowseSDKPath() {
  if (!Action()) return;
  std::string folder;
  const std::string start = Action()->BaseAction()->ExpandExpression(Control("txtSDKPath").Text, false);
  if (TUIFunctions::ActionBrowseForDirectory(ActionInterface(), start, "Select Compact Framework SDK Path", folder)) {
    Control("txtSDKPath").Text = folder;
  }
}

}  // namespace quillon
