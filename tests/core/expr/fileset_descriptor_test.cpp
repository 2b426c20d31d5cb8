#include "core/expr/fileset_descriptor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/exception.h"
#include "descriptor_test_support.h"
#include "fake_fileset.h"

namespace quillon {
namespace {

using testing::FakeFileSet;
using testing_support::Call;
using testing_support::Follow;

class FileSetDescriptorTest : public ::testing::Test {
 protected:
  // What a chain ends on: its text, "<missing>" when a member does not exist, or the error.
  std::string Text(const std::vector<Call>& chain) {
    try {
      IDescriptorPtr end = Follow(descriptor_, chain);
      return end ? end->ToString() : "<missing>";
    } catch (const Exception& e) {
      return "error: " + e.Message();
    }
  }

  std::shared_ptr<FakeFileSet> fileSet_ = std::make_shared<FakeFileSet>("Sources", std::vector<std::string>{"a", "b", "c"});
  IDescriptorPtr descriptor_ = std::make_shared<TFileSetDescriptor>(fileSet_);
};

TEST_F(FileSetDescriptorTest, ValueCountAndEmptiness) {
  EXPECT_EQ(descriptor_->GetObjectTypeName(), "fileset");
  EXPECT_EQ(descriptor_->GetMemberNames(), (std::vector<std::string>{"Count", "IsEmpty", "AllFiles", "File"}));
  EXPECT_EQ(descriptor_->ToString(), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(Text({{"COUNT"}}), "3");
  EXPECT_EQ(Text({{"isempty"}}), "False");
  EXPECT_EQ(Supports<IFileSetDescriptor>(descriptor_)->GetFileSet(), fileSet_);

  // A refresh after the descriptor was made shows through it.
  fileSet_->SetFiles({});
  EXPECT_EQ(descriptor_->ToString(), "");
  EXPECT_EQ(Text({{"Count"}}), "0");
  EXPECT_EQ(Text({{"IsEmpty"}}), "True");
}

TEST_F(FileSetDescriptorTest, AllFilesFunction) {
  struct Case {
    std::vector<std::string> args;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{}, "\"a\",\"b\",\"c\""},  // the file set's own quoting and separator
      {{"single", "comma"}, "'a','b','c'"},
      {{"single", "pipe"}, "'a''b''c'"},  // an unknown separator means none
      {{"none"}, "a,b,c"},
      {{"none", "semicolon"}, "a;b;c"},
      {{"double", "crlf"}, "\"a\"\r\n\"b\"\r\n\"c\""},
      {{"Double"},
       "error: Invalid FileSet quote type. AllFiles accepts 'double, single, or none', the requested quote type "
       "[Double] is invalid."},
      {{"double", "comma", "x"},
       "error: No known definition of AllFiles takes [3] argument(s). AllFiles function is defined as "
       "AllFiles(quoteChr : TFileSetQuoteType = None; sepType: TFileSetSepType = None)."},
  };
  for (const Case& c : cases) EXPECT_EQ(Text({{"allfiles", c.args, true}}), c.text) << c.args.size();
}

TEST_F(FileSetDescriptorTest, FileFunction) {
  const std::string indexError = "error: Invalid FileSet index. The fileset contains [3] items, the requested index ";
  struct Case {
    std::vector<std::string> args;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{"0"}, "a"},  // without a quote argument no quotes, whatever the file set's
      {{"2", "double"}, "\"c\""},
      {{"1", "single"}, "'b'"},
      {{"1", "none"}, "b"},
      {{"-2"}, ""},
      {{"3"}, indexError + "[3] is invalid."},
      {{"-1"}, indexError + "[-1] is invalid."},
      {{"x"}, indexError + "[x] is invalid."},
      {{"0", "Single"},
       "error: Invalid FileSet quote type. Files accepts 'double, single, or none', the requested quote type "
       "[Single] is invalid."},
      {{},
       "error: No known definition of File takes [0] argument(s). File function is defined as "
       "File(fileIndex : integer; quoteChr : TFileSetQuoteType = None)."},
      {{"0", "none", "x"},
       "error: No known definition of File takes [3] argument(s). File function is defined as "
       "File(fileIndex : integer; quoteChr : TFileSetQuoteType = None)."},
  };
  for (const Case& c : cases) EXPECT_EQ(Text({{"FILE", c.args, true}}), c.text) << (c.args.empty() ? "" : c.args[0]);
}

TEST_F(FileSetDescriptorTest, FunctionResultsAreText) {
  IDescriptorPtr all;
  ASSERT_TRUE(descriptor_->TryGetMember("AllFiles", all));
  EXPECT_EQ(all->GetObjectTypeName(), "string");
  EXPECT_EQ(Text({{"File", {"1", "single"}, true}, {"ToUpper", {}, true}}), "'B'");
}

TEST_F(FileSetDescriptorTest, OptionsWrittenIntoTheName) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"AllFiles", "\"a\",\"b\",\"c\""},
      {"AllFiles:quote=single:sep=comma", "'a','b','c'"},
      {"AllFiles:sep=comma", "a,b,c"},  // a colon resets quoting and separator
      {"AllFiles:", "abc"},
      {"ALLFILES:quote=double", "\"a\"\"b\"\"c\""},
      {"MyAllFilesList:sep=space", "a b c"},  // any name that contains allfiles
      {"AllFiles:quote=Single:sep=tab", "a\tb\tc"},  // option values are lower case
      {"AllFiles:QUOTE=single", "abc"},              // and so are keys
      {"AllFiles:quote=single:sep=", "'a''b''c'"},   // an empty last value is skipped
      {"AllFiles:quote=:sep=lf", "a\nb\nc"},         // an empty value before counts as invalid
      {"AllFiles:colour=red:quote=single:sep", "'a''b''c'"},
      {"File1", "\"b\""},                            // the file set's quoting without a colon
      {"File1:quote=single", "'b'"},
      {"file0:", "a"},
      {"Files2", "<missing>"},  // the index starts after four characters
      {"File9", "<missing>"},
      {"File-1", "<missing>"},
      {"File-2", "<missing>"},
      {"Filex", "<missing>"},
      {"Profile", "<missing>"},
      {"Name", "<missing>"},
  };
  for (const auto& [name, text] : cases) EXPECT_EQ(Text({{name}}), text) << name;
}

}  // namespace
}  // namespace quillon
