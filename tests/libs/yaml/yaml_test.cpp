/*
 * Exercises loading and writing YAML through the TYAML entry points, from strings, streams and
 * files. Good input is loaded and its tree compared as the short text Describe gives; bad input
 * comes from a table whose rows name the expected message and often its position. The fixture
 * supplies a temporary folder for the tests that need real files. The last tests load documents
 * built to grow out of proportion and check that merging stops at a limit and that aliases share
 * their nodes.
 */
#include "libs/yaml/yaml.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/base/exception.h"
#include "libs/yaml/parser.h"
#include "yaml_describe.h"
#include "core/utils/temp_folder.h"

namespace quillon::yaml {
namespace {

namespace fs = std::filesystem;

class YAMLFacadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_.Dir();
  }

  // Returns the full path, ready for LoadFromFile. Writing a name again replaces the file, and
  // binary mode keeps byte order marks and UTF-16 bytes as given.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  quillon::testing::TempFolder temp_;
  fs::path dir_;
};

TEST_F(YAMLFacadeTest, EncodingsGiveTheSameTreeAndPositions) {
  const std::string utf8 = "k\xC3\xA9y: [1, \"\xF0\x9F\x98\x80\"]\nbad: \"open\n";
  // Both strings begin with their byte order mark, FF FE for little-endian and FE FF for
  // big-endian.
  std::string le = "\xFF\xFE", be = "\xFE\xFF";
  // UTF-16 of the same text, written by hand from its code points.
  const std::u16string units = u"k\u00E9y: [1, \"\U0001F600\"]\nbad: \"open\n";
  // Goes by 16-bit units: é (00E9) gives E9 00 in le and 00 E9 in be, and the emoji's two
  // surrogate units are split in the same way.
  for (char16_t u : units) {
    le += static_cast<char>(u & 0xFF);
    le += static_cast<char>(u >> 8);
    be += static_cast<char>(u >> 8);
    be += static_cast<char>(u & 0xFF);
  }
  const std::string good = utf8.substr(0, utf8.find("bad"));
  const std::string expected = "{k\xC3\xA9y: [i:1, \"\xF0\x9F\x98\x80\"]}";
  for (const std::string& bytes : {utf8, "\xEF\xBB\xBF" + utf8, le, be}) {
    std::istringstream stream(bytes);
    try {
      TYAML::LoadFromStream(stream);
      FAIL();
    } catch (const EYAMLParseException& e) {
      EXPECT_EQ(e.Line(), 2);  // the unterminated string, counted after the mark
    }
  }
  // The mark takes two bytes and a unit two more. "bad" starts at unit 15, counting the emoji as
  // two, so the cut falls after 32 bytes.
  const std::string goodLe = le.substr(0, 2 + 2 * units.find(u"bad"));
  const std::string goodBe = be.substr(0, 2 + 2 * units.find(u"bad"));
  for (const std::string& bytes : {good, "\xEF\xBB\xBF" + good, goodLe, goodBe}) {
    std::istringstream stream(bytes);
    EXPECT_EQ(Describe(TYAML::LoadFromStream(stream)->GetRoot()), expected);
    EXPECT_EQ(Describe(TYAML::LoadFromFile(Write("enc.yaml", bytes))->GetRoot()), expected);
  }
  EXPECT_EQ(Describe(TYAML::LoadFromString("\xEF\xBB\xBF" + good)->GetRoot()), expected);
  try {
    TYAML::LoadFromString("\xEF\xBB\xBF\"x");
    FAIL();
  } catch (const EYAMLParseException& e) {
    // The mark takes no column: the quotation mark is column 1, x is column 2, and the error
    // points just past the end.
    EXPECT_STREQ(e.what(), "Unterminated quoted string at line 1, column 3");
  }
}

TEST_F(YAMLFacadeTest, JsonFilesSwitchOnJsonMode) {
  const std::string path = Write("data.JSON", "{\"a\": 1}");
  EXPECT_EQ(Describe(TYAML::LoadFromFile(path)->GetRoot()), "{a: i:1}");
  // An unquoted key is fine in YAML but not in JSON, so the exception shows that the file name
  // switched the mode.
  EXPECT_THROW(TYAML::LoadFromFile(Write("bad.json", "{a: 1}")), EYAMLParseException);
  // The shared defaults stay as they are, so YAML still loads without options afterwards.
  EXPECT_FALSE(TYAML::DefaultParserOptions()->GetJSONMode());
  // Read in JSON mode, the bare yes would be refused.
  EXPECT_EQ(Describe(TYAML::LoadFromString("a: yes")->GetRoot()), "{a: b:yes}");
  // Options the caller passes are switched and stay switched.
  auto options = TYAML::CreateParserOptions();
  TYAML::LoadFromFile(path, options);
  EXPECT_TRUE(options->GetJSONMode());
  EXPECT_EQ(TYAML::LoadAllFromFile(path).size(), 1u);
}

TEST_F(YAMLFacadeTest, FilesAndStreams) {
  const std::string path = Write("multi.yaml", "a: 1\n---\nb: 2\n");
  EXPECT_EQ(TYAML::LoadAllFromFile(path).size(), 2u);
  // The same file holds two documents, and the single-document call returns the first.
  EXPECT_EQ(Describe(TYAML::LoadFromFile(path)->GetRoot()), "{a: i:1}");
  std::istringstream stream("skip\nx: 1\n---\ny: 2\n");
  std::string first;
  std::getline(stream, first);  // loading starts at the stream's position
  EXPECT_EQ(TYAML::LoadAllFromStream(stream).size(), 2u);
  try {
    TYAML::LoadFromFile((dir_ / "missing.yaml").string());
    FAIL();
  } catch (const EStreamError& e) {
    EXPECT_NE(std::string(e.what()).find("missing.yaml"), std::string::npos);
  }
}

TEST(YAMLFacade, CreatesEmptyDocumentsAndOptions) {
  EXPECT_TRUE(TYAML::CreateMapping()->GetIsMapping());
  EXPECT_TRUE(TYAML::CreateSequence()->GetIsSequence());
  EXPECT_TRUE(TYAML::CreateSet()->GetIsSet());
  EXPECT_EQ(TYAML::CreateMapping()->GetRoot()->GetParent(), nullptr);
  EXPECT_EQ(TYAML::CreateMapping()->GetVersion()->ToString(), "1.2");
  EXPECT_NE(TYAML::CreateParserOptions(), TYAML::DefaultParserOptions());
  EXPECT_EQ(TYAML::DefaultWriterOptions(), TYAML::DefaultWriterOptions());
  EXPECT_EQ(TYAML::CreateWriterOptions()->GetIndentSize(), 2);
  // Empty text counts as one null document, not as none, and the next line checks the same for the
  // list form.
  EXPECT_TRUE(TYAML::LoadFromString("")->GetIsNull());
  ASSERT_EQ(TYAML::LoadAllFromString("").size(), 1u);
}

// Bad input ends in a clear parse error with a position, never in a crash or a hang.
struct BadInput {
  // Also becomes the test's name, so it may hold just letters and digits and must be unique in the
  // table.
  const char* name;
  std::string text;
  const char* message;  // the start of the message
  bool json = false;
  // The text is repeated this often in the test, not at registration: every test process
  // registers the table, and megabytes of copies there slowed each one down.
  int repeat = 1;
};

std::string Repeat(const std::string& piece, int count) {
  std::string out;
  out.reserve(piece.size() * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

class YAMLBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(YAMLBadInput, RaisesAClearError) {
  auto options = TYAML::CreateParserOptions();
  options->SetJSONMode(GetParam().json);
  try {
    // Loads all documents, so an error behind a --- line is reached as well.
    TYAML::LoadAllFromString(Repeat(GetParam().text, GetParam().repeat), options);
    FAIL() << GetParam().name;
  } catch (const EYAMLParseException& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
    EXPECT_GE(e.Line(), 1);
    EXPECT_GE(e.Column(), 1);
    // The position is told once, at the end.
    const std::string position = " at line " + std::to_string(e.Line()) + ", column " + std::to_string(e.Column());
    EXPECT_EQ(message.find(" at line "), message.size() - position.size()) << message;
  }
}

std::string DeepBlock() {
  std::string out;
  for (int i = 0; i < 200; ++i) out += std::string(static_cast<std::size_t>(i), ' ') + "k:\n";
  return out;
}

// The repeated rows go far past the nesting limit, so the parser has to stop by itself: of 100000
// brackets the 513th is refused. Positions at the end of the input point one past the last
// character, as with the 7 characters of TruncatedString and column 8.
INSTANTIATE_TEST_SUITE_P(
    Table, YAMLBadInput,
    ::testing::Values(
        BadInput{"TruncatedFlow", "a: [1, {b: 2", "Expected \",\" or \"}\" in flow mapping"},
        BadInput{"TruncatedJson", "{\"a\": [1, 2", "Unexpected end of file in flow sequence", true},
        BadInput{"TruncatedString", "a: \"abc", "Unterminated quoted string at line 1, column 8"},
        BadInput{"InvalidUtf8", "a: b\nc: \xC3\x28", "Invalid UTF-8 byte sequence at line 2, column 4"},
        BadInput{"Tab", "a:\n\tb: 1", "Tabs are not allowed for indentation in YAML at line 2, column 1"},
        BadInput{"DeepBrackets", "[", "Maximum nesting depth exceeded at line 1, column 513", false, 100000},
        BadInput{"DeepBraces", "{a: ", "Maximum nesting depth exceeded", false, 100000},
        BadInput{"DeepJson", "[", "Maximum nesting depth exceeded", true, 100000},
        BadInput{"DeepDashes", "- ", "Maximum nesting depth exceeded", false, 100000},
        BadInput{"DeepTags", "!!str &a ", "Maximum nesting depth exceeded", false, 100000},
        BadInput{"DeepIndentation", DeepBlock(), "Maximum nesting depth exceeded at line 101, column 101"},
        BadInput{"SecondDocument", "a: 1\n---\n[1, 2", "Error in document 2: Unexpected end of file"},
        // Taken up to the line's end, the tag was written back in a form that did not read.
        BadInput{"VerbatimTagOverALineBreak", "a: !<x\n y>", "Unterminated verbatim tag at line 1, column 7"},
        BadInput{"VerbatimTagAtTheEnd", "- !<tag:x", "Unterminated verbatim tag"}),
    [](const auto& info) { return info.param.name; });

TEST(YAMLFacade, VerbatimTagsReadBackAsWritten) {
  for (const char* text : {"a: !<tag:x.org,2000:t> y", "- !<!local> 1", "- !<x> [1, 2]"}) {
    auto document = TYAML::LoadFromString(text);
    const std::string written = TYAML::WriteToString(document);
    auto back = TYAML::LoadFromString(written);
    // Compares the second writing with the first, not with the input, so the writer may choose its
    // own layout as long as it reads back to the same text.
    EXPECT_EQ(TYAML::WriteToString(back), written) << text;
  }
}

TEST(YAMLFacade, MergeExpansionHasABudget) {
  // Every merge copies all keys of an ever larger mapping: linear text, quadratic copies.
  std::string text = "m0: &m0 {k0: 0}\n";
  // Mapping i merges the i keys of the one before and adds its own, so the copies would add up to
  // 1 + 2 + ... + 1999 = 1999000, well over the limit of 1000000.
  for (int i = 1; i < 2000; ++i) {
    text += "m" + std::to_string(i) + ": &m" + std::to_string(i) + "\n  <<: *m" + std::to_string(i - 1) + "\n  k" +
            std::to_string(i) + ": " + std::to_string(i) + "\n";
  }
  try {
    TYAML::LoadFromString(text);
    FAIL();
  } catch (const EYAMLParseException& e) {
    EXPECT_NE(std::string(e.what()).find("Merge keys and !!set tags expand the document beyond 1000000 nodes"),
              std::string::npos)
        << e.what();
  }
}

TEST(YAMLFacade, AliasesKeepReferencesSoLoadingStaysLinear) {
  // The classic exponential document: loading shares nodes instead of copying them.
  std::string text = "a0: &a0 [x, x, x, x, x, x, x, x, x, x]\n";
  // Each level refers ten times to the one before. Copied out in full, a29 would hold 10 to the
  // power 30 leaves.
  for (int i = 1; i < 30; ++i) {
    text += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [";
    for (int k = 0; k < 10; ++k) text += std::string(k ? ", " : "") + "*a" + std::to_string(i - 1);
    text += "]\n";
  }
  auto root = TYAML::LoadFromString(text)->AsMapping();
  auto top = root->GetArray("a29");
  ASSERT_EQ(top->GetCount(), 10);
  // Compares pointers: the aliases lead to the very node stored under a28. Walking this tree with
  // Describe would visit the shared nodes again through each reference and not finish.
  EXPECT_EQ(top->GetItem(0), top->GetItem(9));
  EXPECT_EQ(top->GetItem(0), root->GetValue("a28"));
}

}  // namespace
}  // namespace quillon::yaml
