#include "core/utils/kw_string_builder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/base/exception.h"
#include "core/utils/encodings.h"
#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

TEST(KWStringBuilderTest, BufferDoublesAndShrinksToTheContent) {
  const auto builder = CreateStringBuilder();
  EXPECT_EQ(builder->GetBufferSize(), 1024);
  EXPECT_TRUE(builder->IsEmptyString());
  builder->AddString(std::string(1500, 'x'));
  EXPECT_EQ(builder->GetBufferSize(), 2048);
  EXPECT_EQ(builder->GetContentLength(), 1500);
  EXPECT_EQ(builder->AsString(), std::string(1500, 'x'));
  EXPECT_EQ(builder->GetBufferSize(), 1500);
  // Growth takes the needed size when doubling is not enough.
  builder->AddString(std::string(5000, 'y'));
  EXPECT_EQ(builder->GetBufferSize(), 6500);
  builder->AddChar(u'z');
  EXPECT_EQ(builder->GetBufferSize(), 13000);
  builder->Reset();
  EXPECT_EQ(builder->GetBufferSize(), 1024);
  EXPECT_TRUE(builder->IsEmptyString());
  EXPECT_EQ(builder->AsString(), "");
}

TEST(KWStringBuilderTest, AddsTextLinesAndCharactersCountingUtf16Units) {
  const auto builder = CreateStringBuilder();
  builder->AddLine("");
  EXPECT_EQ(builder->AsString(), "\r\n");
  builder->AddString("é€😀");
  builder->AddChar(u'!');
  builder->AddString("");
  EXPECT_EQ(builder->GetContentLength(), 2 + 4 + 1);  // the emoji is two units
  builder->AddLine("end");
  EXPECT_EQ(builder->AsString(), "\r\né€😀!end\r\n");
}

TEST(KWStringBuilderTest, LengthsAreCutToTheCapacity) {
  const auto builder = CreateStringBuilder();
  builder->AddString("abcdef");
  builder->SetContentLength(3);
  EXPECT_EQ(builder->AsString(), "abc");
  EXPECT_EQ(builder->GetBufferSize(), 3);
  builder->SetContentLength(100);
  EXPECT_EQ(builder->GetContentLength(), 3);
  builder->SetBufferSize(2);
  EXPECT_EQ(builder->AsString(), "ab");
  builder->SetContentLength(-1);
  EXPECT_TRUE(builder->IsEmptyString());
}

TEST(KWStringBuilderTest, CountsItsSharedReferences) {
  const auto builder = CreateStringBuilder();
  EXPECT_EQ(builder->GetMyRefCount(), 1);
  {
    const std::shared_ptr<IInterface> other = builder;
    EXPECT_EQ(builder->GetMyRefCount(), 2);
  }
  EXPECT_EQ(builder->GetMyRefCount(), 1);
}

class KWStringBuilderFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_.Dir();
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  quillon::testing::TempFolder temp_;
  fs::path dir_;
};

TEST_F(KWStringBuilderFileTest, SavesInUtf16WithAMarkUnlessToldOtherwise) {
  const auto builder = CreateStringBuilder();
  builder->AddString("a€");
  builder->SaveToFile((dir_ / "default.txt").string());
  EXPECT_EQ(Read("default.txt"), "\xFF\xFE" "a\0\xAC\x20"s);
  builder->SaveToFile((dir_ / "utf8.txt").string(), false, &TEncoding::Utf8());
  EXPECT_EQ(Read("utf8.txt"), "a€");
  builder->SaveToFile((dir_ / "utf8bom.txt").string(), &TEncoding::Utf8());
  EXPECT_EQ(Read("utf8bom.txt"), "\xEF\xBB\xBF" "a€");
  EXPECT_EQ(builder->GetBufferSize(), 2);
  EXPECT_THROW(builder->SaveToFile((dir_ / "no/such/folder.txt").string()), EStreamError);
}

}  // namespace
}  // namespace quillon
