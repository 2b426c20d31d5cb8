#include "libs/yaml/expansion_budget.h"

#include <gtest/gtest.h>

#include <string>

#include "libs/yaml/emitter.h"
#include "libs/yaml/exceptions.h"
#include "libs/yaml/json_writer.h"
#include "libs/yaml/yaml.h"

namespace quillon::yaml {
namespace {

// levels of ten aliases each to the level below: 10^levels leaves once expanded.
std::string Laughs(int levels) {
  std::string text = "l0: &l0 [lol]\n";
  for (int i = 1; i <= levels; ++i) {
    text += "l" + std::to_string(i) + ": &l" + std::to_string(i) + " [";
    for (int j = 0; j < 10; ++j) text += (j ? ", *l" : "*l") + std::to_string(i - 1);
    text += "]\n";
  }
  return text;
}

TEST(YAMLAliasExpansion, WritersRefuseADocumentThatExpandsBeyondTheBudget) {
  auto document = TYAML::LoadFromString(Laughs(9));  // loads as shared nodes: cheap
  auto options = TYAML::CreateWriterOptions();
  const std::string expected = "Aliases expand the document beyond 1000000 nodes; it cannot be written";
  try {
    TYAMLWriterImpl(options).WriteToString(document);
    FAIL() << "YAML writer wrote an alias bomb";
  } catch (const EYAMLException& e) {
    EXPECT_EQ(e.Message(), expected);
  }
  try {
    TJSONWriterImpl(options).WriteToString(document->GetRoot());
    FAIL() << "JSON writer wrote an alias bomb";
  } catch (const EYAMLException& e) {
    EXPECT_EQ(e.Message(), expected);
  }
}

TEST(YAMLAliasExpansion, SharedNodesWithinTheBudgetAreWrittenInFull) {
  auto document = TYAML::LoadFromString(Laughs(3));  // 1,000 leaves
  auto options = TYAML::CreateWriterOptions();
  const std::string json = TJSONWriterImpl(options).WriteToString(document->GetRoot());
  std::size_t leaves = 0;
  for (std::size_t at = json.find("\"lol\""); at != std::string::npos; at = json.find("\"lol\"", at + 1)) ++leaves;
  EXPECT_EQ(leaves, 1u + 10u + 100u + 1000u);
  EXPECT_NO_THROW(TYAMLWriterImpl(options).WriteToString(document));

  // The budget counts only what aliases add: about 2,300 nodes here.
  auto root = document->GetRoot();
  EXPECT_NO_THROW(CheckAliasExpansion(root, 3000));
  EXPECT_THROW(CheckAliasExpansion(root, 2000), EYAMLException);
}

TEST(YAMLAliasExpansion, LargeTreesWithoutAliasesPass) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "k" + std::to_string(i) + ": [a, b, {c: d}]\n";
  auto root = TYAML::LoadFromString(text)->GetRoot();
  EXPECT_NO_THROW(CheckAliasExpansion(root, 0));
}

// Writers size their output from these figures, so they must follow aliases as a write does.
TEST(YAMLAliasExpansion, CountsNodesTextsAndDepthsAsAWriteVisitsThem) {
  struct Case {
    const char* text;
    std::size_t nodes, textBytes, depthSum;
  };
  const Case cases[] = {
      {"plain", 1, 5, 0},
      // root, the list and its two items; keys and scalars "a", "x", "yy"; depths 0 + 1 + 2 + 2.
      {"a: [x, yy]", 4, 4, 5},
      // The aliased list is counted again where "b" repeats it, one level deeper there.
      {"a: &l [p, q]\nb: {c: *l}", 8, 7, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TWrittenTreeSize size = CheckAliasExpansion(TYAML::LoadFromString(c.text)->GetRoot());
    EXPECT_EQ(size.Nodes, c.nodes);
    EXPECT_EQ(size.TextBytes, c.textBytes);
    EXPECT_EQ(size.DepthSum, c.depthSum);
  }
}

TEST(YAMLAliasExpansion, TreesThatHoldThemselvesEndTheCount) {
  // Through the root, and through an inner node that its parent and a grandchild both hold.
  auto root = TYAML::CreateSequence();
  auto inner = root->AsSequence()->AddSequence();
  inner->AddValue(std::static_pointer_cast<IYAMLValue>(root->AsSequence()));
  // The walk stops where it comes back, instead of going round to the depth limit.
  EXPECT_EQ(CheckAliasExpansion(root->GetRoot(), 0).Nodes, 3u);
  inner->Clear();

  auto top = TYAML::CreateMapping();
  {
    auto middle = top->AsMapping()->AddOrSetMapping("m");
    middle->AddOrSetSequence("s")->AddValue(std::static_pointer_cast<IYAMLValue>(middle));
  }
  // Only the tree holds its nodes now: "m" is owned by its parent and its grandchild.
  EXPECT_EQ(CheckAliasExpansion(top->GetRoot(), 0).Nodes, 4u);
  top->GetRoot()->GetValue("m")->GetValue("s")->AsSequence()->Clear();
}

}  // namespace
}  // namespace quillon::yaml
