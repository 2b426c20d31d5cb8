/*
 * Connects global assembly cache actions to two pages: one for installing or uninstalling an
 * assembly, one for the download cache. The assembly page serves both directions, with uninstall_
 * fixed at construction and deciding captions, visible controls, bindings and checks. Bound
 * controls are filled and stored by the base class calls, while the radio buttons and the SDK
 * version are translated by hand around them. Validate looks at control state only and leaves its
 * reason in validationMessage_.
 */
#include "plugins/dotnet/pages/gac_frames.h"

#include <algorithm>
#include <memory>

#include "core/actions/action_interfaces.h"
#include "core/design/ui_functions.h"
#include "forms/pages/page_binding.h"
#include "plugins/dotnet/dotnet_versions.h"
#include "plugins/dotnet/gac_actions.h"

namespace quillon {

namespace {

constexpr const char* kListFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";

// Given to bindings as their condition; it asks the page each time, so it reflects the check box
// as it stands and not as it was at construction.
bool RefCountChecked(const TPageModel& page) { return page.Control("chkRefCount").Checked; }

TKWGACAction& GacActionOf(IKWAction& action) {
  auto* gac = dynamic_cast<TKWGACAction*>(&action);
  // The callers use the returned reference without a check, so a foreign action has to stop here.
  if (!gac) throw EKWException("The page edits global assembly cache actions only");
  return *gac;
}

}  // namespace

TGACAssemblyFrame::TGACAssemblyFrame(std::string pageName, bool uninstall)
    : TDotNetToolBaseFrame(std::move(pageName)), uninstall_(uninstall) {
  // This control is not added here; it has to exist already from the base page's constructor.
  Control("lblMain").Caption = "Assembly";
  AddControl("lblOptions", CaptionState("Options"));
  TControlState byName = CaptionState("Assembly name");
  // The name choice is hidden when installing but still added, so the code below can address all
  // three radio buttons by name in both directions.
  byName.Visible = uninstall;
  AddControl("rbAssemblyName", byName);
  AddControl("txtAssemblyName", VisibleState(uninstall));
  AddControl("rbAssemblyPath", CaptionState(uninstall ? "Assembly path"
                                                      : "Assembly path (name of a file which contains an assembly "
                                                        "manifest)"));
  AddControl("txtAssemblyPath");
  AddControl("rbAssemblyListfile", CaptionState("Assembly list file"));
  AddControl("txtAssemblyListFile");
  AddControl("chkReinstall", CaptionState(uninstall ? "Force uninstall (removes all references to the assembly)"
                                                    : "Force re-install (will overwrite an existing assembly with the "
                                                      "same name)"));
  AddControl("chkRefCount", CaptionState(uninstall ? "Uninstall reference to assembly" : "Add reference count"));
  AddControl("pnlRefCount");
  AddControl("txtScheme");
  AddControl("txtID");
  AddControl("txtDescription");

  // When installing, the hidden name box stays unbound and the page leaves the action's
  // AssemblyName alone.
  if (uninstall) Bind({"txtAssemblyName", "AssemblyName", TextConverter(), {}});
  Bind({"txtAssemblyPath", "AssemblyPath", TextConverter(), {}});
  Bind({"txtAssemblyListFile", "AssemblyListFile", TextConverter(), {}});
  Bind({"chkReinstall", "Force", CheckedConverter(), {}});
  Bind({"chkRefCount", "ReferenceCount", CheckedConverter(), {}});
  // The panel holds no value of its own: without a property or converter, this binding carries
  // only the condition.
  Bind({"pnlRefCount", "", {}, RefCountChecked});
  Bind({"txtScheme", "RefScheme", TextConverter(), RefCountChecked});
  Bind({"txtID", "RefID", TextConverter(), RefCountChecked});
  Bind({"txtDescription", "RefDescription", TextConverter(), RefCountChecked});
}

void TGACAssemblyFrame::ReadActionData(IKWAction& action) {
  // The base call fills the version panel and the bound controls; the radio buttons have no
  // binding and are derived afterwards.
  TDotNetToolBaseFrame::ReadActionData(action);
  TKWGACAction& gac = GacActionOf(action);
  bool byPath = !gac.GetUseListFile();
  if (uninstall_) {
    auto* remove = dynamic_cast<TGACUninstallAction*>(&gac);
    // Two flags encode three sources when uninstalling, and the list file wins. With both flags
    // set only the list file button is checked; with neither set it is the assembly name.
    byPath = !gac.GetUseListFile() && remove && remove->GetUseAssemblyPath();
  }
  Control("rbAssemblyListfile").Checked = gac.GetUseListFile();
  Control("rbAssemblyPath").Checked = byPath;
  // Together the three assignments leave exactly one button checked, in either direction.
  Control("rbAssemblyName").Checked = uninstall_ && !gac.GetUseListFile() && !byPath;
}

void TGACAssemblyFrame::WriteActionData(IKWAction& action) {
  TDotNetToolBaseFrame::WriteActionData(action);
  TKWGACAction& gac = GacActionOf(action);
  gac.SetUseListFile(Control("rbAssemblyListfile").Checked);
  // Only an uninstall action has the path flag. If the name is chosen, both flags are stored as
  // false, which ReadActionData turns back into the name button.
  if (auto* remove = dynamic_cast<TGACUninstallAction*>(&gac)) {
    remove->SetUseAssemblyPath(Control("rbAssemblyPath").Checked);
  }
}

void TGACAssemblyFrame::ChooseAssemblySource(const std::string& radio) {
  // Checking one button clears the other two, which keeps the choice exclusive. A name that
  // matches none of them would clear all three.
  for (const char* name : {"rbAssemblyName", "rbAssemblyPath", "rbAssemblyListfile"}) {
    Control(name).Checked = radio == name;
  }
}

bool TGACAssemblyFrame::Fails(bool failing, const char* message) {
  // The message is stored only on failure, so a passed check does not overwrite anything, and the
  // result is handed back for use in a condition.
  if (failing) validationMessage_ = message;
  return failing;
}

bool TGACAssemblyFrame::Validate() {
  // Removes the reason of an earlier run, so that a successful validation leaves no message.
  validationMessage_.clear();
  // Only the chosen source needs a text; the boxes of the other sources may stay empty.
  auto chosenEmpty = [this](const char* radio, const char* edit) {
    return Control(radio).Checked && Control(edit).Text.empty();
  };
  if (uninstall_) {
    if (Fails(chosenEmpty("rbAssemblyName", "txtAssemblyName"), "Assembly Name is required.")) return false;
    if (Fails(chosenEmpty("rbAssemblyListfile", "txtAssemblyListFile"), "Assembly Listfile is required.")) return false;
    if (Fails(chosenEmpty("rbAssemblyPath", "txtAssemblyPath"), "Assembly Path is required.")) return false;
  } else {
    // The assembly name is not checked here, because that choice is hidden when installing.
    if (Fails(chosenEmpty("rbAssemblyPath", "txtAssemblyPath"), "Assembly Path is required.")) return false;
    if (Fails(chosenEmpty("rbAssemblyListfile", "txtAssemblyListFile"), "Assembly Listfile is required.")) return false;
  }
  // One missing field is enough to fail: a scheme and an ID without a description are refused.
  // With the check box off, all three may be empty.
  const bool referenceIncomplete = Control("chkRefCount").Checked &&
                                   (Control("txtScheme").Text.empty() || Control("txtID").Text.empty() ||
                                    Control("txtDescription").Text.empty());
  // Fails returns true for a problem, hence the negation.
  return !Fails(referenceIncomplete, "Scheme, ID, and Description are all required for reference counting.");
}

void TGACAssemblyFrame::BrowseAssemblyPath() {
  const char* filter = uninstall_ ? "Assembly Files (*.dll)|*.dll|All Files (*.*)|*.*"
                                  : "Assemblies (*.dll, *.exe)|*.dll;*.exe|All Files (*.*)|*.*";
  std::string chosen;
  // The present text is handed over as the starting point and is replaced only when a file was
  // chosen.
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("txtAssemblyPath").Text, 0, 0, 0, "", "", filter,
                                        chosen)) {
    Control("txtAssemblyPath").Text = chosen;
  }
}

void TGACAssemblyFrame::BrowseListFile() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("txtAssemblyListFile").Text, 0, 0, 0, "", "",
                                        kListFilter, chosen)) {
    Control("txtAssemblyListFile").Text = chosen;
  }
}

TGACListFrame::TGACListFrame() : TPageModel("GAC Download Cache") {
  AddControl("rbList", CaptionState("Lists the contents of the downloaded files cache"));
  AddControl("rbDelete", CaptionState("Deletes the contents of the download cache"));
  AddControl("lblSDKVer", CaptionState("SDK version"));
  AddControl("rbUseDefaultSDK", CaptionState("Use default SDK version"));
  AddControl("rbUseSDK", CaptionState("Use"));
  AddControl("cbSDKs");
  // Only the delete button is bound; the list button is its opposite and is derived when reading,
  // so it needs no property.
  Bind({"rbDelete", "DeleteDownloadCache", CheckedConverter(), {}});
}

void TGACListFrame::ReadActionData(IKWAction& action) {
  // Checked before the base call, so a foreign action raises before any control is changed.
  TKWGACAction& gac = GacActionOf(action);
  TPageModel::ReadActionData(action);
  // Must follow the base call, which sets the delete button from the action.
  Control("rbList").Checked = !Control("rbDelete").Checked;
  Control("rbUseSDK").Checked = gac.GetOverrideSDKDefault();
  Control("rbUseDefaultSDK").Checked = !gac.GetOverrideSDKDefault();
  TControlState& versions = Control("cbSDKs");
  versions.Items.clear();
  // Without a framework provider the version list simply stays empty.
  if (auto frameworks = DotNetFrameWorks()) {
    for (int32_t i = 0; i < frameworks->GetInstalledFrameWorkCount(); ++i) {
      versions.Items.push_back(frameworks->GetFrameWork(i)->GetFrameWorkVersion());
    }
  }
  const auto inUse = std::find(versions.Items.begin(), versions.Items.end(), gac.GetSDKVersion());
  // A version not among the installed ones selects the first entry, and an empty list selects
  // none. With "v2.0" and "v4.0" installed and "v3.5" stored, the index becomes 0.
  versions.ItemIndex = inUse != versions.Items.end() ? static_cast<int>(inUse - versions.Items.begin())
                                                     : (versions.Items.empty() ? -1 : 0);
  versions.Text = versions.ItemIndex >= 0 ? versions.Items[static_cast<std::size_t>(versions.ItemIndex)] : "";
}

void TGACListFrame::WriteActionData(IKWAction& action) {
  TKWGACAction& gac = GacActionOf(action);
  TPageModel::WriteActionData(action);
  gac.SetOverrideSDKDefault(Control("rbUseSDK").Checked);
  // The list also takes typed text; without a chosen item that text is the version.
  const TControlState& versions = Control("cbSDKs");
  // A valid index takes precedence over the text.
  if (versions.ItemIndex >= 0 && versions.ItemIndex < static_cast<int>(versions.Items.size())) {
    gac.SetSDKVersion(versions.Items[static_cast<std::size_t>(versions.ItemIndex)]);
  } else if (!versions.Text.empty()) {
    // With neither an item nor a text, the action keeps the version it had.
    gac.SetSDKVersion(versions.Text);
  }
}

}  // namespace quillon
