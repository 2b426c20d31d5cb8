// Path queries: every operator, filters on numbers and strings, the error texts, and the
// visit budget that keeps queries over aliased documents bounded.
#include "libs/yaml/path.h"

#include <gtest/gtest.h>

#include "libs/yaml/exceptions.h"
#include "libs/yaml/yaml.h"
#include "yaml_describe.h"

namespace quillon::yaml {
namespace {

// The items are uneven on purpose: pear's tag and apple's note are empty text, plum has no tag,
// fig's price is the quoted text '15', and kiwi has neither list nor note and writes n as -1.0.
// The expected lists below depend on these gaps, so changing one item shifts several cases.
const char* const kStore = R"(
store:
  name: main
  items:
    - {name: apple, price: 5, tag: fruit, n: -1, list: [1, 2], note: ''}
    - {name: pear, price: 12.5, tag: '', n: 3, list: [], note: ripe}
    - {name: plum, price: 20, n: 0, list: [1], note: x}
    - {name: fig, price: '15', tag: dried, list: [a, b], other: {name: inner}}
    - {name: kiwi, price: 10, tag: fruit, n: -1.0}
  owner:
    name: bob
    address: {city: Oslo, name: home}
)";

// Runs one query and joins the described matches with single blanks, in result order. No match
// gives "", so an empty expectation in the table means that the path was accepted and selected
// nothing.
std::string Matches(const std::shared_ptr<IYAMLValue>& root, std::string_view path) {
  auto matches = TYAMLPathProcessor::Query(root, path);
  std::string out;
  for (int i = 0; i < matches->GetCount(); ++i) out += (i ? " " : "") + Describe(matches->GetItem(i));
  return out;
}

// One path and the joined text Matches must give for it. In that text strings stand in quotes,
// integers start with i: and floats with f:.
struct TQueryCase {
  const char* path;
  const char* matches;
};

TEST(YamlPath, OperatorsAndFilters) {
  auto root = TYAML::LoadFromString(kStore)->GetRoot();
  // Some results are easy to misjudge. A slice end is exclusive, so [1:3] gives items 1 and 2, and
  // [-2:] on five items starts at 3, but [0:-1] still gives all five. An index list keeps its
  // order and its repeats, so [1,1] gives pear twice. In filters a missing member counts as empty,
  // which is why kiwi passes "@.list empty". Empty text is false, so pear passes "!@.tag". The =~
  // and "in" operators select nothing here instead of raising an error.
  const TQueryCase cases[] = {
      {"$.store.name", "\"main\""},
      {"$['store']['owner'][\"name\"]", "\"bob\""},
      {"$.store.owner.*", "\"bob\" {city: \"Oslo\", name: \"home\"}"},
      {"$.store.owner['*']", "\"bob\" {city: \"Oslo\", name: \"home\"}"},
      {"$.store.items[1].name", "\"pear\""},
      {"$.store.items[9].name", ""},
      {"$.store.items[1:].name", "\"pear\" \"plum\" \"fig\" \"kiwi\""},
      {"$.store.items[-2:].name", "\"fig\" \"kiwi\""},
      {"$.store.items[0:-1].name", "\"apple\" \"pear\" \"plum\" \"fig\" \"kiwi\""},
      {"$.store.items[::2].name", "\"apple\" \"plum\" \"kiwi\""},
      {"$.store.items[1:3].name", "\"pear\" \"plum\""},
      {"$.store.items[ 1 , 1 ].name", "\"pear\" \"pear\""},
      {"$.store.items[4,0].name", "\"kiwi\" \"apple\""},
      {"$.store.items[*].list[0]", "i:1 i:1 \"a\""},
      {"$..name", "\"main\" \"apple\" \"pear\" \"plum\" \"fig\" \"inner\" \"kiwi\" \"bob\" \"home\""},
      {"$..city", "\"Oslo\""},
      {"$..list[1]", "i:2 \"b\""},
      {"$..*", ""},
      {"$.store.items[?(@.price > 10)].name", "\"pear\" \"plum\" \"fig\""},
      {"$.store.items[?(@.price < 10)].name", "\"apple\""},
      {"$.store.items[?(@.price >= 12.5)].name", "\"pear\" \"plum\" \"fig\""},
      {"$.store.items[?(@.price <= 10)].name", "\"apple\" \"kiwi\""},
      {"$.store.items[?(@.price == 15)].name", "\"fig\""},
      {"$.store.items[?(@.price != 20)].name", "\"apple\" \"pear\" \"fig\" \"kiwi\""},
      {"$.store.items[?(@.name == 'pear')].price", "f:12.5"},
      {"$.store.items[?(@.name > 'kiwi')].name", "\"pear\" \"plum\""},
      {"$.store.items[?(@.name < \"fig\")].name", "\"apple\""},
      {"$.store.items[?(@.tag == 'fruit')].name", "\"apple\" \"kiwi\""},
      {"$.store.items[?(@.tag)].name", "\"apple\" \"fig\" \"kiwi\""},
      {"$.store.items[?(!@.tag)].name", "\"pear\" \"plum\""},
      {"$.store.items[?(@.n == -1)].name", "\"apple\" \"kiwi\""},
      {"$.store.items[?(@.n == 3 || @.n == 0)].name", "\"pear\" \"plum\""},
      {"$.store.items[?(@.price > 4 && (@.tag == 'fruit' || @.n == 0))].name", "\"apple\" \"plum\" \"kiwi\""},
      {"$.store.items[?(@.name contains 'i')].name", "\"fig\" \"kiwi\""},
      {"$.store.items[?(@.list size 2)].name", "\"apple\" \"fig\""},
      {"$.store.items[?(@.name size 4)].name", "\"pear\" \"plum\" \"kiwi\""},
      {"$.store.items[?(@.list empty)].name", "\"pear\" \"kiwi\""},
      {"$.store.items[?(@.note empty true)].name", "\"apple\" \"fig\" \"kiwi\""},
      {"$.store.items[?(@.note empty false)].name", "\"pear\" \"plum\""},
      {"$.store.items[?(@.name =~ 'p.*')].name", ""},
      {"$.store.items[?(@.name in 'pear')].name", ""},
      // The text '15' against the number 5 compares as text.
      {"$.store.items[?(@.price > $.store.items[0].price)].name", "\"pear\" \"plum\" \"kiwi\""},
      {"$.store.items[?(@.other.name == inner)].name", "\"fig\""},
      {"$.store.items[?(@.missing.deeper)].name", ""},
      {"$.store.owner[?(@ == 'bob')]", "\"bob\""},
      {"$.store.items[?(@.n == true)].name", ""},
      {"$", ""},
  };
  for (const auto& c : cases) {
    // The path is wrapped in a string_view because == on two char pointers would compare
    // addresses. For "$" the match is the whole document, so it is checked by identity and the
    // continue skips the text comparison; the "" in its table row is not used.
    if (std::string_view(c.path) == "$") {
      EXPECT_EQ(TYAMLPathProcessor::Query(root, "$")->GetItem(0), root);
      continue;
    }
    // The path is added to the failure text, as the line number is the same for every row of the
    // table.
    EXPECT_EQ(Matches(root, c.path), c.matches) << c.path;
  }
}

// Pointers are compared here, not descriptions, so a query that returned equal copies would fail.
// Only the sequence around the matches is new, and its parent is the document root.
TEST(YamlPath, MatchesAreTheTreesOwnNodesInANewSequenceUnderTheRoot) {
  auto document = TYAML::LoadFromString(kStore);
  auto matches = document->Query("$.store.owner");
  ASSERT_EQ(matches->GetCount(), 1);
  // The expected node is reached by plain lookups, independent of the path code.
  EXPECT_EQ(matches->GetItem(0), document->AsMapping()->GetValue("store")->GetValue("owner"));
  EXPECT_EQ(matches->GetParent(), document->GetRoot());
  auto items = document->AsMapping()->GetObj("store")->GetArray("items");
  // The query starts at the items sequence, so $ means that value and not the document root; $[0]
  // is therefore the apple item.
  EXPECT_EQ(Describe(items->Query("$[0].name")->GetItem(0)), "\"apple\"");
  // An empty path gives an empty result, unlike a path of blanks, which the malformed cases below
  // expect to be refused.
  EXPECT_EQ(TYAMLPathProcessor::Query(document->GetRoot(), "")->GetCount(), 0);
}

TEST(YamlPath, QuerySingleAnswersTheFirstMatchOrANullNode) {
  auto document = TYAML::LoadFromString(kStore);
  std::shared_ptr<IYAMLValue> match;
  // Nine nodes match $..name; the first in document order is the store's own name, "main".
  EXPECT_TRUE(document->QuerySingle("$..name", match));
  EXPECT_EQ(match->AsString(), "main");
  // match still holds the "main" node from the call above, so this also shows that a failed query
  // replaces the old value. What it leaves is a real node of null kind, not an empty pointer.
  EXPECT_FALSE(document->QuerySingle("$.nothing", match));
  // This is an ASSERT because the next line dereferences the pointer.
  ASSERT_TRUE(match);
  EXPECT_TRUE(match->IsNull());
  EXPECT_FALSE(TYAMLPathProcessor::QuerySingle(document->GetRoot(), "", match));
  EXPECT_TRUE(match->IsNull());
}

// Each row pairs a faulty path with the exact message expected for it. Some rows mark the edge of
// what the first test accepts: blanks are fine inside brackets but not after them, and a negative
// number is fine as a slice start but not as an index. In "1x2" the complaint is about the
// parenthesis, not the operand, because the text after the 1 is not the closing one.
TEST(YamlPath, MalformedPathsNameTheirFault) {
  const std::pair<const char*, const char*> cases[] = {
      {"store", "A YAML path must start with a root ($) operator."},
      {"  ", "A YAML path must start with a root ($) operator."},
      {"$.a$", "Multiple root operators ($) in YAML path."},
      {"$a", "Operator in YAML path must start with dot (.) or bracket ([)."},
      {"$[0] ", "Operator in YAML path must start with dot (.) or bracket ([)."},
      {"$.", "Child operator in YAML path is missing a member name."},
      {"$..", "Child operator in YAML path is missing a member name."},
      {"$['']", "Child operator in YAML path is missing a member name."},
      {"$['a", "Missing end quote in YAML path."},
      {"$[\"a']", "Quote mismatch in YAML path."},
      {"$['*\"]", "Quote mismatch in YAML path."},
      {"$['a'", "Missing close bracket (]) in YAML path."},
      {"$[1:2:3:4]", "Too many slice arguments in YAML path."},
      {"$[1:x]", "Invalid slice end value in YAML path."},
      {"$[1:2:x]", "Invalid slice step value in YAML path."},
      {"$[x]", "Invalid text between brackets in YAML path."},
      {"$[1 x]", "Invalid text between brackets in YAML path."},
      {"$[1,]", "Invalid index in YAML path."},
      {"$[1;2]", "Invalid text between brackets in YAML path."},
      {"$[-1]", "Negative array index in YAML path not allowed."},
      {"$[1,-2]", "Negative array index in YAML path not allowed."},
      {"$[?@.a]", "Invalid filter expression in YAML path."},
      {"$[?(@.a == 1]", "Missing closing parenthesis in filter expression."},
      {"$[?((@.a == 1)]", "Missing closing parenthesis in filter expression."},
      {"$[?(@.a == 1)", "Missing close bracket (]) in YAML path."},
      {"$[?(@.a ~~ 1)]", "Invalid filter operator in YAML path."},
      {"$[?(@.a == test)]", "Invalid operand in filter expression."},
      {"$[?(@.a == 1.2.3)]", "Invalid operand in filter expression."},
      {"$[?(@.a == 1x2)]", "Missing closing parenthesis in filter expression."},
      {"$[?(@.a == #)]", "Invalid operand in filter expression."},
      {"$[?(@.a == ", "Invalid operand in filter expression."},
      {"$[?(@.a == 'x)]", "Missing end quote in YAML path."},
  };
  // All rows run against the same one-key mapping, so only the path differs between them.
  auto root = TYAML::LoadFromString("a: 1")->GetRoot();
  for (const auto& [path, message] : cases) {
    try {
      TYAMLPathProcessor::Query(root, path);
      // ADD_FAILURE does not stop the test, so the remaining paths are still tried after one is
      // wrongly accepted.
      ADD_FAILURE() << path << " was accepted";
    } catch (const EYAMLPathError& e) {
      EXPECT_EQ(e.Message(), message) << path;
    }
  }
}

// The size operator gets the text 'two' where a number is needed. The error must leave the query
// as an exception; treating the item as not matching would hide the mistake.
TEST(YamlPath, ModelErrorsInFiltersReachTheCaller) {
  auto root = TYAML::LoadFromString("items: [[1], [2, 3]]")->GetRoot();
  EXPECT_THROW(TYAMLPathProcessor::Query(root, "$.items[?(@ size 'two')]"), EYAMLException);
}

TEST(YamlPath, QueriesOverAliasedDocumentsStayInsideTheVisitBudget) {
  // Nine levels of ten aliases each stand for a billion leaves.
  std::string text = "a0: &a0 [{name: x}, {name: y}]\n";
  // Writes lines such as "a1: &a1 [*a0, *a0, ...]" with ten aliases each. The levels go upwards
  // because YAML requires an anchor to appear before the aliases that refer to it.
  for (int i = 1; i <= 9; ++i) {
    text += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [";
    for (int k = 0; k < 10; ++k) text += (k ? ", *a" : "*a") + std::to_string(i - 1);
    text += "]\n";
  }
  auto root = TYAML::LoadFromString(text)->GetRoot();
  // a0 holds 2 names, a1 reaches them 10 times and a2 100 times, which makes 200. A shared node is
  // thus counted once for every way to reach it, not once per node.
  EXPECT_EQ(TYAMLPathProcessor::Query(root, "$.a2..name")->GetCount(), 200);
  try {
    // Under a9 alone this path would reach 2 * 10^9 names, so the query has to stop with an error
    // long before it completes.
    TYAMLPathProcessor::Query(root, "$..name");
    ADD_FAILURE() << "the whole expansion was visited";
  } catch (const EYAMLPathError& e) {
    // Only part of the message is compared, which leaves the size of the budget free to change.
    EXPECT_NE(e.Message().find("visits more than"), std::string::npos) << e.Message();
  }
  // Nested queries of filters spend from the same budget.
  EXPECT_THROW(TYAMLPathProcessor::Query(root, "$.a9[?(@..nothing)]"), EYAMLPathError);
}

}  // namespace
}  // namespace quillon::yaml
