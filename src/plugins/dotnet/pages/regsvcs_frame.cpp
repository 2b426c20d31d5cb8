/*
 * Edits a Serviced Components Installation Tool action, with most fields carried by property
 * bindings and the four-way mode carried by hand. The mode's numeric value is the index into
 * kModeRadios, both when ReadActionData picks the radio to check and when WriteActionData turns
 * the checked radio back into a mode. The browse handlers write a chosen file into the page's text
 * only, and it reaches the action with the next write.
 */
#include "plugins/dotnet/pages/regsvcs_frame.h"

#include <array>

#include "core/actions/action_interfaces.h"
#include "core/design/ui_functions.h"
#include "core/utils/file_name_text.h"
#include "forms/pages/page_binding.h"
#include "plugins/dotnet/regsvcs_action.h"

namespace quillon {

namespace {

// The radios in the order of the mode's members.
constexpr std::array<const char*, 4> kModeRadios = {"rbFindCreate", "rbFindRegister", "rbCreateRegister",
                                                     "rbUninstall"};

// Both directions of the mode go through this check, so an action of another type raises an
// EKWException before its mode is touched.
TRegsvcsAction& RegsvcsActionOf(IKWAction& action) {
  auto* regsvcs = dynamic_cast<TRegsvcsAction*>(&action);
  if (!regsvcs) throw EKWException("The page edits Serviced Components Installation Tool actions only");
  return *regsvcs;
}

}  // namespace

std::string TlbPathForAssembly(const std::string& assemblyPath, const std::string& chosen) {
  std::string folder = ExtractFilePath(assemblyPath);
  // An assembly path without a folder gives nothing to be relative to, so the chosen path stays
  // whole.
  if (folder.empty()) return chosen;
  if (folder.back() != '/' && folder.back() != '\\') folder += '/';
  // The delimiter is part of the comparison, so a folder that merely starts alike does not match.
  // For the assembly /src/bin/App.dll, /src/bin/tlb/App.tlb becomes tlb/App.tlb, while
  // /src/binary/App.tlb is returned unchanged. The strict size test keeps the result from being
  // empty.
  if (chosen.size() > folder.size() && chosen.compare(0, folder.size(), folder) == 0) return chosen.substr(folder.size());
  return chosen;
}

TRegSvcsFrame::TRegSvcsFrame() : TPageModel("Regsvcs Options") {
  AddControl("grpAssembly", CaptionState("Assembly"));
  AddControl("grpMode", CaptionState("RegSvcs mode"));
  AddControl("grpApplication", CaptionState("COM+ application options"));
  AddControl("grpTypeLibrary", CaptionState("Type library file"));
  AddControl("txtAssemblyPath");
  AddControl("rbFindCreate", CaptionState("Find or create COM+ application and register types (/fc)"));
  AddControl("rbFindRegister", CaptionState("Find existing COM+ application and register types (/fc /exapp)"));
  AddControl("rbCreateRegister", CaptionState("Create new COM+ application and register types (/c)"));
  AddControl("rbUninstall", CaptionState("Uninstall types (/u)"));
  AddControl("edtAppName", CaptionState("Application name (/appname):"));
  AddControl("edtParName", CaptionState("Partition name (/parname):"));
  AddControl("edtAppDir", CaptionState("Application root dir (/appdir):"));
  AddControl("cbNoReconfig", CaptionState("Do not reconfigure target application (/noreconfig)"));
  AddControl("cbCompOnly", CaptionState("Configure components only (/componly)"));
  AddControl("txtTLBFile", CaptionState("Install specific type library (/tlb):"));
  AddControl("cbExtlb", CaptionState("Use existing type library (/extlb)"));
  Bind({"txtAssemblyPath", "AssemblyFile", TextConverter(), {}});
  Bind({"edtAppName", "AppName", TextConverter(), {}});
  Bind({"edtParName", "PartitionName", TextConverter(), {}});
  Bind({"edtAppDir", "AppRootDir", TextConverter(), {}});
  Bind({"cbNoReconfig", "NoReconfigure", CheckedConverter(), {}});
  Bind({"cbCompOnly", "ComponentsOnly", CheckedConverter(), {}});
  Bind({"txtTLBFile", "TlbFileName", TextConverter(), {}});
  Bind({"cbExtlb", "UseExistingTypeLibrary", CheckedConverter(), {}});
}

void TRegSvcsFrame::ReadActionData(IKWAction& action) {
  // The index is not range-checked: the mode's members must number 0 to 3 in the order of
  // kModeRadios, so a new mode needs its radio at the same position.
  ChooseMode(kModeRadios[static_cast<std::size_t>(RegsvcsActionOf(action).GetCreateMode())]);
  TPageModel::ReadActionData(action);
}

void TRegSvcsFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  for (std::size_t i = 0; i < kModeRadios.size(); ++i) {
    // With no radio checked the loop sets nothing and the action keeps its earlier mode.
    if (Control(kModeRadios[i]).Checked) RegsvcsActionOf(action).SetCreateMode(static_cast<TSvcCreateMode>(i));
  }
}

void TRegSvcsFrame::ChooseMode(const std::string& radio) {
  // Setting all four in one pass keeps at most one checked; a name outside the array clears them
  // all. The comparison is by content, since radio is a std::string.
  for (const char* name : kModeRadios) Control(name).Checked = radio == name;
}

void TRegSvcsFrame::BrowseAssembly() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("txtAssemblyPath").Text, 0, 0, 0, "",
                                        "Select Assembly to Register", "DLL Files (*.dll)|*.dll|All Files (*.*)|*.*",
                                        chosen)) {
    Control("txtAssemblyPath").Text = chosen;
  }
}

void TRegSvcsFrame::BrowseTlbFile() {
  const std::string& current = Control("txtTLBFile").Text;
  // An empty field starts the dialog in the assembly's folder, where a chosen library would then
  // be stored by its bare name.
  const std::string start = current.empty() ? ExtractFilePath(Control("txtAssemblyPath").Text) : current;
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), start, 0, 0, 0, "", "Select Type Library File",
                                        "TLB files (*.tlb)|*.tlb|All Files (*.*)|*.*", chosen)) {
    Control("txtTLBFile").Text = TlbPathForAssembly(Control("txtAssemblyPath").Text, chosen);
  }
}

}  // namespace quillon
