// The List Iterator over typed lists: each separator, blank items kept or skipped, line breaks
// of any kind, and the 1-based item index.
#include "plugins/file/iterators/list_iterator_action.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/file/file_action_fixture.h"

namespace quillon {
namespace {

using Items = std::vector<std::string>;

struct ListCase {
  const char* name;
  Items lines;  // ListOfItems
  TKWListSeparator separator;
  const char* separatorText;
  bool skipBlank;
  Items expected;
};

class ListItems : public filetest::FileActionTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListItems, AreTheLoopValuesInOrder) {
  Define("ITEM", TVariableType::btString, "");
  auto loop = Make<TKWListIterator>();
  loop->SetKWVariable("ITEM");
  for (const std::string& line : GetParam().lines) loop->ListOfItems().Add(line);
  loop->SetListSeparator(GetParam().separator);
  loop->SetSeparatorChar(GetParam().separatorText);
  loop->SetSkipBlankLines(GetParam().skipBlank);
  Items seen;
  std::vector<int> indexes;
  Step("body", loop)->OnRun = [&] {
    seen.push_back(Value("ITEM"));
    indexes.push_back(loop->GetItemIndex());
  };
  Drive(loop);
  EXPECT_EQ(seen, GetParam().expected) << Log();
  if (!seen.empty()) EXPECT_EQ(indexes.front(), 1);
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Found " + std::to_string(GetParam().expected.size()) + " Items"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListItems,
    ::testing::Values(
        ListCase{"CommaKeepsLineBreaksInsideItems", {"a,b", "c,d"}, lsCharacter, ",", true, {"a", "b\nc", "d"}},
        ListCase{"LinesSkippingBlanks", {"", "a", "", "", "b", ""}, lsCRLF, ",", true, {"a", "b"}},
        ListCase{"LinesKeepingBlanks", {"", "a", "", "b"}, lsCRLF, ",", false, {"", "a", "", "b"}},
        ListCase{"EveryKindOfBreakSplits", {"a\rb\r\nc"}, lsCRLF, ",", true, {"a", "b", "c"}},
        ListCase{"Tabs", {"a\tb", "c"}, lsTab, ",", true, {"a", "b\nc"}},
        ListCase{"WholeSeparatorTextOnly", {"a::b:c::d"}, lsCharacter, "::", true, {"a", "b:c", "d"}},
        ListCase{"BlankRunsOfACustomSeparator", {",,a,,,b,"}, lsCharacter, ",", true, {"a", "b"}},
        ListCase{"AnItemOfBlanksIsNotEmpty", {" ", "a"}, lsCRLF, ",", true, {" ", "a"}},
        ListCase{"EmptyList", {}, lsCRLF, ",", false, {}}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return info.param.name; });

class KWListIteratorTest : public filetest::FileActionTest {};

TEST_F(KWListIteratorTest, AnEmptyCustomSeparatorFailsTheLoop) {
  Define("ITEM", TVariableType::btString, "");
  auto loop = Make<TKWListIterator>();
  loop->SetKWVariable("ITEM");
  loop->ListOfItems().Add("a");
  loop->SetListSeparator(lsCharacter);
  loop->SetSeparatorChar("");
  Step("body", loop);
  EXPECT_EQ(Drive(loop).front(), "List Iterator [Iterator variable: ITEM]!");
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "Error while searching for items : Failed to expand list of items."))
      << Log();
}

}  // namespace
}  // namespace quillon
