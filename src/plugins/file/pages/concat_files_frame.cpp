/*
 * Binds the controls for two source files, a destination and an overwrite policy to the action's
 * properties. Each browse method starts its dialog from the edit's present text and replaces that
 * text only when a file was chosen.
 */
#include "plugins/file/pages/concat_files_frame.h"

#include <string>

#include "core/design/ui_functions.h"
#include "plugins/file/pages/page_choices.h"

namespace quillon {

namespace {
constexpr const char* kConcatFileFilter = "All Files (*.*)|*.*";
}  // namespace

TConcatFilesFrame::TConcatFilesFrame() : TPageModel("Concat Files") {
  AddControl("lblSource1", CaptionState("Source file one:"));
  AddControl("edtSource1");
  AddControl("lblSource2", CaptionState("Source file two (optional if appending file 1 to destination):"));
  AddControl("edtSource2");
  AddControl("lblDestination", CaptionState("Destination file:"));
  AddControl("edtDestination");
  // The group is bound by ordinal, so a caption's position is its stored value: 0 fails, 1
  // appends, 2 overwrites. Reordering the captions would change what saved actions mean.
  TControlState exists = ItemsState({"Fail if exists", "Append to if exists", "Overwrite if exists"});
  exists.Caption = "If destination file exists";
  AddControl("rgDestExists", exists);

  Bind({"edtSource1", "SourceFile1", TextConverter(), {}});
  Bind({"edtSource2", "SourceFile2", TextConverter(), {}});
  Bind({"edtDestination", "DestinationFile", TextConverter(), {}});
  Bind({"rgDestExists", "DestExistsAction", OrdinalIndexConverter(), {}});
}

void TConcatFilesFrame::BrowseSource(const char* control) {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control(control).Text, 0, 0, 0, "", "", kConcatFileFilter,
                                        chosen)) {
    Control(control).Text = chosen;
  }
}

void TConcatFilesFrame::BrowseDestination() {
  std::string chosen;
  // The destination need not exist yet, which is why it does not share the sources' open dialog.
  if (BrowseForSaveFile(Action(), Control("edtDestination").Text, {"", kConcatFileFilter, ""}, chosen)) {
    Control("edtDestination").Text = chosen;
  }
}

}  // namespace quillon
