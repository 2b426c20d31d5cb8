// The pages of the two image actions: the radios that stand for their enumerations, the
// fields each choice enables, and the resize presets.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/base/reflection/class_info.h"
#include "core/base/reflection/property_info.h"
#include "core/design/fake_design_host.h"
#include "plugins/file/images/images_action.h"
#include "plugins/file/images/jpeg_lossless_action.h"
#include "plugins/file/pages/image_frames.h"
#include "plugins/file/pages/jpeg_lossless_frames.h"

namespace quillon {
namespace {

// Reads an ordinal property through reflection, so enumerations, booleans and integers all come
// back as int64_t; that is why the tests cast the expected enumeration value and compare a boolean
// with 0 or 1. The name must be one the action's class publishes, because the result of
// FindProperty is dereferenced at once.
int64_t Ord(const TObject& action, const std::string& name) { return action.ClassType().FindProperty(name)->GetOrd(action); }
std::string Str(const TObject& action, const std::string& name) {
  return action.ClassType().FindProperty(name)->GetStr(action);
}

TEST(ImagesOutputFrame, TheNewFolderChoiceEnablesItsFieldAndBoxesWhichKeepTheirState) {
  auto action = std::make_shared<TKWImagesAction>();
  TImagesOutputFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("rbToNewDir").Checked);
  EXPECT_TRUE(page.Control("edtOutputDir").Enabled);
  EXPECT_TRUE(page.Control("chkPreserveDirs").Checked);
  EXPECT_TRUE(page.Control("rbNoChange").Checked);
  // In each group the old radio is cleared by hand before the new one is ticked, so one radio per
  // group is set when the page looks at them.
  page.Control("rbToNewDir").Checked = false;
  page.Control("rbToNewFilename").Checked = true;
  page.Control("rbNoChange").Checked = false;
  page.Control("rbTIF").Checked = true;
  page.Control("chkPreserveDirs").Checked = false;
  // The enabled states are worked out again from the radios as they stand now. ReadActionData had
  // already left them right for the stored values, which is why the checks above need no such
  // call.
  page.UpdateActions();
  EXPECT_FALSE(page.Control("chkPreserveDirs").Enabled);
  EXPECT_TRUE(page.Control("edtOutputFilename").Enabled);
  page.WriteActionData(*action);
  EXPECT_EQ(Ord(*action, "OutputLocation"), int64_t(ToNewFilename));
  EXPECT_EQ(Ord(*action, "OutputFormat"), int64_t(ofTIF));
  // The box is disabled by this point, yet its cleared state is still written. Disabling a control
  // does not drop its value from what reaches the action.
  EXPECT_EQ(Ord(*action, "OutputPreserveDirs"), 0);
}

TEST(ImagesResizeFrame, APresetChoosesPixelSizeAndTheFieldsFollowTheMode) {
  auto action = std::make_shared<TKWImagesAction>();
  TImagesResizeFrame page;
  page.ReadActionData(*action);
  EXPECT_FALSE(page.Control("edtWidth").Enabled);
  EXPECT_EQ(page.Control("cmbResizeAlgorithm").ItemIndex, 10);
  // The preset does three things at once: it selects pixel resizing, fills in 1920 by 1200 and
  // refreshes the enabled states. No UpdateActions call stands between it and the checks on the
  // width and percent fields.
  page.UsePreset(7);
  EXPECT_TRUE(page.Control("edtWidth").Enabled);
  EXPECT_FALSE(page.Control("edtPercent").Enabled);
  // The combo's second item maps to ResizeWhenTooBig. It is set after the preset, so the write has
  // to carry both the preset's sizes and this separate choice.
  page.Control("cmbResizeWhen").ItemIndex = 1;
  page.WriteActionData(*action);
  EXPECT_EQ(Ord(*action, "ResizeImage"), int64_t(PixelResize));
  EXPECT_EQ(Ord(*action, "ResizePixelWidth"), 1920);
  EXPECT_EQ(Ord(*action, "ResizePixelHeight"), 1200);
  EXPECT_EQ(Ord(*action, "ResizeWhen"), int64_t(ResizeWhenTooBig));
}

TEST(ImagesRotateFrame, CustomRotationIsANumberWithinAFullTurnEitherWay) {
  auto action = std::make_shared<TKWImagesAction>();
  TImagesRotateFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("rbNoMirror").Checked);
  page.Control("rbNoRotate").Checked = false;
  page.Control("rbFreeRotate").Checked = true;
  // A negative angle is valid, so the text is parsed as a signed number: "-90" is stored as -90.
  page.Control("edtCustomRotate").Text = "-90";
  page.Control("rbMirror").Checked = true;
  page.WriteActionData(*action);
  EXPECT_EQ(Ord(*action, "RotateImage"), int64_t(FreeRotate));
  EXPECT_EQ(Ord(*action, "CustomRotate"), -90);
  EXPECT_EQ(Ord(*action, "MirrorImage"), 1);
  // One degree past a full turn is refused by an exception at write time, not when the text is
  // entered. The free rotation radio is still ticked from above, so the number counts.
  page.Control("edtCustomRotate").Text = "361";
  EXPECT_ANY_THROW(page.WriteActionData(*action));
}

TEST(ImagesFilesFrame, TheSourceChoiceEnablesItsControlAndBrowsesForImages) {
  auto action = std::make_shared<TKWImagesAction>();
  TImagesFilesFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("edtInputFilename").Enabled);
  EXPECT_FALSE(page.Control("cmbFileSet").Enabled);
  testing::ScopedFileDialogs host;
  // The answer has to be in place before BrowseInputFile runs, since the page takes its file from
  // the fake dialog during that call.
  host.dialogs->answer = {true, {"/data/a.png"}, 1};
  page.BrowseInputFile();
  EXPECT_EQ(page.Control("edtInputFilename").Text, "/data/a.png");
  // Using at(0) makes the test fail with an exception if no dialog was requested, where plain
  // indexing would read past the end.
  EXPECT_EQ(host.dialogs->requests.at(0).Title, "Select File");
  page.WriteActionData(*action);
  EXPECT_EQ(Str(*action, "InputFilename"), "/data/a.png");
}

TEST(JPEGLosslessTransformFrames, TheTransformRadiosAndTheOutputChoice) {
  auto action = std::make_shared<TKWJPEGLosslessTransformAction>();
  TJPEGLosslessTransformFrame transform;
  transform.ReadActionData(*action);
  EXPECT_TRUE(transform.Control("rbExifAuto").Checked);
  transform.Control("rbExifAuto").Checked = false;
  transform.Control("rbTransverse").Checked = true;
  transform.WriteActionData(*action);
  EXPECT_EQ(Ord(*action, "Transform"), int64_t(jptTransverse));

  TJPEGLosslessTransformFilesFrame files;
  files.ReadActionData(*action);
  EXPECT_TRUE(files.Control("rbEditInputImages").Checked);
  // Editing the input images in place leaves no output file to collide with, so the box is
  // disabled until an output folder is chosen below.
  EXPECT_FALSE(files.Control("chkFailIfExists").Enabled);
  files.Control("rbEditInputImages").Checked = false;
  files.Control("rbToNewDir").Checked = true;
  files.UpdateActions();
  EXPECT_TRUE(files.Control("chkFailIfExists").Enabled);
  EXPECT_TRUE(files.Control("edtOutputDir").Enabled);
}

}  // namespace
}  // namespace quillon
