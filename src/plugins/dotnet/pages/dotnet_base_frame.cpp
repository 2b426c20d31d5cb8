/*
 * Gives the .NET tool pages a shared panel for choosing the SDK or Framework version, and a
 * file-browsing helper. Reading an action stores its tool type, sets the panel up for it and lists
 * the installed versions the action accepts. Writing relies on that stored type, so a read has to
 * come first. Tools of type ttNone hide the panel, and their version settings are left untouched.
 */
#include "plugins/dotnet/pages/dotnet_base_frame.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "core/actions/base_action.h"
#include "core/design/ui_functions.h"
#include "plugins/dotnet/dotnet_action.h"
#include "plugins/dotnet/dotnet_versions.h"

namespace quillon {

namespace {

constexpr const char* kUseDefaultSdk = "Use default SDK version";
constexpr const char* kUseDefaultFramework = "Use default Framework version";

// Turns a wrong kind of action into an exception, so the callers can work with a reference and
// need no null test.
TKWDotNetAction& DotNetActionOf(IKWAction& action) {
  auto* dotNet = dynamic_cast<TKWDotNetAction*>(&action);
  if (!dotNet) throw EKWException("The page edits .NET tool actions only");
  return *dotNet;
}

}  // namespace

TDotNetToolBaseFrame::TDotNetToolBaseFrame(std::string pageName) : TPageModel(std::move(pageName)) {
  AddControl("lblMain", CaptionState("Output file"));
  AddControl("pnlSDKVersion");
  AddControl("lblSDKVer", CaptionState("SDK version"));
  AddControl("rbUseDefaultSDK", CaptionState(kUseDefaultSdk));
  AddControl("rbUseSDK", CaptionState("Use"));
  AddControl("cbSDKs");
  AddControl("chkUse64BitTools", CaptionState("Use 64-bit tools"));
}

void TDotNetToolBaseFrame::DoInitPage(TKWDotNetToolType type) {
  Control("pnlSDKVersion").Visible = type != ttNone;
  const bool framework = type == ttFramework;
  Control("lblSDKVer").Caption = framework ? "Framework Version" : "SDK version";
  Control("rbUseDefaultSDK").Caption = framework ? kUseDefaultFramework : kUseDefaultSdk;
}

// The cast runs before anything is read, so an action of another kind throws with the controls
// unchanged.
void TDotNetToolBaseFrame::ReadActionData(IKWAction& action) {
  ReadVersionPanel(DotNetActionOf(action));
  TPageModel::ReadActionData(action);
}

void TDotNetToolBaseFrame::ReadVersionPanel(TKWDotNetAction& action) {
  toolType_ = action.GetDotNetToolType();
  // Resets the captions to their base text. The code below appends to them, so without this a
  // second read would add its suffix twice.
  DoInitPage(toolType_);
  if (toolType_ == ttNone) return;
  TControlState& useDefault = Control("rbUseDefaultSDK");
  TControlState& useChosen = Control("rbUseSDK");
  useChosen.Checked = action.GetOverrideSDKDefault();
  useDefault.Checked = !useChosen.Checked;
  useDefault.Enabled = true;
  const std::string defaultVersion = toolType_ == ttFramework ? GetDefaultFrameworkVersion() : GetDefaultSDKVersion();
  Control("chkUse64BitTools").Checked = action.GetArchitecture() == ta64;
  if (defaultVersion != kNoDotNetVersion) {
    useDefault.Caption += " (" + defaultVersion + ")";
    // A default the action cannot use is disabled and the explicit choice is checked instead, so
    // the next write stores the override.
    if (!action.IsValidSDKVersion(defaultVersion)) {
      useDefault.Caption += " (Not a supported version for this action)";
      useDefault.Enabled = false;
      useDefault.Checked = false;
      useChosen.Checked = true;
    }
  } else {
    useDefault.Caption += " (No SDKs were found)";
  }

  TControlState& versions = Control("cbSDKs");
  versions.Items.clear();
  if (auto frameworks = DotNetFrameWorks()) {
    // Versions are listed once each, in the order found. One without an SDK folder is skipped only
    // when the tool needs an SDK.
    for (int32_t i = 0; i < frameworks->GetInstalledFrameWorkCount(); ++i) {
      auto framework = frameworks->GetFrameWork(i);
      if (toolType_ == ttSDK && framework->GetSDKLocation().empty()) continue;
      const std::string version = framework->GetFrameWorkVersion();
      if (!action.IsValidSDKVersion(version)) continue;
      if (std::find(versions.Items.begin(), versions.Items.end(), version) == versions.Items.end()) {
        versions.Items.push_back(version);
      }
    }
  }
  // A stored version that is not listed falls back to the first entry, or to -1 when the list is
  // empty.
  const auto inUse = std::find(versions.Items.begin(), versions.Items.end(), action.GetSDKVersion());
  if (inUse != versions.Items.end()) {
    versions.ItemIndex = static_cast<int>(inUse - versions.Items.begin());
  } else {
    versions.ItemIndex = versions.Items.empty() ? -1 : 0;
  }
}

void TDotNetToolBaseFrame::WriteActionData(IKWAction& action) {
  TKWDotNetAction& dotNet = DotNetActionOf(action);
  if (toolType_ != ttNone) {
    dotNet.SetOverrideSDKDefault(Control("rbUseSDK").Checked);
    // With no version to choose the stored one stays as it is.
    const TControlState& versions = Control("cbSDKs");
    if (versions.ItemIndex >= 0 && versions.ItemIndex < static_cast<int>(versions.Items.size())) {
      dotNet.SetSDKVersion(versions.Items[static_cast<std::size_t>(versions.ItemIndex)]);
    }
    dotNet.SetArchitecture(Control("chkUse64BitTools").Checked ? ta64 : ta32);
  }
  TPageModel::WriteActionData(action);
}

// Picking a version implies the override, so both radio states are set here. The index is not
// checked until WriteActionData, which ignores one outside the list.
void TDotNetToolBaseFrame::ChooseVersion(int index) {
  Control("cbSDKs").ItemIndex = index;
  Control("rbUseSDK").Checked = true;
  Control("rbUseDefaultSDK").Checked = false;
}

TDotNetToolGenericVersionFrame::TDotNetToolGenericVersionFrame() : TDotNetToolBaseFrame("Framework Version") {
  Control("lblMain").Visible = false;
}

void TDotNetToolGenericVersionFrame::ReadActionData(IKWAction& action) {
  TDotNetToolBaseFrame::ReadActionData(action);
  // The tool type is known only after the base read, so the page name is set here and not in the
  // constructor.
  pageName_ = ToolType() == ttFramework ? "Framework Version" : "SDK Version";
}

// Returns false and leaves the text alone when the dialog is cancelled. If the text cannot be
// expanded, the dialog opens without a start path.
bool GetFile(IKWAction& action, std::string& editText, const std::string& filter) {
  std::string start;
  auto* base = action.BaseAction();
  try {
    start = base->ExpandExpression(editText, true);
  } catch (const std::exception&) {
    start.clear();
  }
  std::string chosen;
  // A pointer without ownership: releasing it does not delete the action, which must outlive the
  // dialog call.
  const std::shared_ptr<IInterface> expander(std::shared_ptr<void>(), static_cast<IInterface*>(&action));
  if (!TUIFunctions::ActionBrowseForFile(expander, start, 0, 0, 0, "", "Select File", filter, chosen)) return false;
  editText = chosen;
  return true;
}

}  // namespace quillon
