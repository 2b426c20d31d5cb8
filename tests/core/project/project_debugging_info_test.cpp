#include "core/project/project_debugging_info.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/actions/breakpoint.h"
#include "core/base/exception.h"
#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

class ProjectDebuggingInfoTest : public ::testing::Test {
 protected:
  std::string Project() const { return folder_ / "x.tqp5"; }
  static void AddBreakPoint(IActionBreakPointList& list, const std::string& id, bool enabled,
                            const std::string& condition, uint32_t passCount) {
    auto breakPoint = list.AddNewBreakPoint();
    breakPoint->SetActionID(id);
    breakPoint->SetEnabled(enabled);
    breakPoint->SetCondition(condition);
    breakPoint->SetConditionLang("VBScript");
    breakPoint->SetPassCount(passCount);
  }
  std::string WriteSideFile(const std::string& breakpoints) const {
    return folder_.Write("x.tqpbrk", "<project><breakpoints>" + breakpoints + "</breakpoints></project>");
  }

  testing::TempFolder folder_;
};

TEST_F(ProjectDebuggingInfoTest, BreakpointsRoundTripThroughTheSideFileBesideTheProject) {
  TProjectDebuggingInfo info(Project());
  EXPECT_EQ(info.FileName(), folder_ / "x.tqpbrk");
  auto list = CreateActionBreakPointList();
  AddBreakPoint(*list, "{A}", true, "a < b\r\nand \"c\" & d", 3);
  AddBreakPoint(*list, "{B}", false, "", 0);
  info.SetBreakpoints(*list);
  EXPECT_TRUE(info.GetModified());
  info.Save();
  EXPECT_FALSE(info.GetModified());

  const std::string text = testing::TempFolder::Read(folder_ / "x.tqpbrk");
  EXPECT_EQ(text.rfind("<project>", 0), 0u) << "no XML declaration";
  EXPECT_NE(text.find("\r\n  <breakpoints>"), std::string::npos) << "two blanks a level, CR LF";
  EXPECT_NE(text.find("<enabled>-1</enabled>"), std::string::npos);

  TProjectDebuggingInfo loaded(Project());
  loaded.Load();
  auto read = loaded.GetBreakpoints();
  ASSERT_EQ(read->GetCount(), 2);
  EXPECT_EQ(read->GetByIndex(0)->GetActionID(), "{A}");
  EXPECT_TRUE(read->GetByIndex(0)->GetEnabled());
  EXPECT_EQ(read->GetByIndex(0)->GetCondition(), "a < b\r\nand \"c\" & d");
  EXPECT_EQ(read->GetByIndex(0)->GetConditionLang(), "VBScript");
  EXPECT_EQ(read->GetByIndex(0)->GetPassCount(), 3u);
  EXPECT_FALSE(read->GetByIndex(1)->GetEnabled());
  EXPECT_FALSE(loaded.GetModified());
}

struct EnabledCase {
  std::string text;
  bool enabled;
};

class EnabledTextTest : public ProjectDebuggingInfoTest, public ::testing::WithParamInterface<EnabledCase> {};

TEST_P(EnabledTextTest, ReadsTheFlagAsABoolean) {
  WriteSideFile("<breakpoint><actionid>{A}</actionid><enabled>" + GetParam().text +
                "</enabled><condition/><language/><passcount>1</passcount></breakpoint>");
  TProjectDebuggingInfo info(Project());
  info.Load();
  ASSERT_EQ(info.GetBreakpoints()->GetCount(), 1);
  EXPECT_EQ(info.GetBreakpoints()->GetByIndex(0)->GetEnabled(), GetParam().enabled);
}

INSTANTIATE_TEST_SUITE_P(Texts, EnabledTextTest,
                         ::testing::Values(EnabledCase{"-1", true}, EnabledCase{"true", true}, EnabledCase{"5", true},
                                           EnabledCase{"0", false}, EnabledCase{"False", false},
                                           EnabledCase{"maybe", true}));

TEST_F(ProjectDebuggingInfoTest, AnIncompleteBreakpointGetsTheDefaults) {
  WriteSideFile("<breakpoint><actionid>{A}</actionid><passcount>many</passcount></breakpoint>");
  TProjectDebuggingInfo info(Project());
  info.Load();
  ASSERT_EQ(info.GetBreakpoints()->GetCount(), 1);
  auto breakPoint = info.GetBreakpoints()->GetByIndex(0);
  EXPECT_TRUE(breakPoint->GetEnabled());
  EXPECT_EQ(breakPoint->GetCondition(), "");
  EXPECT_EQ(breakPoint->GetPassCount(), 0u);
}

TEST_F(ProjectDebuggingInfoTest, AnUnparsableFileRaisesAndKeepsTheList) {
  TProjectDebuggingInfo info(Project());
  AddBreakPoint(*info.GetBreakpoints(), "{KEEP}", true, "", 0);
  folder_.Write("x.tqpbrk", "<project><breakpoints>");
  try {
    info.Load();
    FAIL() << "a damaged file must raise";
  } catch (const Exception& e) {
    const std::string expected = "Error loading project debugging information file (" + (folder_ / "x.tqpbrk") + "): ";
    EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
    EXPECT_GT(std::string(e.what()).size(), expected.size()) << "the reason follows";
  }
  ASSERT_EQ(info.GetBreakpoints()->GetCount(), 1);
  EXPECT_EQ(info.GetBreakpoints()->GetByIndex(0)->GetActionID(), "{KEEP}");
}

TEST_F(ProjectDebuggingInfoTest, NoFileNameMeansNoSideFileAndAMissingFileLeavesTheList) {
  TProjectDebuggingInfo unnamed("");
  AddBreakPoint(*unnamed.GetBreakpoints(), "{A}", true, "", 0);
  unnamed.Save();
  unnamed.Load();
  EXPECT_EQ(unnamed.FileName(), "");
  EXPECT_EQ(unnamed.GetBreakpoints()->GetCount(), 1);
  EXPECT_TRUE(std::filesystem::is_empty(folder_.Dir()));

  TProjectDebuggingInfo missing(Project());
  AddBreakPoint(*missing.GetBreakpoints(), "{A}", true, "", 0);
  missing.Load();
  EXPECT_EQ(missing.GetBreakpoints()->GetCount(), 1);
}

TEST_F(ProjectDebuggingInfoTest, AFailedSaveNamesTheFileAndStaysModified) {
  TProjectDebuggingInfo info(folder_ / "missing-folder/x.tqp5");
  info.SetBreakpoints(*CreateActionBreakPointList());
  try {
    info.Save();
    FAIL() << "the folder does not exist";
  } catch (const Exception& e) {
    const std::string expected = "Error saving project debugging info file : " + (folder_ / "missing-folder/x.tqpbrk") + "\r\n";
    EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
  }
  EXPECT_TRUE(info.GetModified());
}

}  // namespace
}  // namespace quillon
