// The runner on a compressed project whose entry is a huge text that is no project: the load
// fails where the text ends, with a short message, the entry unpacked as it is counted and
// never held whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/base/stream.h"
#include "core/project/formats/project_zip_stream.h"
#include "core/utils/temp_folder.h"
#include "test_paths.h"

namespace quillon {
namespace {

TEST(LargeProjectFile, AnArchiveOfBlanksFailsAtItsEndWithAShortMessage) {
  testing::TempFolder folder;
  {
    TMemoryStream blanks;
    const std::string chunk(std::size_t(1) << 20, ' ');
    for (int i = 0; i < 128; ++i) blanks.WriteBuffer(chunk.data(), chunk.size());
    ASSERT_TRUE(NewProjectZipStream()->WriteArchive(folder / "blanks.tqz5", blanks, false));
  }
  std::string command;
  for (const char* name : {"USER_SETTINGS", "MACHINE_SETTINGS", "USER_DATA", "MACHINE_DATA", "DOCUMENTS",
                           "COMMON_DOCUMENTS", "COMMON_FILES", "TEMP", "RUNTIME", "USER_REGISTRY",
                           "MACHINE_REGISTRY", "MACHINE_LOCKS"}) {
    command += "QUILLON_" + std::string(name) + "_DIR='" + (folder / "sandbox/") + name + "' ";
  }
  command += "'" + testing::RunnerProgram() + "' '" + (folder / "blanks.tqz5") + "' > '" + (folder / "out") +
             "' 2> '" + (folder / "err") + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 9);
  const std::string err = testing::TempFolder::Read(folder / "err");
  EXPECT_LT(err.size(), 1000u) << err.substr(0, 1000);
  EXPECT_NE(err.find(":1:134217729: [Expression Error]: Expected project but got \"\"."), std::string::npos)
      << err.substr(0, 1000);
}

}  // namespace
}  // namespace quillon
