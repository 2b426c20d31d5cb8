/*
 * Calls the rules for size messages, file set destinations and file system masks directly, without
 * an image or files on disk. The destination and mask tests run over tables, each row holding the
 * input and the expected result. The mask test feeds the mask an action asks for into the plan of
 * what gets built, so both steps are checked against one row.
 */
#include "plugins/cdburner/image_rules.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(ImageRules, SizeIsToldInKBUpToOneMegabyteAndInMBAbove) {
  EXPECT_EQ(ImageSizeMessage(1048576), "Image Size is : 1024KB");
  EXPECT_EQ(ImageSizeMessage(1048577), "Image Size is : 1MB");
  EXPECT_EQ(ImageSizeMessage(2048), "Image Size is : 2KB");
  // A size equal to the limit gives no message; the first byte above it does.
  EXPECT_FALSE(ImageTooBigMessage(1048576, 1));
  EXPECT_EQ(ImageTooBigMessage(1048577, 1), "Image Size is too big : 1MB - Max set at 1MB");
}

struct DestinationCase {
  const char* file;
  const char* base;
  const char* destination;
};

class FileSetDestinationTest : public ::testing::TestWithParam<DestinationCase> {};

TEST_P(FileSetDestinationTest, LandsBelowTheBaseOrUnderItsFullPath) {
  EXPECT_EQ(FileSetDestination(GetParam().file, GetParam().base), GetParam().destination);
}

// The first two rows show a file below the base and one outside it, whose destination loses the
// drive: "C:\Other\b.txt" gives "\Other". In the third the base matches despite different letter
// case, and a file directly in it gives an empty destination.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileSetDestinationTest,
    ::testing::Values(DestinationCase{"C:\\Base\\Sub\\a.txt", "C:\\Base\\", "\\Sub"},
                      DestinationCase{"C:\\Other\\b.txt", "C:\\Base\\", "\\Other"},
                      DestinationCase{"c:\\base\\x.txt", "C:\\Base\\", ""},
                      DestinationCase{"/home/u/Base/Sub/Deep/a.txt", "/home/u/Base/", "\\Sub\\Deep"},
                      DestinationCase{"/srv/other/b.txt", "/home/u/Base/", "\\srv\\other"}));

struct MaskCase {
  bool joliet;
  bool udf;
  uint32_t createISO;
  uint32_t burnCD;
  uint32_t builtFromCreateISO;
  uint32_t builtFromBurnCD;
  bool createISOFails;
};

class FileSystemMaskTest : public ::testing::TestWithParam<MaskCase> {};

// Each action's mask as asked for, and what this platform builds of it: no UDF, ISO 9660 always.
TEST_P(FileSystemMaskTest, AsRequestedAndAsBuilt) {
  const MaskCase& c = GetParam();
  EXPECT_EQ(CreateISOFileSystems(c.joliet, c.udf), c.createISO);
  EXPECT_EQ(BurnCDFileSystems(c.joliet, c.udf), c.burnCD);
  const TFileSystemPlan iso = PlanFileSystems(c.createISO);
  EXPECT_EQ(iso.Fails, c.createISOFails);
  // A plan that fails has nothing to build, so its mask is not compared.
  if (!iso.Fails) EXPECT_EQ(iso.Built, c.builtFromCreateISO);
  const TFileSystemPlan burn = PlanFileSystems(c.burnCD);
  EXPECT_FALSE(burn.Fails);
  EXPECT_EQ(burn.Built, c.builtFromBurnCD);
  EXPECT_EQ(burn.Tag, c.udf ? TStatusTag::Warning : TStatusTag::Information);
  if (c.udf && !iso.Fails) {
    EXPECT_EQ(iso.Message, "UDF file systems cannot be created on this platform; the image has none");
  }
  if (iso.Fails) EXPECT_EQ(iso.Message, "UDF file systems cannot be created on this platform");
}

// With UDF alone, creating an ISO asks for 4 and fails, while burning asks for 4 + 1 = 5 and
// builds 1. With Joliet as well, 6 and 7 both end up as 3.
INSTANTIATE_TEST_SUITE_P(Pairs, FileSystemMaskTest,
                         ::testing::Values(MaskCase{false, false, 1, 1, 1, 1, false},
                                           MaskCase{true, false, 3, 3, 3, 3, false},
                                           MaskCase{false, true, 4, 5, 0, 1, true},
                                           MaskCase{true, true, 6, 7, 3, 3, false}));

}  // namespace
}  // namespace quillon
