/*
 * Exercises a tree of nodes with shared string payloads: flattening, walks by function and by
 * visitor, the duplicate check, sorting and release. Walks go down to the children or up through
 * the parents, and head or tail recursion decides whether a node comes before or after those. The
 * fixture builds a new tree for each test and holds its root, which keeps the other nodes alive.
 */
#include "core/utils/tree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quillon {
namespace {

using Node = TTreeNode<std::shared_ptr<std::string>>;

// Makes a new object at each call, so two nodes share a payload only when the same pointer is
// added twice, as SetUp does with "d".
std::shared_ptr<std::string> Text(const char* text) { return std::make_shared<std::string>(text); }

std::vector<std::string> Texts(const std::vector<std::shared_ptr<std::string>>& items) {
  std::vector<std::string> texts;
  for (const auto& item : items) texts.push_back(*item);
  return texts;
}

// Compares the texts, so separate objects with equal text count as duplicates.
bool SameString(const std::shared_ptr<std::string>& a, const std::shared_ptr<std::string>& b) { return *a == *b; }
std::string Describe(const std::shared_ptr<std::string>& item) { return *item; }

class Tree : public ::testing::Test {
 protected:
  // root(a(c, d), b(d)) where both d nodes share one payload.
  void SetUp() override {
    root = Node::Create(Text("root"));
    auto a = root->AddChildData(Text("a"));
    auto b = root->AddChildData(Text("b"));
    a->AddChildData(Text("c"));
    shared = Text("d");
    a->AddChildData(shared);
    // The leaf is the "d" under "b", so its way up is d, b, root and never touches "a".
    leaf = b->AddChildData(shared);
  }
  std::shared_ptr<Node> root;
  std::shared_ptr<Node> leaf;
  std::shared_ptr<std::string> shared;
};

TEST_F(Tree, FlatternPutsChildrenBeforeParentsAndHonoursItsOptions) {
  EXPECT_EQ(Texts(root->Flattern({})), (std::vector<std::string>{"c", "d", "a", "d", "b", "root"}));
  // The first "d" is kept and the later one dropped, which leaves "b" right behind "a".
  EXPECT_EQ(Texts(root->Flattern(TFlatternOption::Unique)), (std::vector<std::string>{"c", "d", "a", "b", "root"}));
  EXPECT_EQ(Texts(root->Flattern(TFlatternOption::Unique | TFlatternOption::ExcludeRoot)),
            (std::vector<std::string>{"c", "d", "a", "b"}));
  EXPECT_TRUE(Node::Create(Text("x"))->Flattern(TFlatternOption::ExcludeRoot).empty());
}

TEST_F(Tree, FunctionWalksStopAtTheFirstFalse) {
  std::vector<std::string> seen;
  auto record = [&](Node& node) {
    seen.push_back(*node.GetData());
    // The node is recorded before the refusal, so "c" is the last entry, and "d" and "b" are not
    // reached.
    return *node.GetData() != "c";
  };
  EXPECT_FALSE(root->Accept(record, TRecursionMethod::HeadRecursion, TVisitorDirection::VisitChildren));
  EXPECT_EQ(seen, (std::vector<std::string>{"root", "a", "c"}));
  seen.clear();
  EXPECT_TRUE(leaf->Accept(record, TRecursionMethod::TailRecursion, TVisitorDirection::VisitParents));
  // Tail recursion upwards handles the parents first, so the list starts at the root although the
  // walk starts at the leaf.
  EXPECT_EQ(seen, (std::vector<std::string>{"root", "b", "d"}));
}

TEST_F(Tree, DuplicateCheckWalksUpFromTheNodeAndNamesBothPayloads) {
  // The other "d" hangs under "a", off this path, and so is no duplicate.
  EXPECT_NO_THROW(leaf->CheckForDuplicates(SameString, TVisitorDirection::VisitParents, Describe));
  // The path up is now b, d, b, root. The message names the repeated "b" and the "d" between its
  // two nodes.
  auto again = leaf->AddChildData(Text("b"));
  try {
    again->CheckForDuplicates(SameString, TVisitorDirection::VisitParents, Describe);
    FAIL() << "no duplicate found";
  } catch (const ETreeNodeAlreadyExists& e) {
    EXPECT_EQ(e.Message(), "Item [b] and [d] reference each other.");
  }
  EXPECT_THROW(root->CheckForDuplicates(SameString, TVisitorDirection::VisitChildren, Describe),
               ETreeNodeAlreadyExists);
}

TEST_F(Tree, ReleasingTheRootReleasesTheTreeAndEmptiesParentLinks) {
  std::weak_ptr<Node> weakLeaf = leaf;
  auto parentOfLeaf = leaf->GetParent();
  ASSERT_TRUE(parentOfLeaf);
  // This pointer has to go too, since holding "b" would keep its child, the leaf, alive.
  parentOfLeaf.reset();
  leaf.reset();
  root.reset();
  EXPECT_TRUE(weakLeaf.expired());
  EXPECT_THROW(Node::Create()->SetParent(nullptr), EArgumentException);
}

class RecordingVisitor : public ITreeVisitor<std::shared_ptr<std::string>> {
 public:
  bool clearFlagAt = false;
  std::string stopAt;
  std::vector<std::string> log;
  bool CanContinue() override { return true; }
  bool CanVisit(Node&) override { return true; }
  bool AfterVisit(Node&) override { return true; }
  bool Visit(Node& node, bool& further) override {
    log.push_back(*node.GetData());
    // Clearing the flag only cuts off what lies below this node. The true returned afterwards lets
    // the walk go on to its siblings.
    if (*node.GetData() == stopAt) further = false;
    return true;
  }
  void BeginVisit(Node& node) override { log.push_back("begin " + *node.GetData()); }
  void EndVisit(Node& node) override { log.push_back("end " + *node.GetData()); }
};

TEST_F(Tree, VisitorWalksAndTheirRefusalsToStop) {
  RecordingVisitor head;
  head.stopAt = "a";
  EXPECT_TRUE(root->Accept(head, TRecursionMethod::HeadRecursion, TVisitorDirection::VisitChildren));
  // The children of "a" are missing, "b" and its "d" are still visited, and begin and end come
  // once each, for the starting node.
  EXPECT_EQ(head.log, (std::vector<std::string>{"begin root", "root", "a", "b", "d", "end root"}));

  RecordingVisitor tail;
  tail.stopAt = "a";
  try {
    // In a tail walk the children of "a" have been visited before "a" itself, so the request to
    // leave them out comes too late and is raised as an error.
    root->Accept(tail, TRecursionMethod::TailRecursion, TVisitorDirection::VisitChildren);
    FAIL() << "a tail walk stopped";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Can not stop children call when using tail recursion!");
  }
  // EndVisit is called even though the walk ended in an exception.
  EXPECT_EQ(tail.log.back(), "end root");

  RecordingVisitor up;
  up.stopAt = "d";
  try {
    leaf->Accept(up, TRecursionMethod::HeadRecursion, TVisitorDirection::VisitParents);
    FAIL() << "a parents walk stopped";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Can not stop children call when recursing parents!");
  }
}

TEST_F(Tree, SortChildrenSortsOnlyTheNodesOwnChildren) {
  auto node = Node::Create(Text("n"));
  // AddChildData returns the new node, so "y" goes under "z" and not beside it. After sorting, "m"
  // comes first and "y" still directly precedes its parent.
  node->AddChildData(Text("z"))->AddChildData(Text("y"));
  node->AddChildData(Text("m"));
  node->SortChildren([](const auto& a, const auto& b) { return *a < *b; });
  EXPECT_EQ(Texts(node->Flattern({})), (std::vector<std::string>{"m", "y", "z", "n"}));
}

}  // namespace
}  // namespace quillon
