// JPEG Lossless Transform over JPEGs made by gm: pixels against jpegtran's, the orientation
// afterwards, markers kept, copies, and files the library cannot turn.
#include "plugins/file/images/jpeg_lossless_action.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "plugins/file/images/image_fixture.h"

namespace quillon {
namespace {

using imagetest::Quoted;
using imagetest::Shell;

class JpegLosslessTest : public imagetest::ImageActionTest {
 protected:
  std::shared_ptr<TKWJPEGLosslessTransformAction> Transform(const std::string& input, const std::string& transform) {
    auto action = Make<TKWJPEGLosslessTransformAction>();
    Set(*action, "InputFilename", input);
    Set(*action, "Transform", transform);
    return action;
  }
  // What jpegtran makes of the file with the switch, as the reference.
  std::string Reference(const std::string& file, const std::string& switches) {
    const std::string out = file + ".ref.jpg";
    Shell("jpegtran -copy all -trim " + switches + " -outfile " + Quoted(out) + " " + Quoted(file));
    return out;
  }
};

struct TransformCase {
  const char* transform;  // the stored transform
  int orientation;        // the file's EXIF orientation
  const char* switches;   // jpegtran's for the same turn
};

class LosslessPixels : public JpegLosslessTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(LosslessPixels, EqualJpegtransWithTheMatchingSwitch) {
  const std::string file = MakeImage("in.jpg", "100x75");
  SetOrientation(file, GetParam().orientation);
  const std::string reference = Reference(file, GetParam().switches);
  ASSERT_TRUE(Run(*Transform(file, GetParam().transform))) << Log();
  EXPECT_EQ(Size(file), Size(reference));
  EXPECT_EQ(Difference(file, reference), 0.0);
  if (std::string(GetParam().transform) == "jptExifAuto") EXPECT_EQ(Orientation(file), "1");
}

INSTANTIATE_TEST_SUITE_P(
    JpegLosslessTest, LosslessPixels,
    ::testing::Values(TransformCase{"jptExifAuto", 2, "-flip horizontal"}, TransformCase{"jptExifAuto", 3, "-rotate 180"},
                      TransformCase{"jptExifAuto", 4, "-flip vertical"}, TransformCase{"jptExifAuto", 5, "-transpose"},
                      TransformCase{"jptExifAuto", 6, "-rotate 90"}, TransformCase{"jptExifAuto", 7, "-transverse"},
                      TransformCase{"jptExifAuto", 8, "-rotate 270"}, TransformCase{"jptHorizFlip", 1, "-flip horizontal"},
                      TransformCase{"jptVertFlip", 1, "-flip vertical"}, TransformCase{"jptTranspose", 1, "-transpose"},
                      TransformCase{"jptTransverse", 1, "-transverse"}, TransformCase{"jptRotate90", 1, "-rotate 90"},
                      TransformCase{"jptRotate180", 1, "-rotate 180"}, TransformCase{"jptRotate270", 1, "-rotate 270"}));

TEST_F(JpegLosslessTest, OrientationSixInPlaceIsTurnedLoggedAndReadsOne) {
  const std::string file = MakeImage("photo.jpg", "96x64");
  SetOrientation(file, 6);
  ASSERT_TRUE(Run(*Transform(file, "jptExifAuto"))) << Log();
  EXPECT_TRUE(Logged("Success: Processed image: " + file + ", Auto EXIF transform: top right side - rotate 90\u00B0"))
      << Log();
  EXPECT_EQ(Size(file), "64x96");
  EXPECT_EQ(Orientation(file), "1");
}

struct UntouchedCase {
  int orientation;  // 0: no EXIF block
  const char* text;
};

class NothingToTurn : public JpegLosslessTest, public ::testing::WithParamInterface<UntouchedCase> {};

TEST_P(NothingToTurn, LeavesTheBytesButStillCopies) {
  const std::string file = MakeImage("photo.jpg");
  if (GetParam().orientation) SetOrientation(file, GetParam().orientation);
  const std::string original = testing::TempFolder::Read(file);
  ASSERT_TRUE(Run(*Transform(file, "jptExifAuto"))) << Log();
  EXPECT_EQ(testing::TempFolder::Read(file), original);
  EXPECT_TRUE(Logged("Success: Processed image: " + file + ", Auto EXIF transform: " + GetParam().text)) << Log();

  auto copy = Transform(file, "jptExifAuto");
  Set(*copy, "OutputLocation", "ToNewDir");
  Set(*copy, "OutputDir", folder_ / "out");
  ASSERT_TRUE(Run(*copy)) << Log();
  EXPECT_EQ(testing::TempFolder::Read(folder_ / "out/photo.jpg"), original);
}

INSTANTIATE_TEST_SUITE_P(JpegLosslessTest, NothingToTurn,
                         ::testing::Values(UntouchedCase{1, "top left side - no rotation necessary"},
                                           UntouchedCase{0, "unknown (no orientation informaion in jpg file)"}));

TEST_F(JpegLosslessTest, TransposeSwapsTheSidesAndKeepsAComment) {
  const std::string file = folder_ / "c.jpg";
  Shell("gm convert -size 400x300 gradient: -comment 'kept note' " + Quoted(file));
  ASSERT_TRUE(Run(*Transform(file, "jptTranspose"))) << Log();
  EXPECT_EQ(Size(file), "300x400");
  EXPECT_EQ(Shell("exiftool -s3 -Comment " + Quoted(file)), "kept note");
}

TEST_F(JpegLosslessTest, AnExistingTargetFailsTheCopyWhenAsked) {
  const std::string file = MakeImage("x.jpg");
  const std::string target = Put("out/x.jpg", "keep");
  auto action = Transform(file, "jptRotate90");
  Set(*action, "OutputLocation", "ToNewDir");
  Set(*action, "OutputDir", folder_ / "out");
  Set(*action, "FailIfFileExistsInDir", "True");
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(Logged("Error: Error copying file")) << Log();
  EXPECT_EQ(testing::TempFolder::Read(target), "keep");
}

TEST_F(JpegLosslessTest, APngNamedJpgFailsAndStaysAsItWas) {
  const std::string file = folder_ / "fake.jpg";
  Shell("gm convert -size 32x32 gradient: png:" + Quoted(file));
  SetOrientation(file, 6);
  const std::string original = testing::TempFolder::Read(file);
  EXPECT_FALSE(Run(*Transform(file, "jptRotate90")));
  EXPECT_FALSE(Logged("Success: Processed image: " + file + ", rotate 90 deg")) << Log();
  EXPECT_EQ(context_->Messages().back().rfind("Error: ", 0), 0u) << Log();
  EXPECT_EQ(testing::TempFolder::Read(file), original);
}

TEST_F(JpegLosslessTest, AFileSetIsAnnouncedAndCannotGoToOneFile) {
  MakeImage("s/a.jpg");
  AddFileSet("Images", folder_ / "s", {"*.jpg"})->RefreshFileSet(nullptr);
  auto action = Make<TKWJPEGLosslessTransformAction>();
  Set(*action, "InputImage", "UseFileSet");
  Set(*action, "InputFileset", "Images");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_TRUE(Logged("Information: Processing FileSet \"Images\".  Total images in FileSet: 1")) << Log();
  Set(*action, "OutputLocation", "ToNewFilename");
  Set(*action, "OutputFilename", folder_ / "one.jpg");
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(context_->Messages(), (std::vector<std::string>{"Error: Cannot output multiple files to same filename"}));
  EXPECT_EQ(action->GetFormattedDescription(), "JPEG Lossless Transform [  ]");
}

}  // namespace
}  // namespace quillon
