/*
 * Pins down the behaviour of a string list: editing by position, sorted order, lookup, name and
 * value lines, and conversion to and from text. Most cases build a list with Make, change it and
 * compare the lines that LinesOf reads back through the iterators. ExpectListError checks that a
 * refused call raises EListError with the exact message. Tag objects stand in for the data
 * attached to lines, to show that an object moves, is shared and is released with its line. The
 * conversions are driven by tables of cases, one list per row.
 */
#include "core/base/string_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/base/exception.h"

namespace quillon {
namespace {

using Lines = std::vector<std::string>;

// Adds to an unsorted list, so the lines keep the order given and duplicates stay.
TStringList Make(const Lines& lines) {
  TStringList list;
  for (const std::string& line : lines) list.Add(line);
  return list;
}

Lines LinesOf(const TStringList& list) { return Lines(list.begin(), list.end()); }

// The id tells instances apart once the list hands them back as interface pointers.
struct Tag : IInterface {
  explicit Tag(int id) : id(id) {}
  int id;
};

void ExpectListError(const std::function<void()>& action, const std::string& message) {
  try {
    action();
    // Reached only when the action did not throw. The failure is recorded without ending the test,
    // so the calls after it are still checked.
    ADD_FAILURE() << "no EListError, expected: " << message;
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

TEST(StringListTest, EditsLinesInPlace) {
  TStringList list = Make({"a", "b", "c", "d"});
  list.Insert(0, "first");
  // The list has five lines by now, and an index equal to the count appends.
  list.Insert(5, "last");
  list.Delete(2);                              // first a c d last
  list.Exchange(0, 4);                         // last a c d first
  // The target index is where the line stands afterwards: "last" is taken out first and put back
  // at index 3.
  list.Move(0, 3);                             // a c d last first
  list.Move(4, 1);                             // a first c d last
  list.SetString(2, "C");
  EXPECT_EQ(LinesOf(list), (Lines{"a", "first", "C", "d", "last"}));
  EXPECT_EQ(list[1], "first");
  EXPECT_EQ(list.Strings(4), "last");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(StringListTest, RefusesIndexesOutOfBounds) {
  TStringList list = Make({"a", "b"});
  ExpectListError([&] { list.Strings(2); }, "List index out of bounds (2)");
  ExpectListError([&] { list.Strings(-1); }, "List index out of bounds (-1)");
  ExpectListError([&] { list.SetString(5, "x"); }, "List index out of bounds (5)");
  ExpectListError([&] { list.Objects(2); }, "List index out of bounds (2)");
  ExpectListError([&] { list.SetObject(-3, nullptr); }, "List index out of bounds (-3)");
  // Two lines allow an insert at 0, 1 or 2; index 3 is the first one refused.
  ExpectListError([&] { list.Insert(3, "x"); }, "List index out of bounds (3)");
  ExpectListError([&] { list.Delete(2); }, "List index out of bounds (2)");
  // One valid index is not enough: the second is checked too, and the message names the one at
  // fault.
  ExpectListError([&] { list.Exchange(0, 7); }, "List index out of bounds (7)");
  ExpectListError([&] { list.Move(0, 2); }, "List index out of bounds (2)");
  ExpectListError([&] { list.Names(9); }, "List index out of bounds (9)");
  // None of the refused calls left a partial change behind.
  EXPECT_EQ(LinesOf(list), (Lines{"a", "b"}));
}

TEST(StringListTest, SortedListKeepsOrderAndFindsByBinarySearch) {
  TStringList list;
  // Set while the list is empty, so each Add has to find the right place itself. Case is ignored
  // by default, which puts "Bravo" between "alpha" and "charlie".
  list.SetSorted(true);
  for (const char* s : {"delta", "Bravo", "alpha", "charlie", "echo"}) list.Add(s);
  EXPECT_EQ(LinesOf(list), (Lines{"alpha", "Bravo", "charlie", "delta", "echo"}));
  int index = -1;
  EXPECT_TRUE(list.Find("BRAVO", index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(list.Find("cat", index));
  EXPECT_EQ(index, 2);  // where it would go
  // Beyond the last line the insertion point equals the count.
  EXPECT_FALSE(list.Find("zulu", index));
  EXPECT_EQ(index, 5);
  EXPECT_EQ(list.IndexOf("ECHO"), 4);
  EXPECT_EQ(list.IndexOf("foxtrot"), -1);
  // "_" sorts after the letters, as in names.h.
  EXPECT_EQ(list.Add("_x"), 5);
}

TEST(StringListTest, SortedListAppliesTheDuplicatesPolicy) {
  auto make = [](TDuplicates policy) {
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(policy);
    list.Add("a");
    list.Add("b");
    return list;
  };
  TStringList ignore = make(TDuplicates::dupIgnore);
  EXPECT_EQ(ignore.AddObject("B", std::make_shared<Tag>(1)), 1);
  EXPECT_EQ(LinesOf(ignore), (Lines{"a", "b"}));
  EXPECT_EQ(ignore.Objects(1), nullptr);

  TStringList accept = make(TDuplicates::dupAccept);
  // An accepted duplicate goes in front of the equal lines, so "B" takes index 1 and pushes "b" to
  // 2.
  EXPECT_EQ(accept.Add("B"), 1);
  EXPECT_EQ(LinesOf(accept), (Lines{"a", "B", "b"}));
  int index = -1;
  EXPECT_TRUE(accept.Find("b", index));
  EXPECT_EQ(index, 1);  // the first of the equal lines

  TStringList error = make(TDuplicates::dupError);
  ExpectListError([&] { error.Add("B"); }, "String list does not allow duplicates");
  // The refused line was not added before the error was raised.
  EXPECT_EQ(error.Count(), 2);

  // Unsorted lists accept every line whatever the policy.
  TStringList unsorted;
  unsorted.SetDuplicates(TDuplicates::dupError);
  unsorted.Add("a");
  unsorted.Add("a");
  EXPECT_EQ(unsorted.Count(), 2);
}

TEST(StringListTest, SortedListRefusesPositionalChanges) {
  TStringList list = Make({"b", "a", "c"});
  // Turning sorting on orders the lines already in the list.
  list.SetSorted(true);
  const std::string message = "Operation not allowed on sorted list";
  ExpectListError([&] { list.Insert(0, "x"); }, message);
  ExpectListError([&] { list.SetString(0, "x"); }, message);
  ExpectListError([&] { list.Move(0, 2); }, message);
  // There is no line named "n", so this would append one; a sorted list refuses that as well.
  ExpectListError([&] { list.SetValues("n", "v"); }, message);
  ExpectListError([&] { list.SetValueFromIndex(-1, "v"); }, message);
  EXPECT_EQ(LinesOf(list), (Lines{"a", "b", "c"}));  // nothing lost, nothing added
  list.Delete(0);
  // Switching sorting off keeps the present order and allows changes by position again.
  list.SetSorted(false);
  list.Insert(0, "z");
  EXPECT_EQ(LinesOf(list), (Lines{"z", "b", "c"}));
}

TEST(StringListTest, CaseSensitivityGovernsLookupAndOrder) {
  TStringList list = Make({"b", "B", "a", "A"});
  EXPECT_FALSE(list.CaseSensitive());
  // With case ignored the first match wins: "b" is found at 0, and "A" matches the "a" at 2.
  EXPECT_EQ(list.IndexOf("b"), 0);
  EXPECT_EQ(list.IndexOf("A"), 2);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf("B"), 1);
  EXPECT_EQ(list.IndexOf("A"), 3);
  list.SetSorted(true);
  // The case-sensitive order compares character codes, so capitals come before small letters.
  EXPECT_EQ(LinesOf(list), (Lines{"A", "B", "a", "b"}));
  list.SetCaseSensitive(false);  // re-sorts by the new rule
  // Lines that are now equal keep their earlier order: "A" stood before "a", and "B" before "b".
  EXPECT_EQ(LinesOf(list), (Lines{"A", "a", "B", "b"}));
  // Non-ASCII letters are not folded: names fold ASCII only.
  EXPECT_EQ(Make({"\xC3\xA9"}).IndexOf("\xC3\x89"), -1);
}

TEST(StringListTest, FindOnUnsortedListSearchesEveryLine) {
  TStringList list = Make({"c", "a", "b"});
  int index = -1;
  EXPECT_TRUE(list.Find("b", index));
  EXPECT_EQ(index, 2);
  // A miss in an unsorted list gives the count, the place where Add would put the line.
  EXPECT_FALSE(list.Find("d", index));
  EXPECT_EQ(index, 3);
}

TEST(StringListTest, ReadsAndWritesNameValueLines) {
  // The first separator splits a line, so "Path=a=b" has the value "a=b". A line without a
  // separator has neither name nor value.
  TStringList list = Make({"Host=example", "bare", "Path=a=b", "Empty="});
  EXPECT_EQ(list.Names(0), "Host");
  EXPECT_EQ(list.Names(1), "");
  EXPECT_EQ(list.ValueFromIndex(1), "");
  EXPECT_EQ(list.ValueFromIndex(2), "a=b");
  // Unlike Names, which raises for a bad index, ValueFromIndex answers -1 with an empty string.
  // IndexOfName returns -1 for a miss, so its result can be passed straight on.
  EXPECT_EQ(list.ValueFromIndex(-1), "");
  EXPECT_EQ(list.Values("HOST"), "example");
  EXPECT_EQ(list.Values("path"), "a=b");
  EXPECT_EQ(list.Values("bare"), "");
  EXPECT_EQ(list.IndexOfName("empty"), 3);
  EXPECT_EQ(list.IndexOfName("bare"), -1);

  list.SetValues("host", "other");  // replaces the line, with the name as given
  list.SetValues("Port", "80");     // appends
  list.SetValues("Empty", "");      // deletes
  // With "Empty" deleted and "Port" appended, index 2 is still the Path line. Its name stays and
  // the whole value "a=b" is replaced.
  list.SetValueFromIndex(2, "c");
  EXPECT_EQ(LinesOf(list), (Lines{"host=other", "bare", "Path=c", "Port=80"}));
  // An index of -1 appends a new line with an empty name.
  list.SetValueFromIndex(-1, "v");
  EXPECT_EQ(list.Strings(4), "=v");
  // An empty value deletes the line by index, as it does by name.
  list.SetValueFromIndex(4, "");
  EXPECT_EQ(list.Count(), 4);

  TStringList colon = Make({"a:1"});
  // The line was added before the separator changed, and it still splits: the separator is applied
  // on lookup, not when a line is stored.
  colon.SetNameValueSeparator(':');
  EXPECT_EQ(colon.Values("a"), "1");
  colon.SetValues("a", "2");
  EXPECT_EQ(colon.Strings(0), "a:2");
  EXPECT_EQ(colon.Names(0), "a");
}

TEST(StringListTest, SplitsTextOnEveryLineBreak) {
  struct Case {
    std::string text;
    Lines lines;
  };
  // A break ends a line and does not open another, so "a\n" is one line and "\n" is one empty
  // line. CR followed by LF counts once: "a\r\r\nb" holds two breaks, CR and then CR LF, with an
  // empty line between them.
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"\n", {""}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\xC3\xA9t\xC3\xA9\r\n\xE2\x82\xAC", {"\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC"}},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetText(c.text);
    EXPECT_EQ(LinesOf(list), c.lines) << ::testing::PrintToString(c.text);
  }
}

TEST(StringListTest, JoinsTextWithTheLineBreak) {
  TStringList list = Make({"a", "", "b"});
  // A break follows the last line too, and the empty line in the middle shows as two breaks in a
  // row.
  EXPECT_EQ(list.Text(), "a\n\nb\n");
  list.SetLineBreak("\r\n");
  EXPECT_EQ(list.Text(), "a\r\n\r\nb\r\n");
  EXPECT_EQ(TStringList().Text(), "");

  // An unusual line break splits exactly where it stands.
  list.SetLineBreak("||");
  // Two breaks together give the empty line, the single bar stays part of "c|d", and the final
  // break adds no line.
  list.SetText("a||b||||c|d||");
  EXPECT_EQ(LinesOf(list), (Lines{"a", "b", "", "c|d"}));
  EXPECT_EQ(list.Text(), "a||b||||c|d||");
}

TEST(StringListTest, SetTextKeepsSortingRules) {
  TStringList list;
  list.SetSorted(true);
  // The second "b" is dropped, because lines from SetText pass through the sorted list's
  // duplicates policy, which by default ignores them.
  list.SetText("b\na\nb\n");
  EXPECT_EQ(LinesOf(list), (Lines{"a", "b"}));
}

TEST(StringListTest, WritesCommaText) {
  struct Case {
    Lines lines;
    std::string text;
  };
  // Quotes appear only where reading back would go wrong: around spaces, tabs, commas and quotes,
  // with inner quotes doubled. A lone empty line needs them too, since empty text reads back as no
  // lines; among other lines the commas are enough to show it.
  const Case cases[] = {
      {{}, ""},
      {{""}, "\"\""},
      {{"a", "b"}, "a,b"},
      {{"", "x", ""}, ",x,"},
      {{"a b", "c"}, "\"a b\",c"},
      {{"tab\there"}, "\"tab\there\""},
      {{"a,b"}, "\"a,b\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"\xC3\xA9\xE2\x82\xAC"}, "\xC3\xA9\xE2\x82\xAC"},
      {{"x=1", "y=2"}, "x=1,y=2"},
  };
  for (const Case& c : cases) {
    const TStringList list = Make(c.lines);
    EXPECT_EQ(list.CommaText(), c.text);
    TStringList back;
    back.SetCommaText(c.text);
    EXPECT_EQ(LinesOf(back), c.lines) << c.text;  // every case here round-trips
  }
}

TEST(StringListTest, ReadsCommaText) {
  struct Case {
    std::string text;
    Lines lines;
  };
  // Blanks and control characters separate items as commas do, NUL included. A comma at the very
  // end adds an empty item, while "a, " gives only "a". A quoted item ends at its closing quote,
  // so "b" right after it is a new item, and an unterminated quote runs to the end of the text.
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"\"\"", {""}},
      {"a b,c", {"a", "b", "c"}},
      {" a , \"b c\" ,d ", {"a", "b c", "d"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {"a, ", {"a"}},
      {",a", {"", "a"}},
      {"\"x\"\"y\"", {"x\"y"}},
      {"\"unterminated, really", {"unterminated, really"}},
      {"\"a\"b", {"a", "b"}},
      {"\"a,b\",\"\",c", {"a,b", "", "c"}},
      {std::string("a\0b", 3), {"a", "b"}},
  };
  for (const Case& c : cases) {
    // Starts with a line in the list, to show that reading replaces the content and does not add
    // to it.
    TStringList list = Make({"old"});
    list.SetCommaText(c.text);
    EXPECT_EQ(LinesOf(list), c.lines) << ::testing::PrintToString(c.text);
  }
}

TEST(StringListTest, DelimitedTextUsesItsOwnDelimiterAndQuote) {
  TStringList list = Make({"a;b", "c d", "it's", "e,f"});
  list.SetDelimiter(';');
  list.SetQuoteChar('\'');
  // The space still forces quotes whatever the delimiter, while the comma in "e,f" has become an
  // ordinary character.
  EXPECT_EQ(list.DelimitedText(), "'a;b';'c d';'it''s';e,f");
  EXPECT_EQ(list.CommaText(), "a;b,\"c d\",it's,\"e,f\"");  // comma text ignores both settings
  TStringList back;
  back.SetDelimiter(';');
  back.SetQuoteChar('\'');
  // The text can be read back only after the same delimiter and quote have been set, since neither
  // is stored in it.
  back.SetDelimitedText(list.DelimitedText());
  EXPECT_TRUE(back.Equals(list));
  EXPECT_EQ(back.Delimiter(), ';');
  EXPECT_EQ(back.QuoteChar(), '\'');
}

TEST(StringListTest, ObjectsTravelWithTheirLines) {
  auto one = std::make_shared<Tag>(1);
  auto two = std::make_shared<Tag>(2);
  // Watches the object without keeping it alive.
  std::weak_ptr<Tag> watch = two;
  TStringList list;
  list.AddObject("b", one);
  list.AddObject("a", two);
  list.Add("c");
  EXPECT_EQ(list.IndexOfObject(two.get()), 1);
  // Searching for null finds the first line without an object, here "c".
  EXPECT_EQ(list.IndexOfObject(nullptr), 2);
  list.SetSorted(true);
  EXPECT_EQ(list.Objects(0), two);
  EXPECT_EQ(list.Objects(1), one);
  // The list stores interface pointers; Supports gets the concrete type back.
  EXPECT_EQ(Supports<Tag>(list.Objects(1))->id, 1);
  list.SetSorted(false);
  list.Move(0, 2);      // b c a
  list.Exchange(0, 1);  // c b a
  EXPECT_EQ(list.IndexOfObject(one.get()), 1);
  EXPECT_EQ(list.IndexOfObject(two.get()), 2);
  list.SetObject(1, nullptr);
  EXPECT_EQ(list.IndexOfObject(one.get()), -1);
  two.reset();
  EXPECT_FALSE(watch.expired());  // the list holds a reference
  list.Delete(2);
  EXPECT_TRUE(watch.expired());
}

TEST(StringListTest, AssignCopiesEverythingAndAddStringsFollowsTheTarget) {
  auto tag = std::make_shared<Tag>(7);
  TStringList source;
  source.SetCaseSensitive(true);
  source.SetDelimiter(';');
  source.SetLineBreak("\r\n");
  source.SetNameValueSeparator(':');
  source.AddObject("b", tag);
  source.Add("a");
  // Sorted last, so the object has to move with "b" from index 0 to 1 before the copy is made.
  source.SetSorted(true);

  TStringList copy = Make({"old"});
  // Assign replaces the old line and takes over objects and settings along with the text.
  copy.Assign(source);
  EXPECT_EQ(LinesOf(copy), (Lines{"a", "b"}));
  EXPECT_EQ(copy.Objects(1), tag);
  EXPECT_TRUE(copy.Sorted());
  EXPECT_TRUE(copy.CaseSensitive());
  EXPECT_EQ(copy.Delimiter(), ';');
  EXPECT_EQ(copy.LineBreak(), "\r\n");
  EXPECT_EQ(copy.NameValueSeparator(), ':');
  EXPECT_TRUE(copy.Equals(source));
  // Assigning a list to itself must not clear the lines before they are copied.
  copy.Assign(copy);
  EXPECT_EQ(copy.Count(), 2);

  TStringList target;
  target.SetSorted(true);
  target.Add("c");
  target.Add("A");
  target.AddStrings(source);  // case-insensitive, duplicates ignored
  // "a" equals the "A" already there and is ignored; "b" goes between the two lines and brings its
  // object.
  EXPECT_EQ(LinesOf(target), (Lines{"A", "b", "c"}));
  EXPECT_EQ(target.Objects(1), tag);

  TStringList self = Make({"x", "y"});
  // Two lines become four: the copy must stop at the original count and not chase the lines it
  // adds.
  self.AddStrings(self);
  EXPECT_EQ(LinesOf(self), (Lines{"x", "y", "x", "y"}));
}

TEST(StringListTest, EqualsComparesTextsExactly) {
  EXPECT_TRUE(Make({"a", "b"}).Equals(Make({"a", "b"})));
  // Equals heeds case even though lookups in the same lists ignore it.
  EXPECT_FALSE(Make({"a", "b"}).Equals(Make({"a", "B"})));
  EXPECT_FALSE(Make({"a"}).Equals(Make({"a", ""})));
  EXPECT_TRUE(TStringList().Equals(TStringList()));
}

TEST(StringListTest, CustomSortSeesTheListUnchangedWhileSorting) {
  TStringList list = Make({"ccc", "a", "dddd", "bb"});
  const Lines before = LinesOf(list);
  // The comparer gets indexes, not lines, so the list must stay as it was until the sort is done.
  // A positive result puts b first, which here orders by falling length.
  list.CustomSort([&](const TStringList& l, int a, int b) {
    EXPECT_EQ(LinesOf(l), before);
    return static_cast<int>(l.Strings(b).size()) - static_cast<int>(l.Strings(a).size());
  });
  EXPECT_EQ(LinesOf(list), (Lines{"dddd", "ccc", "bb", "a"}));
  // An order made by CustomSort or Sort happens once and does not turn the sorted mode on.
  EXPECT_FALSE(list.Sorted());
  list.Sort();
  EXPECT_EQ(LinesOf(list), (Lines{"a", "bb", "ccc", "dddd"}));

  // A sorted list stays in its order.
  list.SetSorted(true);
  // This comparer would reverse the list, but it has no effect while the list is sorted.
  list.CustomSort([](const TStringList&, int a, int b) { return b - a; });
  EXPECT_EQ(LinesOf(list), (Lines{"a", "bb", "ccc", "dddd"}));
}

TEST(StringListTest, IteratesOverLines) {
  const TStringList list = Make({"x", "y", "z"});
  std::string joined;
  for (const std::string& line : list) joined += line;
  EXPECT_EQ(joined, "xyz");
  // Needs iterators that work with the standard algorithms; stepping back from the end and
  // reaching through the arrow are checked below.
  EXPECT_NE(std::find(list.begin(), list.end(), "y"), list.end());
  auto last = list.end();
  --last;
  EXPECT_EQ(*last, "z");
  EXPECT_EQ(last->size(), 1u);
}

}  // namespace
}  // namespace quillon
