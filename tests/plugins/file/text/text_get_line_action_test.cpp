// Get Text At Index: items by position and separator, the exact separators against the
// line-break one, and the items that are not there.
#include "plugins/file/text/text_get_line_action.h"

#include <gtest/gtest.h>

#include <string>

#include "plugins/file/text/text_action_fixture.h"

namespace quillon {
namespace {

class TextGetLineTest : public TextActionTest {
 protected:
  std::shared_ptr<TKWTextGetLineAction> Getter(const std::string& text, const std::string& line, int index,
                                               const std::string& separator, const std::string& custom = ",") {
    Define("OUT");
    auto action = Make<TKWTextGetLineAction>();
    Set(*action, "SourceText", text);
    Set(*action, "LineToGet", line);
    Set(*action, "LineIndex", std::to_string(index));
    Set(*action, "LineSepType", separator);
    Set(*action, "CustomLineSepChar", custom);
    Set(*action, "OutVariable", "OUT");
    return action;
  }
};

struct ItemCase {
  const char* text;
  const char* line;
  int index;
  const char* separator;
  const char* item;
  const char* position;
};

class TextGetLineItemTest : public TextGetLineTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(TextGetLineItemTest, StoresTheItemAndSaysWhereItWas) {
  const ItemCase& c = GetParam();
  ASSERT_TRUE(Run(*Getter(c.text, c.line, c.index, c.separator))) << Log();
  EXPECT_EQ(Value("OUT").ToString(), c.item);
  EXPECT_EQ(Messages().back(), std::string("Success: Text at [") + c.position + "] position is [" + c.item + "]");
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextGetLineItemTest,
    ::testing::Values(ItemCase{"a,b,c", "tlFirst", 0, "tlsCustom", "a", "First"},
                      ItemCase{"a,b,c", "tlIndex", 1, "tlsCustom", "b", "Index 1"},
                      ItemCase{"a,b,c", "tlLast", 0, "tlsCustom", "c", "Last"},
                      ItemCase{"one\r\ntwo\r\nthree\r\n", "tlLast", 0, "tlsCRLF", "three", "Last"},
                      ItemCase{"one\ntwo\nthree\n", "tlIndex", 1, "tlsCRLF", "two", "Index 1"},
                      ItemCase{"one\r\ntwo", "tlFirst", 0, "tlsLF", "one\r", "First"},
                      ItemCase{"one\r\ntwo", "tlLast", 0, "tlsCR", "\ntwo", "Last"},
                      ItemCase{"a\tb", "tlLast", 0, "tlsTab", "b", "Last"}));

struct MissingCase {
  const char* text;
  const char* line;
  int index;
  const char* message;
};

class TextGetLineMissingTest : public TextGetLineTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(TextGetLineMissingTest, FailsNamingTheIndex) {
  const MissingCase& c = GetParam();
  EXPECT_FALSE(Run(*Getter(c.text, c.line, c.index, "tlsCustom")));
  EXPECT_EQ(Messages().back(), std::string("Error: ") + c.message);
}

INSTANTIATE_TEST_SUITE_P(Table, TextGetLineMissingTest,
                         ::testing::Values(MissingCase{"a,,c", "tlIndex", 1, "Not text was found at index [1]"},
                                           MissingCase{"a,b,c", "tlIndex", 3, "Not text was found at index [3]"},
                                           MissingCase{",a", "tlFirst", 0, "Not text was found at index [0]"},
                                           MissingCase{"", "tlLast", 0,
                                                       "Unable to read line [Last]. No text was provided."}));

TEST_F(TextGetLineTest, ExpandsTheTextOfAFile) {
  Define("V", "middle");
  auto action = Getter("", "tlIndex", 1, "tlsCRLF");
  const std::string file = folder_.Write("in.txt", "first\r\n%V%\r\nlast");
  Set(*action, "UseFile", "True");
  Set(*action, "FileName", file);
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Value("OUT").ToString(), "middle");
  EXPECT_EQ(Messages().front(), "Information: Loaded text from [" + file + "].");
}

TEST_F(TextGetLineTest, DescribesPositionSourceAndVariable) {
  EXPECT_EQ(Getter("x", "tlIndex", 2, "tlsCRLF")->GetFormattedDescription(),
            "Get [Index 2] from [text list], output to [%OUT%]");
}

}  // namespace
}  // namespace quillon
