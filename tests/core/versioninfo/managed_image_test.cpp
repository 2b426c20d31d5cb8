// Telling managed images from other files by the CLI header directory, on hand-made headers:
// both optional-header kinds, an empty directory, and headers cut short or pointing outside.
#include "core/versioninfo/managed_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/versioninfo/pe_image_bytes.h"

namespace quillon {
namespace {

TEST(ManagedImageTest, AFilledCliDirectoryMakesAManagedImage) {
  EXPECT_TRUE(IsManagedImage(TMemoryByteSource(testing::PeImageBytes(true))));
  EXPECT_TRUE(IsManagedImage(TMemoryByteSource(testing::PeImageBytes(true, true))));
}

TEST(ManagedImageTest, OtherFilesAreNot) {
  EXPECT_FALSE(IsManagedImage(TMemoryByteSource(testing::PeImageBytes(false))));
  EXPECT_FALSE(IsManagedImage(TMemoryByteSource("#!/bin/sh\necho hello\n")));
  EXPECT_FALSE(IsManagedImage(TMemoryByteSource("MZ")));
  std::string image = testing::PeImageBytes(true);
  // Cut inside the directories, and a PE offset beyond the end.
  EXPECT_FALSE(IsManagedImage(TMemoryByteSource(std::string_view(image).substr(0, 0x40 + 24 + 200))));
  image[0x3C] = '\xFF';
  image[0x3D] = '\xFF';
  EXPECT_FALSE(IsManagedImage(TMemoryByteSource(image)));
  // Too few directories to hold the CLI header.
  std::string few = testing::PeImageBytes(true);
  few[0x40 + 24 + 92] = 14;
  EXPECT_FALSE(IsManagedImage(TMemoryByteSource(few)));
}

}  // namespace
}  // namespace quillon
