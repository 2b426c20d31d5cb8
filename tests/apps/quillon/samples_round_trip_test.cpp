// The sample projects are stored in the text format as the engine writes it: reading each and
// writing it back in UTF-8 gives the same bytes, so they stay diffable and hand-editable.
#include <gtest/gtest.h>

#include <string>

#include "core/project/formats/project_file_factories.h"
#include "core/project/formats/project_reader.h"
#include "core/project/formats/project_writer.h"
#include "core/stepping/engine_startup.h"
#include "core/utils/temp_folder.h"
#include "plugins/file/kwfile_registration.h"
#include "test_paths.h"

namespace quillon {
namespace {

class SamplesRoundTrip : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    InitCore();
    RegisterActionClasses(false);
  }
};

TEST_P(SamplesRoundTrip, ReadingAndWritingBackKeepsEveryByte) {
  const std::string sample = testing::FixturesDir() + "/../../samples/" + GetParam();
  const std::string original = testing::TempFolder::Read(sample);
  ASSERT_EQ(original.substr(0, 3), "\xEF\xBB\xBF");
  auto project = TProjectReaderFactory::CreateReader(sample)->LoadFromFile(sample);
  ASSERT_TRUE(project);
  testing::TempFolder folder;
  const std::string copy = folder / GetParam();
  ASSERT_TRUE(TProjectWriterFactory::CreateWriter(copy)->WriteToFile(project, copy, UTF8));
  EXPECT_EQ(testing::TempFolder::Read(copy), original);
}

INSTANTIATE_TEST_SUITE_P(Samples, SamplesRoundTrip, ::testing::Values("hello.tqp5", "failing.tqp5"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace quillon
