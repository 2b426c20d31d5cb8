// A project holding all seven .NET tool action types with values away from their defaults,
// read and written back in the text format: every byte stays, so no property is lost or
// reordered, and an explicit version survives its override flag.
#include <gtest/gtest.h>

#include <string>

#include "core/project/formats/project_file_factories.h"
#include "core/project/formats/project_reader.h"
#include "core/project/formats/project_writer.h"
#include "core/stepping/engine_startup.h"
#include "core/actions/package_load_context.h"
#include "core/utils/temp_folder.h"
#include "plugins/dotnet/kwdotnet_registration.h"
#include "test_paths.h"

namespace quillon {
namespace {

TEST(KWDotNetRoundTrip, ReadingAndWritingBackKeepsEveryByte) {
  InitCore();
  TPackageLoadContext context(false);
  RegisterKWDotNetPackage(context);
  const std::string fixture = testing::FixturesDir() + "/dotnet/all_tools.tqp5";
  const std::string original = testing::TempFolder::Read(fixture);
  auto project = TProjectReaderFactory::CreateReader(fixture)->LoadFromFile(fixture);
  ASSERT_TRUE(project);
  testing::TempFolder folder;
  const std::string copy = folder / "all_tools.tqp5";
  ASSERT_TRUE(TProjectWriterFactory::CreateWriter(copy)->WriteToFile(project, copy, UTF8));
  EXPECT_EQ(testing::TempFolder::Read(copy), original);
}

}  // namespace
}  // namespace quillon
