#include "core/stepping/target_dependency_resolver.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/contracts/target_interface.h"
#include "core/stepping/dependency_graph.h"

namespace quillon {
namespace {

using testing::TDependencyGraph;

std::vector<std::string> IDs(const TTargetDependencyList& dependencies) {
  std::vector<std::string> ids;
  for (const auto& dependency : dependencies) ids.push_back(dependency->GetTargetID());
  return ids;
}

class DependencyResolver : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::RegisterDependencyGraphTypes(); }

  TTargetDependencyList FullTree(const std::string& id) {
    return TTargetDependencyResolver::ResolveDependenciesFor(graph.Get(id), graph.Lists())
        ->Flattern(TFlatternOption::Unique | TFlatternOption::ExcludeRoot);
  }
  TTargetDependencyList Flat(const std::string& id) {
    return TTargetDependencyResolver::FlattenDependenciesFor(graph.Get(id), graph.Lists());
  }

  TDependencyGraph graph;
};

TEST_F(DependencyResolver, AListWithoutDependenciesHasAChildlessRoot) {
  graph.Add("A");
  auto root = TTargetDependencyResolver::ResolveDependenciesFor(graph.Get("A"), graph.Lists());
  EXPECT_FALSE(root->HasChildren());
  EXPECT_EQ(root->GetData()->GetTargetID(), "A");
  EXPECT_TRUE(FullTree("A").empty());
  EXPECT_TRUE(Flat("A").empty());
}

TEST_F(DependencyResolver, DiamondKeepsBothPathsAndTheirOwnDependencyObjects) {
  for (const char* id : {"A", "B", "C", "D"}) graph.Add(id);
  graph.Depend("A", "B");
  graph.Depend("A", "C");
  auto bOnD = graph.Depend("B", "d");  // an ID in another case resolves
  auto cOnD = graph.Depend("C", "D", false);
  for (const auto& flattened : {FullTree("A"), Flat("A")}) {
    EXPECT_EQ(IDs(flattened), (std::vector<std::string>{"d", "B", "D", "C"}));
    EXPECT_EQ(flattened[0], bOnD);
    EXPECT_EQ(flattened[2], cOnD);
  }
  EXPECT_TRUE(TTargetDependencyResolver::TargetIsDependentOf(graph.Get("D"), graph.Get("A"), graph.Lists()));
  EXPECT_TRUE(TTargetDependencyResolver::TargetIsDependentOf(graph.Get("A"), graph.Get("A"), graph.Lists()));
  EXPECT_FALSE(TTargetDependencyResolver::TargetIsDependentOf(graph.Get("A"), graph.Get("B"), graph.Lists()));
}

struct CircularCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> edges;
  const char* message;
};

class DependencyCircles : public DependencyResolver, public ::testing::WithParamInterface<CircularCase> {};

TEST_P(DependencyCircles, RaiseCircularReferenceAlsoThroughDisabledDependencies) {
  for (const char* id : {"A", "B", "C"}) graph.Add(id);
  for (const auto& [from, to] : GetParam().edges) graph.Depend(from, to, false);
  for (bool flat : {false, true}) {
    try {
      flat ? Flat("A") : FullTree("A");
      FAIL() << "no circular reference found";
    } catch (const EDependencyCircularReference& e) {
      EXPECT_EQ(e.Message(), GetParam().message);
    }
  }
  EXPECT_TRUE(TTargetDependencyResolver::TargetHasCircularDependencies(graph.Get("A"), graph.Lists()));
}

INSTANTIATE_TEST_SUITE_P(
    Resolution, DependencyCircles,
    ::testing::Values(CircularCase{"Self", {{"A", "A"}}, "Item [A] and [A] reference each other."},
                      CircularCase{"Pair", {{"A", "B"}, {"B", "a"}}, "Item [A] and [B] reference each other."},
                      CircularCase{"Below", {{"A", "B"}, {"B", "C"}, {"C", "B"}},
                                   "Item [B] and [C] reference each other."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DependencyResolver, AMissingListIsNamedAtAnyDepthAndPassesTheCircularCheck) {
  graph.Add("A");
  graph.Add("B");
  graph.Depend("A", "B");
  graph.Depend("B", "X", false);
  for (bool flat : {false, true}) {
    try {
      flat ? Flat("A") : FullTree("A");
      FAIL() << "missing list not found";
    } catch (const EDependencyNotFound& e) {
      EXPECT_EQ(e.Message(), "Action List [X] not found in Action List Collection provided");
    }
  }
  EXPECT_THROW(TTargetDependencyResolver::TargetHasCircularDependencies(graph.Get("A"), graph.Lists()),
               EDependencyNotFound);
}

// The flattening without the tree must give what the tree gives: the same dependency objects
// in the same order, or the same error with the same message.
TEST_F(DependencyResolver, FlatteningMatchesTheFullTreeOnRandomGraphs) {
  std::mt19937 random(20261215);
  const std::vector<std::string> ids = {"A", "B", "C", "D", "E", "F", "G"};
  int errors = 0;
  for (int round = 0; round < 3000; ++round) {
    TDependencyGraph sample;
    const int count = 2 + int(random() % 6);
    for (int i = 0; i < count; ++i) sample.Add(ids[i]);
    const int edges = int(random() % 12);
    for (int e = 0; e < edges; ++e) {
      const int from = int(random() % count);
      // Mostly forward edges, so most graphs are acyclic and deep; a few back edges, self
      // edges, letter-case changes and missing lists.
      const int roll = int(random() % 20);
      std::string to;
      if (roll == 0) {
        to = "Missing";
      } else if (roll < 3) {
        to = ids[random() % count];
      } else if (from + 1 < count) {
        to = ids[from + 1 + random() % (count - from - 1)];
      } else {
        continue;
      }
      if (random() % 4 == 0) to[0] = char(to[0] - 'A' + 'a');
      sample.Depend(ids[from], to, random() % 3 != 0);
    }
    std::string fullError, flatError;
    TTargetDependencyList full, flat;
    try {
      full = TTargetDependencyResolver::ResolveDependenciesFor(sample.Get("A"), sample.Lists())
                 ->Flattern(TFlatternOption::Unique | TFlatternOption::ExcludeRoot);
    } catch (const Exception& e) {
      fullError = std::string(e.ClassName()) + ": " + e.Message();
    }
    try {
      flat = TTargetDependencyResolver::FlattenDependenciesFor(sample.Get("A"), sample.Lists());
    } catch (const Exception& e) {
      flatError = std::string(e.ClassName()) + ": " + e.Message();
    }
    ASSERT_EQ(flatError, fullError) << "round " << round;
    ASSERT_EQ(flat, full) << "round " << round;
    if (!fullError.empty()) ++errors;
  }
  // Both kinds of graph were met often enough to mean something.
  EXPECT_GT(errors, 300);
  EXPECT_LT(errors, 2700);
}

}  // namespace
}  // namespace quillon
