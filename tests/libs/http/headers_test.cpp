/*
 * Checks the header list and the parser for content dispositions. The list matches names without
 * regard to case; Set keeps one entry for a name, while Add allows repeats.
 */
#include "libs/http/headers.h"

#include <gtest/gtest.h>

namespace quillon::http {
namespace {

TEST(NameValueListTest, SetReplacesAppendsAndRemoves) {
  TNameValueList list;
  list.Set("Accept", "a");
  list.Set("X-One", "1");
  list.Set("accept", "b");  // names match without regard to case
  EXPECT_EQ(list.Count(), 2);
  // Replacing a value keeps the entry's position and the spelling it was first added with.
  EXPECT_EQ(list[0].Name, "Accept");
  EXPECT_EQ(list.Get("ACCEPT"), "b");
  // Setting an empty value removes the entry; for a name that is not in the list it adds nothing.
  list.Set("ACCEPT", "");
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Get("Accept"), "");
  list.Set("Missing", "");
  EXPECT_EQ(list.Count(), 1);
}

TEST(NameValueListTest, AddKeepsRepeatsAndGetFindsTheFirst) {
  TNameValueList list;
  list.Add("Set-Cookie", "a=1");
  list.Add("set-cookie", "b=2");
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get("Set-Cookie"), "a=1");
}

TEST(ContentDispositionTest, ParseTable) {
  struct Case {
    const char* header;
    const char* type;
    const char* fileName;
  };
  // Blanks around the parts are dropped and parameter names ignore case. The first filename counts
  // even when it is empty, so "second" is not used.
  const Case cases[] = {
      {"attachment; filename=\"report.pdf\"", "attachment", "report.pdf"},
      {"  inline ;FileName = plain.txt ; size=3", "inline", "plain.txt"},
      {"attachment; name=\"x\"", "attachment", ""},
      {"attachment; filename=\"\"; filename=\"second\"", "attachment", ""},
      {"attachment", "attachment", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const TContentDisposition disposition(c.header);
    EXPECT_EQ(disposition.GetDispositionType(), c.type) << c.header;
    EXPECT_EQ(disposition.GetFileName(), c.fileName) << c.header;
  }
}

}  // namespace
}  // namespace quillon::http
