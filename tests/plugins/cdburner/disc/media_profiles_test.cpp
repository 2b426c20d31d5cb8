// The recorder library's medium profiles as the disc texts name them.
#include "plugins/cdburner/disc/media_profiles.h"

#include <gtest/gtest.h>

#include "plugins/cdburner/imapi2_texts.h"

namespace quillon {
namespace {

// One row of expectations: a profile number, the media type it must map to, the text for that
// type, and whether a disc with that profile may be overwritten.
struct ProfileCase {
  int profile;
  int32_t mediaType;
  const char* text;
  bool overwriteable;
};

class MediaProfiles : public ::testing::TestWithParam<ProfileCase> {};

// The text is looked up from the mapped type rather than from the row's own number, so the two
// functions are checked as a chain: 0x12 gives 5, and 5 gives "DVD-RAM".
TEST_P(MediaProfiles, MapToTheTypeTheTextsName) {
  const ProfileCase& c = GetParam();
  EXPECT_EQ(PhysicalMediaTypeOfProfile(c.profile), c.mediaType);
  EXPECT_EQ(imapi2::GetMediaTypeString(PhysicalMediaTypeOfProfile(c.profile)), c.text);
  EXPECT_EQ(IsOverwriteableProfile(c.profile), c.overwriteable);
}

// Several profiles can share one media type, and the overwriteable flag does not follow from that
// type: 0x13 and 0x14 both give 10, "DVD-RW", yet just 0x13 is overwriteable. The flag therefore
// has to be decided from the profile. The last row, 0x05, is a number without a type and falls
// back to 0, as 0x00 does.
INSTANTIATE_TEST_SUITE_P(
    Table, MediaProfiles,
    ::testing::Values(ProfileCase{0x00, 0, "Unknown Media Type", false}, ProfileCase{0x08, 1, "CD-ROM", false},
                      ProfileCase{0x09, 2, "CD-R", false}, ProfileCase{0x0A, 3, "CD-RW", false},
                      ProfileCase{0x10, 4, "DVD ROM", false}, ProfileCase{0x11, 9, "DVD-R", false},
                      ProfileCase{0x12, 5, "DVD-RAM", true}, ProfileCase{0x13, 10, "DVD-RW", true},
                      ProfileCase{0x14, 10, "DVD-RW", false}, ProfileCase{0x15, 11, "DVD-R Dual Layer", false},
                      ProfileCase{0x16, 11, "DVD-R Dual Layer", false}, ProfileCase{0x1A, 7, "DVD+RW", true},
                      ProfileCase{0x1B, 6, "DVD+R", false}, ProfileCase{0x2A, 13, "DVD+RW DL", true},
                      ProfileCase{0x2B, 8, "DVD+R Dual Layer", false},
                      ProfileCase{0x40, 17, "Blu-ray DVD (BD-ROM)", false},
                      ProfileCase{0x41, 18, "Blu-ray media", false}, ProfileCase{0x42, 18, "Blu-ray media", false},
                      ProfileCase{0x43, 19, "Blu-ray Rewritable media", true},
                      ProfileCase{0x50, 14, "HD DVD-ROM", false}, ProfileCase{0x51, 15, "HD DVD-R", false},
                      ProfileCase{0x52, 16, "HD DVD-RAM", false}, ProfileCase{0xFFFF, 12, "Disk", true},
                      ProfileCase{0x05, 0, "Unknown Media Type", false}));

}  // namespace
}  // namespace quillon
