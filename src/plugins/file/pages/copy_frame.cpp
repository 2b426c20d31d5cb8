/*
 * Moves values between the page and a copy or move action by walking its own table of fields
 * instead of using property bindings. Reading and writing use the same table and pass over a
 * property the action's type lacks, so one page serves both actions. UpdateActions then applies
 * the rules among the controls; it has to run again whenever the source text or the recursion box
 * changes.
 */
#include "plugins/file/pages/copy_frame.h"

#include <string>

#include "core/actions/action_interfaces.h"
#include "core/base/reflection/class_info.h"
#include "core/base/reflection/property_info.h"
#include "core/design/ui_functions.h"
#include "plugins/file/files/copy_files_action.h"
#include "plugins/file/files/file_action_support.h"

namespace quillon {
namespace {

constexpr const char* kAllFiles = "All Files (*.*)|*.*";

// Check boxes and texts in the write order; "Recurse" is skipped where the type has none.
struct TCopyField {
  const char* control;
  const char* property;
  bool text;
};
// The order matters for writing: TargetIsDir and Force are set before Recurse, so a rule the
// action applies on setting Recurse has the last word. "rbSkipExisting" has no row, because
// skipping is stored as both FailIfExists and Overwrite being off.
constexpr TCopyField kFields[] = {
    {"rbFailIfExists", "FailIfExists", false},
    {"rbOverwrite", "Overwrite", false},
    {"chkOverwriteReadOnly", "OverwriteReadOnly", false},
    {"chkTargetIsDir", "TargetIsDir", false},
    {"edtSource", "FileSpec", true},
    {"edtDestination", "Target", true},
    {"chkForce", "Force", false},
    {"chkRecurse", "Recurse", false},
    {"chkClearAttributes", "ClearAttributes", false},
    {"chkFailIfZero", "FailIfZeroFiles", false},
    {"chkLogFiles", "LogFilesAffected", false},
};

// Casts across from the action interface to the object that carries the reflection data. The
// pointer form of the cast gives null for an action that is no TObject, which is turned into an
// EKWException here.
TObject& ObjectOf(IKWAction& action) {
  auto* object = dynamic_cast<TObject*>(&action);
  if (!object) throw EKWException("The action publishes no properties");
  return *object;
}

}  // namespace

TCopyFrame::TCopyFrame() : TPageModel("Details") {
  AddControl("edtSource");
  AddControl("btnBrowseSource");
  AddControl("edtDestination");
  AddControl("btnBrowseDestination");
  AddControl("chkTargetIsDir", CaptionState("Destination is a directory"));
  AddControl("chkForce", CaptionState("Force directories (create directory structure)"));
  AddControl("chkRecurse", CaptionState("Recurse"));
  AddControl("chkClearAttributes", CaptionState("Clear attributes"));
  AddControl("chkFailIfZero", CaptionState("Fail if zero files "));
  AddControl("chkLogFiles", CaptionState("Log files "));
  AddControl("rbFailIfExists", CaptionState("Fail if any destination files exist"));
  AddControl("rbSkipExisting", CaptionState("Skip existing files"));
  AddControl("rbOverwrite", CaptionState("Overwrite existing files"));
  AddControl("chkOverwriteReadOnly", CaptionState("Overwrite read-only files"));
  // This binding names no property and has no converter, since kFields carries the value; it only
  // supplies the condition that ties the box to "Overwrite".
  Bind({"chkOverwriteReadOnly", "", {}, [](const TPageModel& page) { return page.Control("rbOverwrite").Checked; }});
}

void TCopyFrame::ReadActionData(IKWAction& action) {
  const TObject& object = ObjectOf(action);
  const bool hasRecurse = object.ClassType().FindProperty("Recurse") != nullptr;
  // A hidden box can still hold a tick, so UpdateActions also tests Visible before it lets
  // "Recurse" count.
  Control("chkRecurse").Visible = hasRecurse;
  if (auto* copy = dynamic_cast<TCustomCopyFilesAction*>(&action)) {
    // The captions are rebuilt in full, not appended to, so reading a second action does not pile
    // up verbs.
    Control("chkFailIfZero").Caption = "Fail if zero files " + copy->VerbPast();
    Control("chkLogFiles").Caption = "Log files " + copy->VerbPast();
  }
  TPageModel::ReadActionData(action);
  for (const TCopyField& field : kFields) {
    const TPropertyInfo* property = object.ClassType().FindProperty(field.property);
    if (!property) continue;
    if (field.text) {
      Control(field.control).Text = property->GetStr(object);
    } else {
      Control(field.control).Checked = property->GetOrd(object) != 0;
    }
  }
  // The two flags show as three choices; neither set is "skip".
  if (Control("rbFailIfExists").Checked) Control("rbOverwrite").Checked = false;
  // With FailIfExists and Overwrite both set in the action, the page shows only "Fail", and
  // writing it back unchanged stores Overwrite as off.
  Control("rbSkipExisting").Checked = !Control("rbFailIfExists").Checked && !Control("rbOverwrite").Checked;
  // The fields were loaded after the base call, so the rules among the controls have to be applied
  // to them here.
  UpdateActions();
}

void TCopyFrame::WriteActionData(IKWAction& action) {
  TObject& object = ObjectOf(action);
  // The base method is not called, as the page's one binding names no property to write.
  for (const TCopyField& field : kFields) {
    const TPropertyInfo* property = object.ClassType().FindProperty(field.property);
    if (!property) continue;
    const TControlState& control = Control(field.control);
    if (field.text) {
      property->SetStr(object, control.Text);
    } else {
      property->SetOrd(object, control.Checked ? 1 : 0);
    }
  }
}

void TCopyFrame::UpdateActions() {
  TPageModel::UpdateActions();
  // The tick is set here but not taken back: a source ending in *.txt ticks the box, and changing
  // it to a plain file name later leaves it ticked.
  if (file_paths::HasWildcards(Control("edtSource").Text)) Control("chkTargetIsDir").Checked = true;
  const bool recurse = Control("chkRecurse").Visible && Control("chkRecurse").Checked;
  // While "Recurse" counts, both boxes are ticked and locked. Turning it off unlocks them but
  // keeps the ticks, because their earlier values are not remembered.
  for (const char* name : {"chkForce", "chkTargetIsDir"}) {
    if (recurse) Control(name).Checked = true;
    Control(name).Enabled = !recurse;
  }
}

void TCopyFrame::BrowseSource() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtSource").Text, 0, 0, 0, "", "Select File",
                                        kAllFiles, chosen)) {
    Control("edtSource").Text = chosen;
    // The text was changed by code, so the wildcard rule is applied here directly.
    UpdateActions();
  }
}

void TCopyFrame::BrowseDestination() {
  std::string chosen;
  TControlState& destination = Control("edtDestination");
  // The tick decides the dialog: a folder dialog starting from the folder part of the present
  // text, or a file dialog starting from the text itself.
  if (Control("chkTargetIsDir").Checked) {
    const std::string start = file_paths::FolderOf(file_paths::Native(destination.Text));
    if (TUIFunctions::ActionBrowseForDirectory(ActionInterface(), start, "Select Destination Directory", chosen)) {
      destination.Text = chosen;
    }
  } else if (TUIFunctions::ActionBrowseForFile(ActionInterface(), destination.Text, 0, 0, 0, "", "Select File",
                                               kAllFiles, chosen)) {
    destination.Text = chosen;
  }
}

}  // namespace quillon
