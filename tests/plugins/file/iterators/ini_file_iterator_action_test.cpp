// The Ini File Iterator over a small ini file: sections in file order, the entries of one
// section with values that hold "=", a missing section, and the variables it needs.
#include "plugins/file/iterators/ini_file_iterator_action.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/file/file_action_fixture.h"

namespace quillon {
namespace {

class IniFileIteratorTest : public filetest::FileActionTest {
 protected:
  void SetUp() override {
    FileActionTest::SetUp();
    for (const char* name : {"SECTION", "NAME", "VALUE"}) Define(name, TVariableType::btString, "");
    ini_ = folder_.Write("settings.ini", "[zeta]\nk=a=b\nplain=1\n\n[alpha]\nx=y\n");
  }
  std::shared_ptr<TIniFileIterator> Loop(TIniIteratorMode mode) {
    auto loop = Make<TIniFileIterator>();
    loop->SetIniFilename(ini_);
    loop->SetIteratorMode(mode);
    return loop;
  }
  std::string ini_;
};

TEST_F(IniFileIteratorTest, SectionsComeInFileOrder) {
  auto loop = Loop(iiSections);
  loop->SetSectionsVar("SECTION");
  std::vector<std::string> seen;
  Step("body", loop)->OnRun = [&] { seen.push_back(Value("SECTION") + "#" + std::to_string(loop->GetItemIndex())); };
  Drive(loop);
  EXPECT_EQ(seen, (std::vector<std::string>{"zeta#1", "alpha#2"})) << Log();
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Found 2 Items"));
}

TEST_F(IniFileIteratorTest, AValueKeepsEverythingAfterTheFirstEquals) {
  auto loop = Loop(iiValues);
  loop->SetSectionName("zeta");
  loop->SetNameVariable("NAME");
  loop->SetValueVariable("VALUE");
  std::vector<std::string> seen;
  Step("body", loop)->OnRun = [&] { seen.push_back(Value("NAME") + "|" + Value("VALUE")); };
  Drive(loop);
  EXPECT_EQ(seen, (std::vector<std::string>{"k|a=b", "plain|1"})) << Log();
}

TEST_F(IniFileIteratorTest, AMissingSectionOrFileGivesNoPassesAndNoError) {
  auto loop = Loop(iiValues);
  loop->SetSectionName("nowhere");
  loop->SetValueVariable("VALUE");
  int runs = 0;
  Step("body", loop)->OnRun = [&] { ++runs; };
  EXPECT_EQ(Drive(loop).front(), "Ini File Iterator [ " + ini_ + " ]");
  loop->SetIniFilename(folder_ / "absent.ini");
  Drive(loop);
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Found 0 Items"));
}

TEST_F(IniFileIteratorTest, WithoutItsVariablesTheLoopFails) {
  auto loop = Loop(iiSections);
  Step("body", loop);
  EXPECT_EQ(Drive(loop).front(), "Ini File Iterator [ " + ini_ + " ]!");
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "Sections Variable not set")) << Log();
  auto values = Loop(iiValues);
  values->SetSectionName("zeta");
  Step("body", values);
  Drive(values);
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "Name and Value variables not set"));
}

}  // namespace
}  // namespace quillon
