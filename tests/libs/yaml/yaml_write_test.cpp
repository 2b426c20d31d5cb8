// The facade's write operations: documents, lists of documents and nodes, as YAML and JSON,
// to strings, streams and files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "libs/yaml/yaml.h"

namespace quillon::yaml {
namespace {

class YamlWrite : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("yaml_write_" + std::to_string(::getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Path(const char* name) const { return (folder_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }

  std::filesystem::path folder_;
};

TYAML::TDocuments TwoDocuments() {
  return {TYAML::LoadFromString("a: 1"), TYAML::LoadFromString("- x")};
}

TEST_F(YamlWrite, SeveralDocumentsGetMarkersAndOneLineBreakBetween) {
  auto documents = TwoDocuments();
  EXPECT_EQ(TYAML::WriteToString(documents), "---\r\na: 1\r\n...\r\n\r\n---\r\n- x\r\n...\r\n");
  EXPECT_TRUE(documents[0]->GetOptions()->GetEmitDocumentMarkers());
  EXPECT_EQ(TYAML::WriteToString(TYAML::TDocuments{}), "");
  EXPECT_EQ(TYAML::WriteToString(TYAML::TDocuments{TYAML::LoadFromString("a: 1")}), "a: 1\r\n");
  const auto back = TYAML::LoadAllFromString(TYAML::WriteToString(documents));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1]->AsSequence()->GetString(0), "x");
}

TEST_F(YamlWrite, OnlyTheFirstDocumentOnAStreamCarriesAByteOrderMark) {
  auto documents = TwoDocuments();
  documents[0]->GetOptions()->SetWriteBOM(true);
  std::ostringstream stream;
  TYAML::WriteToStream(documents, stream);
  EXPECT_EQ(stream.str(), "\xEF\xBB\xBF---\r\na: 1\r\n...\r\n---\r\n- x\r\n...\r\n");
  // The caller's setting stays as it was.
  EXPECT_TRUE(documents[0]->GetOptions()->GetWriteBOM());
  TYAML::WriteToFile(documents, Path("all.yaml"));
  EXPECT_EQ(Read(Path("all.yaml")), stream.str());
}

TEST_F(YamlWrite, JsonArraysOfDocuments) {
  auto documents = TwoDocuments();
  documents[0]->GetOptions()->SetPrettyPrint(false);
  EXPECT_EQ(TYAML::WriteToJSONString(documents), "[{\"a\":1},[\"x\"]]");
  EXPECT_EQ(TYAML::WriteToJSONString(TYAML::TDocuments{}), "");
  documents[0]->GetOptions()->SetWriteBOM(true);
  documents[0]->GetOptions()->SetEncoding(TYAMLTextEncoding::UTF16BE);
  std::ostringstream stream;
  TYAML::WriteToJSONStream(documents, stream);
  EXPECT_EQ(stream.str().substr(0, 4), std::string("\0[\0{", 4));
  TYAML::WriteToJSONFile(documents, Path("all.json"));
  EXPECT_EQ(Read(Path("all.json")), stream.str());
}

TEST_F(YamlWrite, EmptyListsOfDocumentsCreateNoFile) {
  TYAML::WriteToFile(TYAML::TDocuments{}, Path("none.yaml"));
  TYAML::WriteToJSONFile(TYAML::TDocuments{}, Path("none.json"));
  EXPECT_FALSE(std::filesystem::exists(Path("none.yaml")));
  EXPECT_FALSE(std::filesystem::exists(Path("none.json")));
}

TEST_F(YamlWrite, NodesUseTheGivenOptionsOrTheSharedDefaults) {
  auto root = TYAML::LoadFromString("a: [1, 2]")->GetRoot();
  auto node = root->GetValue("a");
  EXPECT_EQ(TYAML::WriteToString(node), "- 1\r\n- 2\r\n");
  auto flow = TYAML::CreateWriterOptions();
  flow->SetFormat(TYAMLOutputFormat::yofFlow);
  EXPECT_EQ(TYAML::WriteToString(node, flow), "[1, 2]\r\n");
  EXPECT_EQ(TYAML::WriteToJSONString(node), "[\r\n  1,\r\n  2\r\n]");
  std::ostringstream stream;
  TYAML::WriteToStream(node, stream, flow);
  EXPECT_EQ(stream.str(), "[1, 2]\r\n");
  std::ostringstream json;
  TYAML::WriteToJSONStream(node, json, flow);
  EXPECT_EQ(json.str(), "[\r\n  1,\r\n  2\r\n]");
  TYAML::WriteToFile(node, Path("node.yaml"), flow);
  EXPECT_EQ(Read(Path("node.yaml")), "[1, 2]\r\n");
  TYAML::WriteToJSONFile(node, Path("node.json"));
  EXPECT_EQ(Read(Path("node.json")), "[\r\n  1,\r\n  2\r\n]");
}

TEST_F(YamlWrite, DocumentsWriteThemselvesAndReadBack) {
  auto document = TYAML::CreateMapping();
  document->AsMapping()->AddOrSetValue("when", "2024-01-15");
  document->AsMapping()->AddOrSetValue("flag", "no");
  EXPECT_EQ(document->ToYAMLString(), "when: '2024-01-15'\r\nflag: 'no'\r\n");
  document->WriteToFile(Path("doc.yaml"));
  auto back = TYAML::LoadFromFile(Path("doc.yaml"));
  EXPECT_EQ(back->AsMapping()->GetObjectString("flag"), "no");
  TYAML::WriteToJSONFile(document, Path("doc.json"));
  EXPECT_EQ(TYAML::LoadFromFile(Path("doc.json"))->AsMapping()->GetObjectString("when"), "2024-01-15");
  EXPECT_FALSE(TYAML::DefaultParserOptions()->GetJSONMode());
}

TEST_F(YamlWrite, QuotedMergeKeysAndNullsBeforeMarkersReadBack) {
  auto document = TYAML::LoadFromString("'<<': {a: 1}\nlast:\n...\n");
  EXPECT_EQ(document->AsMapping()->GetCount(), 2);
  EXPECT_TRUE(document->AsMapping()->GetValue("last")->IsNull());
  EXPECT_TRUE(TYAML::LoadFromString("<<: {a: 1}")->AsMapping()->ContainsKey("a"));
}

}  // namespace
}  // namespace quillon::yaml
