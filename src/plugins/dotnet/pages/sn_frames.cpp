/*
 * Defines the strong-name tool's pages almost entirely as data: each constructor names its
 * controls, ties them to action properties through Bind, and attaches browse buttons. The base
 * page then moves the bound values when ReadActionData and WriteActionData run. Overrides appear
 * only where a plain binding is not enough: radio groups that stand for an enum, a radio that
 * mirrors another, and a memo whose text is normalised before it is stored. Browsing and
 * validation work on the control's text, so the action sees a change only at the next write.
 */
#include "plugins/dotnet/pages/sn_frames.h"

#include <exception>
#include <memory>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/base/string_list.h"
#include "core/design/ui_functions.h"
#include "forms/pages/page_binding.h"
#include "plugins/dotnet/sdktools/sn_actions.h"

namespace quillon {

namespace {

// Filters alternate a caption and a pattern, separated by "|"; several patterns within one entry
// are separated by ";".
constexpr const char* kSnKeyFilter = "Key File (*.snk)|*.snk";
constexpr const char* kSnAssemblyFilter = "Assembly (*.dll, *.exe)|*.dll;*.exe";
constexpr const char* kSnFolderTitle = "Select the working folder";

// The pointer form of dynamic_cast gives null on a mismatch, so a wrong action type ends in this
// page's own EKWException instead of std::bad_cast.
TSNExtractPublicKey& ExtractActionOf(IKWAction& action) {
  auto* extract = dynamic_cast<TSNExtractPublicKey*>(&action);
  if (!extract) throw EKWException("The page edits Extract Public Key actions only");
  return *extract;
}

// Position is meaning here: index i is compared with, and cast back to, the numeric value of the
// enum. Reordering either array without its enum would silently store a different choice.
constexpr const char* kFromRadios[] = {"rbInputKeyFile", "rbInputAssembly", "rbInputContainer"};
constexpr const char* kToRadios[] = {"rbOutputKeyfile", "rbOutputCSV", "rbOutputClipboard"};

}  // namespace

TSNGenerateKeyPairFrame::TSNGenerateKeyPairFrame() : TSdkToolFrame("Generate Key Pair") {
  AddControl("txtFile");
  // Control name first, property name second. Both are plain strings, so the compiler cannot catch
  // a mismatch after a rename.
  Bind({"txtFile", "OutputFile", TextConverter(), {}});
}

bool TSNGenerateKeyPairFrame::BrowseKeyFile() {
  std::string start;
  if (IKWAction* action = Action()) {
    // The text may hold an expression that cannot be expanded yet; a failure only costs the
    // starting file, and the dialog still opens.
    try {
      start = action->BaseAction()->ExpandExpression(Control("txtFile").Text, false);
    } catch (const std::exception&) {
      start.clear();
    }
  }
  if (start.empty()) start = "keypair.snk";
  std::string chosen;
  // A false result leaves the edit as it was and is passed on to the caller.
  if (!TUIFunctions::ActionBrowseForFile(ActionInterface(), start, 0, 0, 0, "", "", kSnKeyFilter, chosen)) return false;
  Control("txtFile").Text = chosen;
  return true;
}

bool TSNGenerateKeyPairFrame::Validate() {
  // Cleared first, so a message from an earlier failed check does not outlive a successful one.
  // The check looks at the raw text: an expression passes even if it would expand to nothing.
  validationMessage_.clear();
  if (!Control("txtFile").Text.empty()) return true;
  validationMessage_ = "Output file cannot be blank";
  return false;
}

TSNVerifySNFrame::TSNVerifySNFrame() : TSdkToolFrame("Verify Strong Name") {
  AddControl("txtAssembly");
  AddControl("chkForce", CaptionState("Force"));
  AddControl("chkReverseAction", CaptionState("Fail if valid strong name"));
  Bind({"txtAssembly", "Assembly", TextConverter(), {}});
  Bind({"chkForce", "Force", CheckedConverter(), {}});
  Bind({"chkReverseAction", "FailIfValid", CheckedConverter(), {}});
  AddBrowse({"txtAssembly", TBrowseKind::File, kSnAssemblyFilter, {}});
}

TSNInstallKeyPairFrame::TSNInstallKeyPairFrame() : TSdkToolFrame("Install Key Pair") {
  AddControl("txtKeyfile", CaptionState("Key file:"));
  AddControl("txtContainerFile", CaptionState("Container:"));
  Bind({"txtKeyfile", "KeyFile", TextConverter(), {}});
  Bind({"txtContainerFile", "ContainerFile", TextConverter(), {}});
  AddBrowse({"txtKeyfile", TBrowseKind::File, kSnKeyFilter, {}});
  AddBrowse({"txtContainerFile", TBrowseKind::File, "", {}});
}

TToolOptionsFrame::TToolOptionsFrame(std::string pageName, std::string optionsCaption)
    : TSdkToolFrame(std::move(pageName)) {
  AddControl("grpOptions", CaptionState(std::move(optionsCaption)));
  AddControl("Memo1");
  AddControl("grpStartDir", CaptionState("Working folder"));
  AddControl("txtStartDir");
  // Pages derived from this one share these two bindings, so their actions have to publish
  // properties named Options and StartDir.
  Bind({"Memo1", "Options", TextConverter(), {}});
  Bind({"txtStartDir", "StartDir", TextConverter(), {}});
  // A folder button leaves the filter field empty and fills the last field with the dialog's
  // title.
  AddBrowse({"txtStartDir", TBrowseKind::Folder, {}, kSnFolderTitle});
}

void TToolOptionsFrame::WriteActionData(IKWAction& action) {
  // The memo's lines each end with a line break, the last one too.
  TStringList lines;
  // Passing the text through a string list gives it uniform line ends: "a" and "b" with no break
  // after "b" come back with one. This has to precede the base call, which stores the memo's text
  // through its binding.
  lines.SetText(Control("Memo1").Text);
  Control("Memo1").Text = lines.Text();
  TSdkToolFrame::WriteActionData(action);
}

TSNExtractKeyFrame::TSNExtractKeyFrame() : TSdkToolFrame("Extract Public Key") {
  AddControl("grpInput", CaptionState("Input file"));
  AddControl("rbInputKeyFile", CaptionState("Extract the public key from a key file"));
  AddControl("txtInputKeyfile");
  AddControl("rbInputAssembly", CaptionState("Extract the public key from an assembly"));
  AddControl("txtAssembly");
  AddControl("rbInputContainer", CaptionState("Extract the public key from a container"));
  AddControl("txtContainer");
  AddControl("grpOutput", CaptionState("Output"));
  AddControl("rbOutputKeyfile", CaptionState("Output to key file"));
  AddControl("txtOutputKeyFile");
  AddControl("rbOutputCSV", CaptionState("Output to CSV"));
  AddControl("txtCSV");
  AddControl("rbOutputClipboard", CaptionState("Output to clipboard as CSV"));
  // Only the five texts are bound; the radios are handled in the overrides below. Every text is
  // carried whichever radio is chosen, so switching the choice does not lose the other paths.
  Bind({"txtInputKeyfile", "FromKeyFile", TextConverter(), {}});
  Bind({"txtAssembly", "FromAssembly", TextConverter(), {}});
  Bind({"txtContainer", "FromContainer", TextConverter(), {}});
  Bind({"txtOutputKeyFile", "ToKeyFile", TextConverter(), {}});
  Bind({"txtCSV", "ToCSV", TextConverter(), {}});
  AddBrowse({"txtInputKeyfile", TBrowseKind::File, kSnKeyFilter, {}});
  AddBrowse({"txtAssembly", TBrowseKind::File, kSnAssemblyFilter, {}});
  AddBrowse({"txtContainer", TBrowseKind::File, "", {}});
  AddBrowse({"txtOutputKeyFile", TBrowseKind::File, kSnKeyFilter, {}});
  AddBrowse({"txtCSV", TBrowseKind::File, "CSV Files (*.csv)|*.csv", {}});
}

void TSNExtractKeyFrame::ReadActionData(IKWAction& action) {
  TSdkToolFrame::ReadActionData(action);
  const TSNExtractPublicKey& extract = ExtractActionOf(action);
  for (int i = 0; i < 3; ++i) {
    // Each radio is set on every pass, which also clears the ones left from a previous action.
    // With a source value of 1, "rbInputAssembly" is checked and its two neighbours are unchecked.
    Control(kFromRadios[i]).Checked = static_cast<int>(extract.GetExtractFromType()) == i;
    Control(kToRadios[i]).Checked = static_cast<int>(extract.GetExtractToType()) == i;
  }
}

void TSNExtractKeyFrame::WriteActionData(IKWAction& action) {
  TSdkToolFrame::WriteActionData(action);
  TSNExtractPublicKey& extract = ExtractActionOf(action);
  for (int i = 0; i < 3; ++i) {
    // A group with no radio checked leaves the action's value alone; if several were checked, the
    // highest index would win.
    if (Control(kFromRadios[i]).Checked) extract.SetExtractFromType(static_cast<TSNExtractFromType>(i));
    if (Control(kToRadios[i]).Checked) extract.SetExtractToType(static_cast<TSNExtractToType>(i));
  }
}

TSNResignFrame::TSNResignFrame() : TSdkToolFrame("Re-sign Assembly") {
  AddControl("txtAssembly");
  AddControl("grpKey", CaptionState("Key"));
  AddControl("rbKeyFile", CaptionState("Key file"));
  AddControl("txtKeyfile");
  AddControl("rbContainer", CaptionState("Container"));
  AddControl("txtContainer");
  Bind({"txtAssembly", "Assembly", TextConverter(), {}});
  // One boolean stands for both radios, so only this one is bound; the container radio needs no
  // write of its own.
  Bind({"rbKeyFile", "UseKeyFile", CheckedConverter(), {}});
  Bind({"txtKeyfile", "KeyFile", TextConverter(), {}});
  Bind({"txtContainer", "Container", TextConverter(), {}});
  AddBrowse({"txtAssembly", TBrowseKind::File, kSnAssemblyFilter, {}});
  AddBrowse({"txtKeyfile", TBrowseKind::File, kSnKeyFilter, {}});
  AddBrowse({"txtContainer", TBrowseKind::File, "", {}});
}

void TSNResignFrame::ReadActionData(IKWAction& action) {
  TSdkToolFrame::ReadActionData(action);
  // Has to follow the base read, which gives rbKeyFile its value. UseKeyFile false leaves
  // rbKeyFile unchecked and so checks rbContainer.
  Control("rbContainer").Checked = !Control("rbKeyFile").Checked;
}

}  // namespace quillon
