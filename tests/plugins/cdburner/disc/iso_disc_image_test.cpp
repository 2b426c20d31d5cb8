// The image writer's name report on real images: each name the main tree (Joliet, or ISO 9660
// without it) shows otherwise than given is found with the name written, and the stream still
// hands over the whole image after the folders were read ahead for the check.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/utils/temp_folder.h"
#include "plugins/cdburner/disc/disc_image.h"

namespace quillon {
namespace {

class IsoDiscImageNames : public ::testing::Test {
 protected:
  std::string Source(const std::string& text) {
    const std::string name = "f" + std::to_string(sources_++);
    folder_.Write(name, text);
    return folder_ / name;
  }
  // Builds an image of the given image paths (a trailing "\" makes a folder, an empty text an
  // empty file) and answers its warnings.
  std::vector<std::string> Build(const std::vector<std::string>& paths, bool joliet,
                                 const std::string& text = "content") {
    auto image = NewDiscImage();
    image->ChooseImageDefaultsForMediaType(kMediaTypeDisk);
    image->SetFileSystemsToCreate(disc_file_systems::kISO9660 | (joliet ? disc_file_systems::kJoliet : 0));
    for (const std::string& path : paths) {
      if (path.back() == '\\') {
        image->AddDirectory(path.substr(0, path.size() - 1));
      } else {
        const std::string source = Source(text.empty() ? std::string() : text + path);
        image->AddFile(path, {source, int64_t(std::filesystem::file_size(source)), std::nullopt, std::nullopt});
      }
    }
    TDiscImageResult result = image->CreateResultImage();
    std::string all;
    std::vector<unsigned char> buffer(1 << 16);
    while (const std::size_t got = result.ImageStream->Read(buffer.data(), buffer.size())) {
      all.append(reinterpret_cast<const char*>(buffer.data()), got);
    }
    EXPECT_EQ(int64_t(all.size()), int64_t(result.TotalBlocks) * result.BlockSize);
    // The primary descriptor is where it belongs: the blocks read ahead came back in order.
    EXPECT_EQ(all.substr(16 * 2048 + 1, 5), "CD001");
    return result.Warnings;
  }
  static std::string Renamed(const std::string& system, const std::string& path, const std::string& written) {
    return "Name changed in the image's " + system + " file system: \"" + path + "\" is written as \"" + written +
           "\"";
  }

  testing::TempFolder folder_;
  int sources_ = 0;
};

const std::string kA77(77, 'A');
const std::string kB146(146, 'B');

TEST_F(IsoDiscImageNames, JolietReportsShortenedNumberedAndReplacedNamesOnly) {
  const std::vector<std::string> warnings =
      Build({"\\" + kA77 + "1.txt", "\\" + kA77 + "2.txt", "\\" + kB146 + ".txt", "\\smile_\xF0\x9F\x98\x80.txt",
             "\\Mixed Case.txt", "\\README"},
            true);
  ASSERT_EQ(warnings.size(), 4u) << ::testing::PrintToString(warnings);
  EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                      Renamed("Joliet", "\\smile_\xF0\x9F\x98\x80.txt", "smile__.txt")),
            warnings.end());
  // Cut to the tree's length, the two 82-character names are numbered apart.
  std::vector<std::string> written;
  for (const std::string& warning : warnings) {
    const std::size_t as = warning.find("\" is written as \"");
    ASSERT_NE(as, std::string::npos) << warning;
    written.push_back(warning.substr(as + 17, warning.size() - as - 18));
  }
  std::sort(written.begin(), written.end());
  EXPECT_EQ(std::unique(written.begin(), written.end()), written.end());
  for (const std::string& name : written) {
    if (name[0] == 'A' || name[0] == 'B') EXPECT_LE(name.size(), 65u) << name;
  }
}

TEST_F(IsoDiscImageNames, FoldersAndEmptyFilesArePairedByTheirNames) {
  const std::string longFolder(70, 'D');
  const std::vector<std::string> warnings =
      Build({"\\" + longFolder + "1\\", "\\" + longFolder + "2\\", "\\" + longFolder + "1\\inside.txt",
             "\\Short\\", "\\Short\\" + kA77 + "x.txt"},
            true, "");
  ASSERT_EQ(warnings.size(), 3u) << ::testing::PrintToString(warnings);
  for (const std::string& warning : warnings) {
    EXPECT_EQ(warning.find("inside.txt"), std::string::npos) << warning;
  }
  EXPECT_NE(warnings[2].find("\"\\Short\\" + kA77 + "x.txt\" is written as \"" + kA77.substr(0, 60)),
            std::string::npos)
      << warnings[2];
}

TEST_F(IsoDiscImageNames, WithoutJolietTheISO9660NamesCountAndCaseDoesNot) {
  const std::vector<std::string> warnings =
      Build({"\\readme.txt", "\\README2", "\\Mixed Case.txt", "\\Folder\\", "\\Folder\\a.b.c", "\\d1\\", "\\d1\\d2\\",
             "\\d1\\d2\\d3\\", "\\d1\\d2\\d3\\d4\\", "\\d1\\d2\\d3\\d4\\d5\\", "\\d1\\d2\\d3\\d4\\d5\\d6\\",
             "\\d1\\d2\\d3\\d4\\d5\\d6\\d7\\", "\\d1\\d2\\d3\\d4\\d5\\d6\\d7\\d8\\",
             "\\d1\\d2\\d3\\d4\\d5\\d6\\d7\\d8\\d9\\", "\\d1\\d2\\d3\\d4\\d5\\d6\\d7\\d8\\d9\\deep.txt"},
            false);
  EXPECT_EQ(warnings, (std::vector<std::string>{Renamed("ISO 9660", "\\Mixed Case.txt", "MIXED_CASE.TXT"),
                                                 Renamed("ISO 9660", "\\Folder\\a.b.c", "A_B.C")}));
}

// Joliet paths have a length limit of their own: what lies deeper is left out of that tree, and
// the first folder left out is reported once for all it holds.
TEST_F(IsoDiscImageNames, AFolderTooDeepForJolietIsReportedOnceAsLeftOut) {
  std::vector<std::string> paths;
  std::string path;
  for (char c = 'a'; c <= 'e'; ++c) {
    path += "\\" + std::string(50, c);
    paths.push_back(path + "\\");
  }
  paths.push_back(path + "\\file.txt");
  const std::string kept = "\\" + std::string(50, 'a') + "\\" + std::string(50, 'b');
  EXPECT_EQ(Build(paths, true),
            (std::vector<std::string>{"Left out of the image's Joliet file system, which cannot hold it: \"" + kept +
                                      "\\" + std::string(50, 'c') + "\" and all it holds"}));
}

}  // namespace
}  // namespace quillon
