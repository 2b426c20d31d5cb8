// The settings fixture read and written back in the text format: the variable lists survive,
// and the INI key goes back enciphered, never in clear; a project whose key an older writer
// stored in clear still loads.
#include <gtest/gtest.h>

#include <string>

#include "core/actions/package_load_context.h"
#include "core/project/formats/project_file_factories.h"
#include "core/project/formats/project_reader.h"
#include "core/project/formats/project_writer.h"
#include "core/stepping/engine_startup.h"
#include "core/utils/temp_folder.h"
#include "plugins/file/kwfile_registration.h"
#include "test_paths.h"

namespace quillon {
namespace {

// Loads a project, writes it to a temporary copy and inspects the copy's text. RoundTrip does both
// halves, with reader and writer each chosen by a factory from the path. SetUp has to come first,
// since it starts the core and registers the file package. The checks look for pieces of the
// written text and do not compare whole files.
class SettingsProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitCore();
    TPackageLoadContext context(false);
    RegisterKWFilePackage(context);
  }
  // Gives empty text when loading fails, so a null project is not handed to the writer and the
  // caller's searches fail as well. EXPECT is used because ASSERT cannot return from a function
  // that yields a value.
  std::string RoundTrip(const std::string& source) {
    auto project = TProjectReaderFactory::CreateReader(source)->LoadFromFile(source);
    EXPECT_TRUE(project);
    if (!project) return {};
    // The copy goes to the temporary folder, which leaves the fixture project as it was.
    const std::string copy = folder_ / "copy.tqp5";
    EXPECT_TRUE(TProjectWriterFactory::CreateWriter(copy)->WriteToFile(project, copy, UTF8));
    return testing::TempFolder::Read(copy);
  }
  testing::TempFolder folder_;
};

TEST_F(SettingsProjectTest, ListsSurviveAndTheKeyIsWrittenEnciphered) {
  const std::string text = RoundTrip(testing::FixturesDir() + "/kwfile/settings.tqp5");
  // The trailing plus sign shows that the list carries on after its first item.
  EXPECT_NE(text.find("variables = \"Name\" +"), std::string::npos) << text;
  EXPECT_NE(text.find("variabletypes = \"STRING\" +"), std::string::npos) << text;
  // Only the beginning of the enciphered key is compared.
  EXPECT_NE(text.find("cookie = Qfdn"), std::string::npos) << text;
  EXPECT_EQ(text.find("k3y"), std::string::npos);
  // The key must not turn up under a readable property name either.
  EXPECT_EQ(text.find("encryptionkey"), std::string::npos);
}

TEST_F(SettingsProjectTest, AKeyStoredInClearStillLoads) {
  std::string original = testing::TempFolder::Read(testing::FixturesDir() + "/kwfile/settings.tqp5");
  // Replaces every occurrence, 13 being the length of the text searched for. The loop ends because
  // the replacement does not contain that text.
  for (std::size_t at = original.find("cookie = Qfdn"); at != std::string::npos; at = original.find("cookie = Qfdn")) {
    original.replace(at, 13, "cookie = k3y");
  }
  const std::string source = folder_.Write("clear.tqp5", original);
  const std::string text = RoundTrip(source);
  // Finding the list proves that the project loaded, as a failed load would have given empty text.
  EXPECT_NE(text.find("variables = \"Name\" +"), std::string::npos) << text;
}

}  // namespace
}  // namespace quillon
