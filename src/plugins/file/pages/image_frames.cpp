/*
 * Provides the image action's pages for choosing sources, output, rotation and size. Each
 * constructor creates its controls and then binds them to action properties, some with a condition
 * on a radio that enables the control. Loading and storing otherwise run through the base class;
 * just the source page steps in, to fill its file-set list first. The browse methods and UsePreset
 * write into the controls and leave the action itself alone.
 */
#include "plugins/file/pages/image_frames.h"

#include "core/design/ui_functions.h"
#include "plugins/file/pages/page_choices.h"
#include "plugins/file/pages/page_converters.h"
#include "plugins/file/pages/text_page_parts.h"

namespace quillon {
namespace {

// Caption and pattern alternate, separated by bars, and a semicolon joins several patterns under
// one caption. A new format needs its own pair and also a place in the combined first entry.
constexpr const char* kImageFilter =
    "All Formats|*.gif;*.jpg;*.bmp;*.png|PNG Images (*.png)|*.png|Bitmap Images (*.bmp)|*.bmp|Jpeg Images "
    "(*.jpg)|*.jpg|GIF Images (*.gif)|*.gif|All Files (*.*)|*.*";

bool Checked(const TPageModel& page, const char* control) { return page.Control(control).Checked; }

}  // namespace

TImagesFilesFrame::TImagesFilesFrame() : TPageModel("Source Images") {
  AddControl("rbSingleImage", CaptionState("Single image file"));
  AddControl("edtInputFilename");
  AddControl("rbUseFileSet", CaptionState("Use FileSet"));
  AddControl("cmbFileSet");
  AddControl("chkDetailedOutput", CaptionState("Detailed log output"));

  // Bound once, on the first radio; the converter gets the names of both and handles them as one
  // choice.
  Bind({"rbSingleImage", "InputImage", RadioGroupConverter(*this, {"rbSingleImage", "rbUseFileSet"}), {}});
  // The path and the file set have opposite conditions, so just the input that belongs to the
  // checked radio can be edited.
  Bind({"edtInputFilename", "InputFilename", TextConverter(),
        [](const TPageModel& page) { return Checked(page, "rbSingleImage"); }});
  Bind({"cmbFileSet", "InputFileset", FileSetNameConverter(),
        [](const TPageModel& page) { return Checked(page, "rbUseFileSet"); }});
  Bind({"chkDetailedOutput", "DetailedOutput", CheckedConverter(), {}});
}

void TImagesFilesFrame::ReadActionData(IKWAction& action) {
  // Fetched on each load, so file sets added to or removed from the project since the last time
  // are reflected.
  Control("cmbFileSet").Items = ProjectFileSetNames();
  TPageModel::ReadActionData(action);
}

void TImagesFilesFrame::BrowseInputFile() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtInputFilename").Text, 0, 0, 0, "",
                                        "Select File", kImageFilter, chosen)) {
    // Reached only when the dialog reports a choice; after a cancel the edit keeps its text.
    Control("edtInputFilename").Text = chosen;
  }
}

TImagesOutputFrame::TImagesOutputFrame() : TPageModel("Output") {
  AddControl("rbEditInputImages", CaptionState("Edit input files [extension may change if using a different output format]"));
  AddControl("rbToNewDir", CaptionState("Output to new directory"));
  AddControl("edtOutputDir");
  AddControl("rbToNewFilename", CaptionState("Output to new filename (only if single input file selected, extension "
                                             "may be changed automatically if using a different output format)"));
  AddControl("edtOutputFilename");
  AddControl("chkPreserveDirs", CaptionState("Preserve directory structure"));
  AddControl("chkFailIfExists", CaptionState("Fail if file already exists"));
  // Names and captions are paired by position, so both lists must have the same length and order.
  // A name without a caption would make the loop below read past the end of the array.
  const std::vector<std::string> formats = {"rbNoChange", "rbGIF", "rbJPG", "rbBMP", "rbPNG", "rbPDF", "rbTIF"};
  const char* captions[] = {"Same as input image file",
                            "Graphics Interchange Format (GIF)",
                            "Jpeg (JPG)",
                            "Bitmap (BMP)",
                            "Portable Network Graphics (PNG)",
                            "Portable Document Format (PDF)",
                            "Tagged Image File Format (TIFF)"};
  for (std::size_t i = 0; i < formats.size(); ++i) AddControl(formats[i], CaptionState(captions[i]));

  // Shared by the folder edit and the two check boxes, which all belong to output into a new
  // directory.
  const auto toNewDir = [](const TPageModel& page) { return Checked(page, "rbToNewDir"); };
  Bind({"rbEditInputImages", "OutputLocation",
        RadioGroupConverter(*this, {"rbEditInputImages", "rbToNewDir", "rbToNewFilename"}), {}});
  Bind({"edtOutputDir", "OutputDir", TextConverter(), toNewDir});
  Bind({"edtOutputFilename", "OutputFilename", TextConverter(),
        [](const TPageModel& page) { return Checked(page, "rbToNewFilename"); }});
  // Disabled boxes keep and store their state.
  Bind({"chkPreserveDirs", "OutputPreserveDirs", CheckedConverter(), toNewDir});
  Bind({"chkFailIfExists", "FailIfFileExistsInDir", CheckedConverter(), toNewDir});
  // Uses the same list that created the radios, so the group's order can't drift from the order on
  // the page.
  Bind({"rbNoChange", "OutputFormat", RadioGroupConverter(*this, formats), {}});
}

void TImagesOutputFrame::BrowseOutputDir() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForDirectory(ActionInterface(), Control("edtOutputDir").Text, "Select Directory",
                                             chosen)) {
    Control("edtOutputDir").Text = chosen;
  }
}

void TImagesOutputFrame::BrowseOutputFile() {
  // The helper receives the edit itself and the action, so no result has to be copied back here.
  BrowseIntoEdit(ActionInterface(), Control("edtOutputFilename"), "Select File", "All Files|*.*");
}

TImagesRotateFrame::TImagesRotateFrame() : TPageModel("Rotate, Flip, Mirror") {
  // As on the output page, names and captions match by index: entry 4, rbFreeRotate, gets "Custom
  // rotation". Insert a new rotation at the same place in both lists.
  const std::vector<std::string> rotations = {"rbNoRotate", "rbRotate90", "rbRotate180",
                                              "rbRotate270", "rbFreeRotate", "rbAutoRotate"};
  const char* captions[] = {"No rotation",     "Rotate 90 deg clockwise", "Rotate 180 deg clockwise",
                            "Rotate 270 deg clockwise", "Custom rotation", "Auto rotate JPG based on EXIF orientation"};
  for (std::size_t i = 0; i < rotations.size(); ++i) AddControl(rotations[i], CaptionState(captions[i]));
  AddControl("edtCustomRotate", CaptionState("deg clockwise"));
  AddControl("rbNoMirror", CaptionState("No mirror"));
  AddControl("rbMirror", CaptionState("Mirror image"));
  AddControl("rbNoFlip", CaptionState("No flip"));
  AddControl("rbFlip", CaptionState("Flip image"));

  Bind({"rbNoRotate", "RotateImage", RadioGroupConverter(*this, rotations), {}});
  // The limits allow one full turn in either direction. There is no enabling condition, so the
  // angle can be typed before or after "Custom rotation" is chosen.
  Bind({"edtCustomRotate", "CustomRotate", NumberTextConverter(-360, 360), {}});
  // Mirror and flip are separate yes/no choices. Each is bound on its "yes" radio, and the
  // converter is told which radio is the opposite.
  Bind({"rbMirror", "MirrorImage", RadioPairConverter(*this, "rbNoMirror"), {}});
  Bind({"rbFlip", "FlipImage", RadioPairConverter(*this, "rbNoFlip"), {}});
}

// The position in this table is the index that UsePreset takes, and the button's entries are built
// in the same order. The size is fixed at 8 here and in the class: a ninth entry needs both
// changed, and a missing one would leave a null caption that the constructor can't turn into a
// string.
const TImagesResizeFrame::TPreset TImagesResizeFrame::kPresets[8] = {
    {"Thumbnail (100 x 75)", 100, 75},
    {"For email or web (640 x 480)", 640, 480},
    {"For email or web (800 x 600)", 800, 600},
    {"Wallpaper (1024 x 768)", 1024, 768},
    {"Wallpaper (1280 x 1024)", 1280, 1024},
    {"Widescreen Wallpaper (1280 x 800)", 1280, 800},
    {"Widescreen Wallpaper (1440 x 900)", 1440, 900},
    {"Widescreen Wallpaper (1920 x 1200)", 1920, 1200},
};

TImagesResizeFrame::TImagesResizeFrame() : TPageModel("Resize") {
  AddControl("rbNoResize", CaptionState("No resize"));
  AddControl("rbPixelResize", CaptionState("Pixel size"));
  AddControl("rbPercentageResize", CaptionState("Percentage"));
  AddControl("edtWidth", CaptionState("Width"));
  AddControl("edtHeight", CaptionState("Height"));
  AddControl("edtPercent");
  AddControl("chkMaintainAspectRatio", CaptionState("Maintain aspect ratio"));
  // This combo is bound by item index, so the order of the texts carries the meaning. Moving an
  // entry would make stored actions show a different algorithm. The same holds for the combo that
  // says when to resize.
  AddControl("cmbResizeAlgorithm",
             ItemsState({"None (fastest - poorest quality)", "Triangle", "Hermite", "Bell", "BSpline", "Lanczos3",
                         "Mitchell", "Nearest", "Linear", "FastLinear (very fast)",
                         "Bilinear (recommended - very good quality)", "Bicubic (recommended - very good quality)",
                         "ProjectBW (for Black on White)", "ProjectWB (for White on Black)"}));
  AddControl("cmbResizeWhen", ItemsState({"always", "image is too big", "image is too small"}));
  std::vector<std::string> presets;
  // The captions are copied from the table, so the button's entries always agree with the sizes
  // that UsePreset applies.
  for (const TPreset& preset : kPresets) presets.emplace_back(preset.Caption);
  AddControl("btnUsePreset", ItemsState(presets)).Caption = "Use Preset";

  // Width and height share this condition; the percentage edit has its own, so the two ways of
  // giving a size are never enabled together.
  const auto byPixels = [](const TPageModel& page) { return Checked(page, "rbPixelResize"); };
  Bind({"rbNoResize", "ResizeImage",
        RadioGroupConverter(*this, {"rbNoResize", "rbPixelResize", "rbPercentageResize"}), {}});
  Bind({"edtWidth", "ResizePixelWidth", NumberTextConverter(-1, 100000), byPixels});
  Bind({"edtHeight", "ResizePixelHeight", NumberTextConverter(-1, 100000), byPixels});
  Bind({"edtPercent", "ResizePercent", NumberTextConverter(0, 10000),
        [](const TPageModel& page) { return Checked(page, "rbPercentageResize"); }});
  Bind({"chkMaintainAspectRatio", "MaintainAspectRatio", CheckedConverter(), {}});
  Bind({"cmbResizeAlgorithm", "ResizeAlgorithm", OrdinalIndexConverter(), {}});
  Bind({"cmbResizeWhen", "ResizeWhen", OrdinalIndexConverter(), {}});
}

void TImagesResizeFrame::UsePreset(int index) {
  // An index outside the table, such as -1 for no selection or 8 for one past the end, changes
  // nothing. The cast to int keeps the comparison signed.
  if (index < 0 || index >= int(std::size(kPresets))) return;
  // Index 1, for example, puts "640" and "480" into the edits.
  Control("edtWidth").Text = std::to_string(kPresets[index].Width);
  Control("edtHeight").Text = std::to_string(kPresets[index].Height);
  // The three radios are set one by one, so exactly one is checked whatever was chosen before.
  Control("rbNoResize").Checked = false;
  Control("rbPixelResize").Checked = true;
  Control("rbPercentageResize").Checked = false;
  // The enabling conditions depend on the radios just changed, so they are evaluated again to open
  // the width and height edits.
  UpdateActions();
}

}  // namespace quillon
