#include "core/project/formats/project_file_factories.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/project/formats/dsl_writer.h"
#include "core/project/formats/project_file_version.h"
#include "core/project/formats/project_readers.h"
#include "core/project/formats/project_writers.h"
#include "core/project/formats/format_test_objects.h"
#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

using testing::TFmtProject;
using V = TProjectFileVersion;

struct ReaderCase {
  const char* fileName;
  V version;
  bool compressed;
  bool modified;
  const char* kind;  // "dsl", "xml", "qlxml"
};

class ProjectReaderFactory : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ProjectReaderFactory, ChoosesByExtension) {
  const ReaderCase& c = GetParam();
  const auto reader = TProjectReaderFactory::CreateReader(c.fileName);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->GetProjectVersion(), c.version);
  EXPECT_EQ(reader->GetIsModified(), c.modified);
  EXPECT_EQ(std::dynamic_pointer_cast<TZipProjectReader>(reader) != nullptr, c.compressed);
  bool compressed = false;
  TProjectFileType type = TProjectFileType::dsl;
  GetProjectVersion(ProjectFileExtension(c.fileName), compressed, type);
  EXPECT_EQ(compressed, c.compressed);
  if (!c.compressed) {
    const std::string kind = c.kind;
    EXPECT_EQ(std::dynamic_pointer_cast<TDSLProjectReader>(reader) != nullptr, kind == "dsl");
    EXPECT_EQ(std::dynamic_pointer_cast<TXMLProjectReader>(reader) != nullptr, kind == "xml");
    EXPECT_EQ(std::dynamic_pointer_cast<TQLXMLProjectReader>(reader) != nullptr, kind == "qlxml");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Extensions, ProjectReaderFactory,
    ::testing::Values(ReaderCase{"a/x.tqp5", V::tq5, false, false, "dsl"},
                      ReaderCase{"X.TQP5", V::tq5, false, false, "dsl"},
                      ReaderCase{"x.tqx5", V::tq5, false, false, "xml"},
                      ReaderCase{"x.tqz5", V::tq5, true, false, "dsl"},
                      ReaderCase{"x.tqx", V::tq1, false, true, "qlxml"},
                      ReaderCase{"x.xml", V::tq1, false, true, "qlxml"},
                      ReaderCase{"dir.v2/x", V::tq1, false, true, "qlxml"},
                      ReaderCase{"x.qlxml", V::tq1, false, true, "qlxml"},
                      ReaderCase{"x.tqp", V::tq1, false, true, "qlxml"},
                      ReaderCase{"x.tqpz", V::tq1, true, true, "qlxml"},
                      ReaderCase{"x.tqp4", V::tq4, false, true, "qlxml"},
                      ReaderCase{"x.tqz3", V::tq3, true, true, "qlxml"}));

TEST(ProjectFileFactories, RefuseUnknownCurrentVersionsAndOldNamesForSaving) {
  for (const char* name : {"x.tqp6", "x.tqx7", "x.tqz1", "x.tqp9"}) {
    try {
      TProjectReaderFactory::CreateReader(name);
      ADD_FAILURE() << name;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Invalid project file format") << name;
    }
  }
  for (const char* name : {"x.tqp4", "x.tqp", "x.tqz", "x.xml", "x", "x.tqp6"}) {
    EXPECT_THROW(TProjectWriterFactory::CreateWriter(name), Exception) << name;
  }
  for (const char* name : {"x.tqp5", "x.TQX5", "x.tqz5", "x.qlxml"}) {
    EXPECT_TRUE(TProjectWriterFactory::CreateWriter(name)) << name;
  }
  EXPECT_EQ(ProjectArchiveEntryName(V::tq1), "project.kwp");
  EXPECT_EQ(ProjectArchiveEntryName(V::tq3), "project.kwp6");
  EXPECT_EQ(ProjectArchiveEntryName(V::tq5), "project.kwp8");
}

class ProjectFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::RegisterFormatTestObjects()) GTEST_SKIP() << "another class is registered as \"project\"";
  }
  static std::shared_ptr<TFmtProject> Load(const std::string& file) {
    return std::dynamic_pointer_cast<TFmtProject>(TProjectReaderFactory::CreateReader(file)->LoadFromFile(file));
  }
  testing::TempFolder folder;
};

TEST_F(ProjectFiles, TheXMLWriterWritesTqx5) {
  TXMLProjectWriter().WriteToFile(testing::MakeFormatTestProject(), folder / "x.tqp5", UTF16);
  EXPECT_TRUE(std::filesystem::exists(folder / "x.tqx5"));
  EXPECT_FALSE(std::filesystem::exists(folder / "x.tqp5"));
}

TEST_F(ProjectFiles, FailuresKeepTheOldFile) {
  auto project = testing::MakeFormatTestProject();
  // A child without a serialization name stops every writer half way.
  project->children.push_back(std::make_shared<TSerializableObject>());
  for (const char* name : {"x.tqp5", "x.tqx5", "x.tqz5"}) {
    const std::string file = folder.Write(name, "old");
    try {
      EXPECT_FALSE(TProjectWriterFactory::CreateWriter(file)->WriteToFile(project, file, UTF16)) << name;
    } catch (const Exception&) {
    }
    EXPECT_EQ(testing::TempFolder::Read(file), "old") << name;
  }
  const std::string old = folder.Write("old.tqp4", "compact");
  EXPECT_THROW(TProjectWriterFactory::CreateWriter(old), Exception);
  EXPECT_EQ(testing::TempFolder::Read(old), "compact");
}

TEST_F(ProjectFiles, BrokenFilesGiveClearErrors) {
  EXPECT_THROW(Load(folder.Write("cut.tqz5", "PK\x03\x04 not really")), Exception);
  EXPECT_THROW(Load(folder.Write("bad.tqx5", "<tessera><project>")), Exception);
  EXPECT_THROW(Load(folder.Write("old.tqp3", "<xml/>")), Exception);
}

}  // namespace
}  // namespace quillon
