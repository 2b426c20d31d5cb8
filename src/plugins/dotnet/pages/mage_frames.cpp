/*
 * Two property pages copy a manifest tool action's settings into named controls and back. Most
 * fields travel through bindings set up in the constructors, which pair a control with an action
 * property. Two things are moved by hand around the base class calls: the processor and trust
 * level lists, which go by text, and the manifest mode, which goes by radio position. On the mode
 * page the checked radio also drives the enabling rules, so the radios have to be right before the
 * rules are evaluated.
 */
#include "plugins/dotnet/pages/mage_frames.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "forms/pages/page_binding.h"
#include "plugins/dotnet/sdktools/mage_action.h"

namespace quillon {

namespace {

// The position in this array is the numeric value of the manifest mode: the read and write methods
// cast between the two, and ModeChosen indexes it with the mm constants. Reordering the names
// would store the wrong mode.
constexpr const char* kMageModeRadios[] = {"RadioButtonApplicationManifest", "RadioButtonDeploymentManifest",
                                       "RadioButtonUpdateManifest"};
constexpr const char* kMageManifestFilter = "Manifest Files (*.manifest)|*.manifest|All Files|*.*";

// Throws for an action of another kind, so callers can use the reference without a null check.
TKWMageAction& MageActionOf(IKWAction& action) {
  auto* mage = dynamic_cast<TKWMageAction*>(&action);
  if (!mage) throw EKWException("The page edits manifest tool actions only");
  return *mage;
}

// With the processor items, a stored "x86" gives index 1 and the text "x86". A text that is not in
// the list gives index -1 and an empty text, so a selection left from an earlier action cannot
// linger.
void SelectStoredText(TControlState& list, const std::string& stored) {
  const auto at = std::find(list.Items.begin(), list.Items.end(), stored);
  list.ItemIndex = at == list.Items.end() ? -1 : static_cast<int>(at - list.Items.begin());
  list.Text = at == list.Items.end() ? std::string() : stored;
}

// The selected item wins; the free text counts only when the index is -1 or beyond the items. The
// range check also keeps the subscript valid if the items have become fewer.
std::string ShownText(const TControlState& list) {
  return list.ItemIndex >= 0 && list.ItemIndex < static_cast<int>(list.Items.size())
             ? list.Items[static_cast<std::size_t>(list.ItemIndex)]
             : list.Text;
}

// The mode is captured by value, because the rule outlives this call. The radio is looked up at
// each evaluation, so the rule follows later clicks.
TEnableRule ModeChosen(int mode) {
  return [mode](const TPageModel& page) { return page.Control(kMageModeRadios[mode]).Checked; };
}

}  // namespace

// The processor and trust level lists get no binding here; ReadActionData and WriteActionData
// transfer them as text.
TKWMageActionFrame::TKWMageActionFrame() : TSdkToolFrame("Mage Options") {
  AddControl("grpGeneral", CaptionState("General options"));
  AddControl("RzButtonEditTlbFile", CaptionState("Project path"));
  AddControl("EditProjectName", CaptionState("Project name"));
  AddControl("EditProjectVersion", CaptionState("Project version"));
  AddControl("ComboBoxTargetProcessor", ItemsState({"msil", "x86", "ia64", "amd64"})).Caption = "Target processor";
  AddControl("ComboBoxTrustLevel", ItemsState({"Internet", "Intranet", "FullTrust"})).Caption = "Trust level";
  AddControl("grpSigning", CaptionState("Manifest signing"));
  AddControl("RzButtonEditCertPath", CaptionState("Certificate path"));
  AddControl("EditCertificatePassword", CaptionState("Certificate password"));
  Bind({"RzButtonEditTlbFile", "ProjectPath", TextConverter(), {}});
  Bind({"EditProjectName", "ProjectName", TextConverter(), {}});
  Bind({"EditProjectVersion", "Version", TextConverter(), {}});
  Bind({"RzButtonEditCertPath", "Certificate", TextConverter(), {}});
  Bind({"EditCertificatePassword", "CertPassword", TextConverter(), {}});
  AddBrowse({"RzButtonEditTlbFile", TBrowseKind::Folder, {}, "Select Directory"});
  AddBrowse({"RzButtonEditCertPath", TBrowseKind::TitledFile, "Certificate Files (*.pfx)|*.pfx|All Files|*.*",
             "Select File"});
}

void TKWMageActionFrame::ReadActionData(IKWAction& action) {
  TSdkToolFrame::ReadActionData(action);
  const TKWMageAction& mage = MageActionOf(action);
  SelectStoredText(Control("ComboBoxTargetProcessor"), mage.GetTargetProcessor());
  SelectStoredText(Control("ComboBoxTrustLevel"), mage.GetTrustLevel());
}

void TKWMageActionFrame::WriteActionData(IKWAction& action) {
  TSdkToolFrame::WriteActionData(action);
  TKWMageAction& mage = MageActionOf(action);
  mage.SetTargetProcessor(ShownText(Control("ComboBoxTargetProcessor")));
  mage.SetTrustLevel(ShownText(Control("ComboBoxTrustLevel")));
}

TKWMageModeFrame::TKWMageModeFrame() : TBrowsingPage<TPageModel>("Manifest Options") {
  AddControl(kMageModeRadios[0], CaptionState("Application manifest"));
  AddControl(kMageModeRadios[1], CaptionState("Deployment manifest"));
  AddControl(kMageModeRadios[2], CaptionState("Update manifest"));
  AddControl("RzButtonEditApplicationFiles", CaptionState("Application files"));
  AddControl("RzButtonEditApplicationToFile", CaptionState("Filename (leave blank for default)"));
  AddControl("RzButtonEditAppManifestPath", CaptionState("Application manifest path"));
  AddControl("RzButtonEditDeployToFile", CaptionState("Filename (leave blank for default)"));
  AddControl("RzEditProviderUrl", CaptionState("Provider URL"));
  AddControl("CheckBoxAllowLocal", CaptionState("Allow local install"));
  AddControl("RzButtonEditUpdateTargetManifest", CaptionState("Target manifest"));
  // Each field carries the rule of the mode it belongs to, so a new field needs both its property
  // and the right mode here.
  Bind({"RzButtonEditApplicationFiles", "ApplicationFilesPath", TextConverter(), ModeChosen(mmApplication)});
  Bind({"RzButtonEditApplicationToFile", "AppToFile", TextConverter(), ModeChosen(mmApplication)});
  Bind({"RzButtonEditAppManifestPath", "AppManifestPath", TextConverter(), ModeChosen(mmDeployment)});
  Bind({"RzButtonEditDeployToFile", "DeployToFile", TextConverter(), ModeChosen(mmDeployment)});
  Bind({"RzEditProviderUrl", "ProviderUrl", TextConverter(), ModeChosen(mmDeployment)});
  Bind({"CheckBoxAllowLocal", "InstallLocal", CheckedConverter(), ModeChosen(mmDeployment)});
  Bind({"RzButtonEditUpdateTargetManifest", "UpdateTarget", TextConverter(), ModeChosen(mmUpdate)});
  AddBrowse({"RzButtonEditApplicationFiles", TBrowseKind::Folder, {}, "Select Directory"});
  AddBrowse({"RzButtonEditApplicationToFile", TBrowseKind::TitledFile, kMageManifestFilter, "Select File"});
  AddBrowse({"RzButtonEditAppManifestPath", TBrowseKind::TitledFile, kMageManifestFilter, "Select File"});
  AddBrowse({"RzButtonEditDeployToFile", TBrowseKind::TitledFile,
             "Application Files (*.application)|*.application|All Files|*.*", "Select File"});
  AddBrowse({"RzButtonEditUpdateTargetManifest", TBrowseKind::TitledFile, "All Files|*.*", "Select File"});
}

void TKWMageModeFrame::ReadActionData(IKWAction& action) {
  const TKWDotNetManifestMode mode = MageActionOf(action).GetManifestType();
  // The radios are set before the base class reads the bound fields, because the fields' enabling
  // rules look at them. A mode value outside 0 to 2 leaves all three clear.
  for (int i = 0; i < 3; ++i) Control(kMageModeRadios[i]).Checked = static_cast<int>(mode) == i;
  TBrowsingPage<TPageModel>::ReadActionData(action);
}

void TKWMageModeFrame::WriteActionData(IKWAction& action) {
  TBrowsingPage<TPageModel>::WriteActionData(action);
  for (int i = 0; i < 3; ++i) {
    // With no radio checked nothing is set, and the action keeps its mode.
    if (Control(kMageModeRadios[i]).Checked) MageActionOf(action).SetManifestType(static_cast<TKWDotNetManifestMode>(i));
  }
}

void TKWMageModeFrame::ChooseMode(const std::string& radio) {
  // Comparing every radio with the chosen name keeps at most one checked; a name that is not in
  // the array clears all three. UpdateActions must come afterwards, since the rules read these
  // states.
  for (const char* name : kMageModeRadios) Control(name).Checked = radio == name;
  UpdateActions();
}

}  // namespace quillon
