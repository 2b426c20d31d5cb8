/*
 * Builds a page for looping over files from a pattern or a file set, with options that depend on
 * the chosen mode. Loading fills the two lists before the base class reads the properties. The
 * click methods then keep three boxes in step: recursion needs the path, and the path and the
 * relative path exclude each other. They call one another after changing a box, so that one click
 * settles the whole group.
 */
#include "plugins/file/pages/file_iterator_frame.h"

#include <string>
#include <vector>

#include "core/base/reflection/property_info.h"
#include "core/design/ui_functions.h"
#include "plugins/file/pages/page_choices.h"

namespace quillon {

namespace {

// These predicates look at the radios at the moment of the call, so they follow the user's click
// and not the stored property.
bool SpecMode(const TPageModel& page) { return page.Control("rbFileSpec").Checked; }
bool SetMode(const TPageModel& page) { return page.Control("rbFileSet").Checked; }

// Items 0..2 are the three kinds of entries; anything else is stored as files only.
TPageConverter AttributesConverter() {
  return {[](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            // The item index is the stored number itself, so the order of the list items must
            // match the property's values.
            control.ItemIndex = int(property.GetOrd(action));
          },
          [](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            property.SetOrd(action, control.ItemIndex >= 0 && control.ItemIndex <= 2 ? control.ItemIndex : 0);
          }};
}

}  // namespace

TFileIteratorFrame::TFileIteratorFrame() : TPageModel("Details") {
  AddControl("cmbVariable");
  AddControl("edtFileSpec");
  AddControl("chkRecurse", CaptionState("Recurse"));
  AddControl("chkStrictExtension", CaptionState("Strict extension match"));
  AddControl("chkIncludePath", CaptionState("Include path when setting variable"));
  AddControl("chkHiddenSystem", CaptionState("Include hidden and system files"));
  AddControl("rbFileSpec", CaptionState("Iterate file spec (ie c:\\MyDir\\*.exe)"));
  AddControl("rbFileSet", CaptionState("Iterate FileSet"));
  AddControl("cmbFileSet");
  AddControl("chkRefreshBefore", CaptionState("Refresh FileSet contents before first iteration"));
  AddControl("chkRefreshAfter", CaptionState("Refresh FileSet contents after each iteration"));
  AddControl("chkRelativePath", CaptionState("Include relative path when setting variable"));
  AddControl("lblRelativePath",
             CaptionState("Only available on FileSets. Uses base folder of FileSet to determine relative path."));
  AddControl("cmbAttributes", ItemsState({"Files only", "Directories only", "Files & directories"}));

  Bind({"cmbVariable", "KWVariable", TextConverter(), {}});
  Bind({"edtFileSpec", "FileSpec", TextConverter(), SpecMode});
  Bind({"chkRecurse", "Recurse", CheckedConverter(), SpecMode});
  Bind({"chkStrictExtension", "StrictExtensionMatch", CheckedConverter(), {}});
  Bind({"chkIncludePath", "IncludeFilePath", CheckedConverter(), {}});
  Bind({"chkHiddenSystem", "FindAnyFile", CheckedConverter(), SpecMode});
  // One binding covers both radios, because the converter is given the page and both names;
  // rbFileSet therefore has no binding of its own.
  Bind({"rbFileSpec", "UseFileSet", RadioButtonsConverter(*this, {"rbFileSpec", "rbFileSet"}), {}});
  Bind({"cmbFileSet", "FileSetName", TextConverter(), SetMode});
  Bind({"chkRefreshBefore", "FileSetRefreshBefore", CheckedConverter(), SetMode});
  Bind({"chkRefreshAfter", "FileSetRefreshAfterEach", CheckedConverter(), SetMode});
  Bind({"chkRelativePath", "IncludeRelativePath", CheckedConverter(), SetMode});
  Bind({"cmbAttributes", "IncludedAttributes", AttributesConverter(), {}});
}

void TFileIteratorFrame::ReadActionData(IKWAction& action) {
  // An empty entry comes first, so two variables X and Y give a list of three: "", X and Y.
  std::vector<std::string> variables{""};
  for (std::string& name : ActionVariableNames(action)) variables.push_back(std::move(name));
  Control("cmbVariable").Items = std::move(variables);
  Control("cmbFileSet").Items = ProjectFileSetNames();
  TPageModel::ReadActionData(action);
}

void TFileIteratorFrame::RecurseClicked() {
  // Ticking recursion brings the path with it, and the call that follows clears the relative path.
  // Unticking changes nothing else, as a path without recursion is allowed.
  if (Control("chkRecurse").Checked) {
    Control("chkIncludePath").Checked = true;
    IncludePathClicked();
  }
}

void TFileIteratorFrame::IncludePathClicked() {
  // Path on means relative path off; path off means recursion off, since recursion requires it.
  if (Control("chkIncludePath").Checked) {
    Control("chkRelativePath").Checked = false;
  } else {
    Control("chkRecurse").Checked = false;
  }
}

void TFileIteratorFrame::RelativePathClicked() {
  if (Control("chkRelativePath").Checked) {
    // As the setters do: the path box goes, and recursion with it.
    Control("chkIncludePath").Checked = false;
    // The path box is now off, so this call takes the other branch and clears recursion. With
    // recursion and path ticked, a click on the relative path leaves only that one of the three.
    IncludePathClicked();
  } else {
    // Unticking the relative path clears recursion as well, but does not bring the path box back.
    Control("chkRecurse").Checked = false;
  }
}

void TFileIteratorFrame::BrowseFileSpec() {
  std::string chosen;
  // The pattern is replaced after a true result and otherwise left as typed.
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtFileSpec").Text, 0, 0, 0, "", "Select File",
                                        "All Files(*.*)|*.*", chosen)) {
    Control("edtFileSpec").Text = chosen;
  }
}

}  // namespace quillon
