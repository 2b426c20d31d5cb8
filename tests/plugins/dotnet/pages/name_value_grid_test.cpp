// The name/value grid of the .NET pages: rows from and to name=value lines, and the rules of
// its Add and Delete buttons.
#include "plugins/dotnet/pages/name_value_grid.h"

#include <gtest/gtest.h>

#include "core/base/string_list.h"

namespace quillon::testing {
namespace {

TStringList LinesOf(const std::string& text) {
  TStringList lines;
  lines.SetText(text);
  return lines;
}

TEST(NameValueGridTest, NoLinesShowOneEmptyRowAndBlankNamesAreDropped) {
  TNameValueGrid grid;
  grid.Load(LinesOf(""));
  ASSERT_EQ(grid.RowCount(), 1);
  EXPECT_FALSE(grid.CanAdd());
  EXPECT_FALSE(grid.CanDelete());
  grid.Load(LinesOf("a=1=2\nflag\n  =x\n"));
  EXPECT_EQ(grid.Rows()[0].Value, "1=2");
  EXPECT_EQ(grid.Rows()[1].Name, "flag");
  TStringList saved;
  grid.Save(saved);
  EXPECT_EQ(saved.Text(), "a=1=2\nflag=\n");
}

TEST(NameValueGridTest, AddNeedsANameInTheLastRow) {
  TNameValueGrid grid;
  grid.Load(LinesOf("a=1"));
  EXPECT_TRUE(grid.CanAdd());
  grid.Add();
  EXPECT_EQ(grid.Current(), 1);
  EXPECT_EQ(grid.FocusedCell(), TNameValueGrid::TCell::Name);
  EXPECT_FALSE(grid.CanAdd());
  grid.Row(1).Name = "b";
  EXPECT_TRUE(grid.CanAdd());
}

TEST(NameValueGridTest, DeleteRemovesOrEmptiesTheOnlyRow) {
  TNameValueGrid grid;
  grid.Load(LinesOf("a=1\nb=2\nc=3"));
  grid.SetCurrent(2);
  ASSERT_TRUE(grid.CanDelete());
  grid.Delete();
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Current(), 1);
  // The first row still has a name: the value cell takes the focus.
  EXPECT_EQ(grid.FocusedCell(), TNameValueGrid::TCell::Value);
  grid.SetCurrent(0);
  grid.Delete();
  grid.Delete();
  ASSERT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.Rows()[0].Name, "");
  EXPECT_EQ(grid.Rows()[0].Value, "");
  EXPECT_FALSE(grid.CanDelete());
  EXPECT_EQ(grid.FocusedCell(), TNameValueGrid::TCell::Name);
}

TEST(NameValueGridTest, AppendingANameFillsAnEmptyOnlyRow) {
  TNameValueGrid grid;
  grid.AppendName("P");
  EXPECT_EQ(grid.RowCount(), 1);
  grid.AppendName("Q");
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.IndexOfName("Q"), 1);
  EXPECT_EQ(grid.IndexOfName("q"), -1);
}

}  // namespace
}  // namespace quillon::testing
