// Image Manipulation over images made by gm: sizes after resizing, orientation after turning,
// the output formats and places, and the failures that leave files alone.
#include "plugins/file/images/images_action.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "plugins/file/images/image_fixture.h"

namespace quillon {
namespace {

class ImagesActionTest : public imagetest::ImageActionTest {
 protected:
  std::shared_ptr<TKWImagesAction> Images(const std::string& input) {
    auto action = Make<TKWImagesAction>();
    Set(*action, "InputFilename", input);
    Set(*action, "OutputLocation", "EditInputImages");
    return action;
  }
};

TEST_F(ImagesActionTest, PixelResizeWithAspectFollowsTheWidth) {
  const std::string file = MakeImage("in.jpg", "1000x500");
  auto action = Images(file);
  Set(*action, "ResizeImage", "PixelResize");
  Set(*action, "DetailedOutput", "True");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Size(file), "640x320");
  EXPECT_TRUE(Logged("Success: Resize image: New Width: 640, New Height: -1")) << Log();
  EXPECT_TRUE(Logged("Information: Maintain aspect ratio, new height will be calculated automatically"));
}

TEST_F(ImagesActionTest, PercentageWithoutAspectTruncatesBothSides) {
  const std::string file = MakeImage("in.png", "1001x601");
  auto action = Images(file);
  Set(*action, "ResizeImage", "PercentageResize");
  Set(*action, "ResizePercent", "50");
  Set(*action, "MaintainAspectRatio", "False");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Size(file), "500x300");
}

TEST_F(ImagesActionTest, ASmallImageIsNotResizedWhenOnlyTooBigOnesAreButStillSaved) {
  const std::string file = MakeImage("small.png", "600x400");
  const auto before = std::filesystem::last_write_time(file);
  auto action = Images(file);
  Set(*action, "ResizeImage", "PixelResize");
  Set(*action, "ResizeWhen", "ResizeWhenTooBig");
  Set(*action, "OutputFormat", "ofBMP");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_TRUE(Logged("Information: Image not resized because it's already small enough")) << Log();
  EXPECT_EQ(Size(folder_ / "small.bmp"), "600x400");
  EXPECT_EQ(std::filesystem::last_write_time(file), before);
}

TEST_F(ImagesActionTest, AMirrorThenAQuarterTurnIsTheToolsFlopThenRotate) {
  const std::string file = MakeImage("pic.png", "40x30");
  imagetest::Shell("gm convert -flop -rotate 90 " + imagetest::Quoted(file) + " " + imagetest::Quoted(folder_ / "expected.png"));
  auto action = Images(file);
  Set(*action, "MirrorImage", "True");
  Set(*action, "RotateImage", "Rotate90");
  Set(*action, "OutputLocation", "ToNewDir");
  Set(*action, "OutputDir", folder_ / "out");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Size(folder_ / "out/pic.png"), "30x40");
  EXPECT_EQ(Difference(folder_ / "out/pic.png", folder_ / "expected.png"), 0.0);
}

TEST_F(ImagesActionTest, AutoRotateTurnsOrientationSixClockwiseAndWritesOne) {
  const std::string file = MakeImage("photo.jpg", "80x40");
  SetOrientation(file, 6);
  ASSERT_EQ(Orientation(file), "6");
  auto action = Images(file);
  Set(*action, "RotateImage", "AutoRotate");
  Set(*action, "DetailedOutput", "True");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Size(file), "40x80");
  EXPECT_EQ(Orientation(file), "1");
  EXPECT_TRUE(Logged("Success: Autorotate - Top right side - rotate 90")) << Log();
}

TEST_F(ImagesActionTest, AutoRotateWithoutExifTurnsNothing) {
  const std::string file = MakeImage("plain.png", "80x40");
  auto action = Images(file);
  Set(*action, "RotateImage", "AutoRotate");
  Set(*action, "DetailedOutput", "True");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Size(file), "80x40");
  EXPECT_TRUE(Logged("Success: Autorotate - No rotation necessary")) << Log();
}

struct FormatCase {
  const char* format;
  const char* extension;
  const char* identified;  // what gm identify names; empty: checked by its first bytes
};

class SavingInAFormat : public ImagesActionTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(SavingInAFormat, WritesANewFileBesideAndLeavesTheInput) {
  const std::string file = MakeImage("photo.jpg");
  const std::string original = testing::TempFolder::Read(file);
  auto action = Images(file);
  Set(*action, "OutputFormat", GetParam().format);
  ASSERT_TRUE(Run(*action)) << Log();
  const std::string written = folder_ / (std::string("photo") + GetParam().extension);
  ASSERT_TRUE(std::filesystem::exists(written)) << Log();
  if (*GetParam().identified) {
    EXPECT_EQ(Format(written), GetParam().identified);
  } else {
    EXPECT_EQ(testing::TempFolder::Read(written).substr(0, 5), "%PDF-");
  }
  EXPECT_EQ(testing::TempFolder::Read(file), original);
}

INSTANTIATE_TEST_SUITE_P(ImagesActionTest, SavingInAFormat,
                         ::testing::Values(FormatCase{"ofPNG", ".png", "PNG"}, FormatCase{"ofGIF", ".gif", "GIF"},
                                           FormatCase{"ofBMP", ".bmp", "BMP"}, FormatCase{"ofTIF", ".tiff", "TIFF"},
                                           FormatCase{"ofPDF", ".pdf", ""}));

TEST_F(ImagesActionTest, TheHierarchyBelowTheBaseIsKeptAndAFileOutsideLandsInTheFolder) {
  MakeImage("s/a/b/x.jpg");
  MakeImage("s2/y.jpg");
  auto set = AddFileSet("Images", folder_ / "s", {"*.jpg"}, true);
  set->RefreshFileSet(nullptr);
  // A file outside the base, as a file set with an absolute entry holds one.
  set->GetFileList().Add(folder_ / "s2/y.jpg");
  auto action = Make<TKWImagesAction>();
  Set(*action, "InputImage", "UseFileSet");
  Set(*action, "InputFileset", "Images");
  Set(*action, "OutputDir", folder_ / "out");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_TRUE(std::filesystem::exists(folder_ / "out/a/b/x.jpg")) << Log();
  EXPECT_TRUE(std::filesystem::exists(folder_ / "out/y.jpg")) << Log();
  EXPECT_EQ(context_->Records(TFakeActionContext::Call::Progress).size(), 2u);
}

TEST_F(ImagesActionTest, AFileSetCannotGoToOneFileName) {
  const std::string file = MakeImage("s/x.jpg");
  const std::string original = testing::TempFolder::Read(file);
  AddFileSet("Images", folder_ / "s", {"*.jpg"})->RefreshFileSet(nullptr);
  auto action = Make<TKWImagesAction>();
  Set(*action, "InputImage", "UseFileSet");
  Set(*action, "InputFileset", "Images");
  Set(*action, "OutputLocation", "ToNewFilename");
  Set(*action, "OutputFilename", folder_ / "one.jpg");
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(context_->Messages(), (std::vector<std::string>{"Error: Cannot output multiple files to same filename"}));
  EXPECT_EQ(testing::TempFolder::Read(file), original);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "one.jpg"));
}

TEST_F(ImagesActionTest, AnExistingOutputFailsWhenAsked) {
  const std::string file = MakeImage("x.jpg");
  const std::string existing = Put("out/x.jpg", "keep");
  auto action = Images(file);
  Set(*action, "OutputLocation", "ToNewDir");
  Set(*action, "OutputDir", folder_ / "out");
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(Logged("Error: File already exists: " + existing)) << Log();
  EXPECT_EQ(testing::TempFolder::Read(existing), "keep");
}

// Signals a stop when the first image's progress arrives.
class StoppingContext : public TFakeActionContext {
 public:
  void SendProgress(ActionRef action, const std::string& text, int32_t progress) override {
    TFakeActionContext::SendProgress(action, text, progress);
    if (auto* running = dynamic_cast<TKWAction*>(action.get())) running->StopSignalled();
  }
};

TEST_F(ImagesActionTest, AStopBetweenImagesEndsTheRun) {
  MakeImage("s/1.png");
  MakeImage("s/2.png");
  AddFileSet("Images", folder_ / "s", {"*.png"})->RefreshFileSet(nullptr);
  auto action = Make<TKWImagesAction>();
  Set(*action, "InputImage", "UseFileSet");
  Set(*action, "InputFileset", "Images");
  Set(*action, "OutputDir", folder_ / "out");
  context_ = std::make_shared<StoppingContext>();
  EXPECT_FALSE(RunOnce(*action));
  EXPECT_TRUE(Logged("Error: Stop signalled... aborting")) << Log();
  EXPECT_TRUE(std::filesystem::exists(folder_ / "out/1.png"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out/2.png"));
}

TEST_F(ImagesActionTest, AnUnreadableImageFailsWithTheLibrarysMessageAndSavesNothing) {
  const std::string file = Put("broken.png", "not an image");
  auto action = Images(file);
  Set(*action, "OutputLocation", "ToNewDir");
  Set(*action, "OutputDir", folder_ / "out");
  EXPECT_FALSE(Run(*action));
  ASSERT_EQ(context_->Messages().size(), 2u) << Log();
  EXPECT_EQ(context_->Messages()[1].rfind("Error: ", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out/broken.png"));
  EXPECT_EQ(testing::TempFolder::Read(file), "not an image");
}

struct DescriptionCase {
  const char* mirror;
  const char* resize;
  const char* format;
  const char* rotate;
  const char* custom;
  const char* expected;
};

class Describing : public ImagesActionTest, public ::testing::WithParamInterface<DescriptionCase> {};

TEST_P(Describing, ListsTheOperationsSourceAndFormat) {
  auto action = Make<TKWImagesAction>();
  Set(*action, "InputFilename", "pic.bmp");
  Set(*action, "MirrorImage", GetParam().mirror);
  Set(*action, "ResizeImage", GetParam().resize);
  Set(*action, "ResizePercent", "50");
  Set(*action, "OutputFormat", GetParam().format);
  Set(*action, "RotateImage", GetParam().rotate);
  Set(*action, "CustomRotate", GetParam().custom);
  EXPECT_EQ(action->GetFormattedDescription(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    ImagesActionTest, Describing,
    ::testing::Values(
        DescriptionCase{"True", "PercentageResize", "ofJPG", "NoRotate", "0",
                        "Image Manipulation [ mirror, resize to 50% : pic.bmp -> jpg ]"},
        DescriptionCase{"False", "NoResize", "ofNoChange", "NoRotate", "0", "Image Manipulation [  pic.bmp ]"},
        DescriptionCase{"False", "NoResize", "ofTIF", "FreeRotate", "30", "Image Manipulation [ rotate 330 deg : pic.bmp -> tiff ]"},
        // A negative value turns counter-clockwise: the pack gets its positive remainder.
        DescriptionCase{"False", "NoResize", "ofNoChange", "FreeRotate", "-30", "Image Manipulation [ rotate 30 deg : pic.bmp ]"}));

}  // namespace
}  // namespace quillon
