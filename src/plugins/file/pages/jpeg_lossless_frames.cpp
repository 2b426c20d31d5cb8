/*
 * Offers the choice of JPEG files, the place for the results and the transform to apply. The files
 * page ties each path or list to the radio it belongs to, while the transform page is a single
 * radio group. Before the base class loads the stored values, the files page fetches the project's
 * file sets. Its browse methods then change just the edits, and the bindings carry the text to the
 * action.
 */
#include "plugins/file/pages/jpeg_lossless_frames.h"

#include "core/design/ui_functions.h"
#include "plugins/file/pages/page_choices.h"
#include "plugins/file/pages/page_converters.h"
#include "plugins/file/pages/text_page_parts.h"

namespace quillon {
namespace {

bool IsChecked(const TPageModel& page, const char* control) { return page.Control(control).Checked; }

}  // namespace

TJPEGLosslessTransformFilesFrame::TJPEGLosslessTransformFilesFrame() : TPageModel("Files") {
  AddControl("rbSingleImage", CaptionState("Single image file"));
  AddControl("edtInputFilename");
  AddControl("rbUseFileSet", CaptionState("Use FileSet"));
  AddControl("cmbFileSet");
  AddControl("rbEditInputImages", CaptionState("Edit input files"));
  AddControl("rbToNewDir", CaptionState("Output to new directory"));
  AddControl("edtOutputDir");
  AddControl("rbToNewFilename", CaptionState("Output to new filename (only if single input file selected)"));
  AddControl("edtOutputFilename");
  AddControl("chkPreserveDirs", CaptionState("Preserve directory structure"));
  AddControl("chkFailIfExists", CaptionState("Fail if file already exists"));

  // One condition for the folder edit and both check boxes, so they are enabled and disabled
  // together.
  const auto toNewDir = [](const TPageModel& page) { return IsChecked(page, "rbToNewDir"); };
  // The input choice and the output choice further down are two independent groups. Each is bound
  // once, on its first radio, with the names of its own members.
  Bind({"rbSingleImage", "InputImage", RadioGroupConverter(*this, {"rbSingleImage", "rbUseFileSet"}), {}});
  Bind({"edtInputFilename", "InputFilename", TextConverter(),
        [](const TPageModel& page) { return IsChecked(page, "rbSingleImage"); }});
  // This combo has its own converter for file-set names instead of the plain text one used by the
  // path edits.
  Bind({"cmbFileSet", "InputFileset", FileSetNameConverter(),
        [](const TPageModel& page) { return IsChecked(page, "rbUseFileSet"); }});
  Bind({"rbEditInputImages", "OutputLocation",
        RadioGroupConverter(*this, {"rbEditInputImages", "rbToNewDir", "rbToNewFilename"}), {}});
  Bind({"edtOutputDir", "OutputDir", TextConverter(), toNewDir});
  Bind({"edtOutputFilename", "OutputFilename", TextConverter(),
        [](const TPageModel& page) { return IsChecked(page, "rbToNewFilename"); }});
  Bind({"chkPreserveDirs", "OutputPreserveDirs", CheckedConverter(), toNewDir});
  // Enabled with the new folder only, yet the stored value holds for a new file name too.
  Bind({"chkFailIfExists", "FailIfFileExistsInDir", CheckedConverter(), toNewDir});
}

void TJPEGLosslessTransformFilesFrame::ReadActionData(IKWAction& action) {
  // Comes before the base call, so the stored name is loaded into a combo that already holds the
  // project's current list.
  Control("cmbFileSet").Items = ProjectFileSetNames();
  TPageModel::ReadActionData(action);
}

void TJPEGLosslessTransformFilesFrame::BrowseInputFile() {
  std::string chosen;
  // The filter offers *.jpg alone, as the transforms work on JPEG data; a path typed by hand isn't
  // limited by it.
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtInputFilename").Text, 0, 0, 0, "",
                                        "Select File", "Jpeg Images (*.jpg)|*.jpg", chosen)) {
    Control("edtInputFilename").Text = chosen;
  }
}

void TJPEGLosslessTransformFilesFrame::BrowseOutputDir() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForDirectory(ActionInterface(), Control("edtOutputDir").Text, "Select Directory",
                                             chosen)) {
    // The folder goes into the edit just as the dialog returns it, with no delimiter added.
    Control("edtOutputDir").Text = chosen;
  }
}

void TJPEGLosslessTransformFilesFrame::BrowseOutputFile() {
  // Passes the edit along, and the helper takes care of the dialog and its result.
  BrowseIntoEdit(ActionInterface(), Control("edtOutputFilename"), "Select File", "JPEG Files|*.jpg");
}

TJPEGLosslessTransformFrame::TJPEGLosslessTransformFrame() : TPageModel("Lossless Transform") {
  // Each radio finds its caption by position: index 5, rbRotate90, gets "Rotate 90 deg clockwise".
  // Both lists need the same eight entries in the same order, because the loop runs over the names
  // and would read beyond a shorter caption array.
  const std::vector<std::string> radios = {"rbExifAuto",  "rbHorizFlip",  "rbVertFlip",   "rbTranspose",
                                           "rbTransverse", "rbRotate90", "rbRotate180", "rbRotate270"};
  const char* captions[] = {"Auto rotation based on EXIF information",
                            "Mirror image",
                            "Flip image",
                            "Transpose image (across UL-to-LR axis)",
                            "Transverse transpose (across UR-to-LL axis)",
                            "Rotate 90 deg clockwise",
                            "Rotate 180 deg clockwise",
                            "Rotate 270 deg clockwise"};
  for (std::size_t i = 0; i < radios.size(); ++i) AddControl(radios[i], CaptionState(captions[i]));
  // The list that created the radios also defines the group, so the converter sees them in the
  // order in which they were added. Reordering it would change which radio a stored transform
  // selects.
  Bind({"rbExifAuto", "Transform", RadioGroupConverter(*this, radios), {}});
}

}  // namespace quillon
