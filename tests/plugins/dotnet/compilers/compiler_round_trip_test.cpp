// A project holding the seven compiler types with values away from their defaults, read and
// written back in the text format: every byte stays, so no option is lost or reordered.
#include <gtest/gtest.h>

#include <string>

#include "core/actions/package_load_context.h"
#include "core/project/formats/project_file_factories.h"
#include "core/project/formats/project_reader.h"
#include "core/project/formats/project_writer.h"
#include "core/stepping/engine_startup.h"
#include "core/utils/temp_folder.h"
#include "plugins/dotnet/kwdotnet_registration.h"
#include "test_paths.h"

namespace quillon {
namespace {

TEST(KWDotNetCompilersRoundTrip, ReadingAndWritingBackKeepsEveryByte) {
  InitCore();
  TPackageLoadContext context(false);
  RegisterCarriedDotNetTypes(context);
  const std::string fixture = testing::FixturesDir() + "/dotnet/all_compilers.tqp5";
  const std::string original = testing::TempFolder::Read(fixture);
  auto project = TProjectReaderFactory::CreateReader(fixture)->LoadFromFile(fixture);
  ASSERT_TRUE(project);
  testing::TempFolder folder;
  const std::string copy = folder / "all_compilers.tqp5";
  ASSERT_TRUE(TProjectWriterFactory::CreateWriter(copy)->WriteToFile(project, copy, UTF8));
  EXPECT_EQ(testing::TempFolder::Read(copy), original);
}

}  // namespace
}  // namespace quillon
