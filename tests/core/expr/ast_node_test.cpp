/*
 * Builds small trees of toy nodes and checks searches down through children and up through
 * parents, the rules for adding a child, and the offsets a node derives from its two text
 * positions. A tree needs two links for each edge, the child list and the parent pointer, and the
 * downward and upward searches depend on different ones.
 */
#include "core/expr/ast_node.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/base/exception.h"
#include "core/expr/toy_language.h"

namespace quillon {
namespace {

using toy::Node;
using toy::NodeBase;

std::shared_ptr<NodeBase> Make(Node type, const char* name = "") { return std::make_shared<NodeBase>(type, name); }

// Both steps are needed: Add leaves the parent unset, so without the second one FindAncestor would
// find nothing from the child.
void Attach(const std::shared_ptr<NodeBase>& parent, const std::shared_ptr<NodeBase>& child) {
  parent->GetChildNodes().Add(child);
  child->SetParentNode(parent);
}

TEST(ASTNode, SearchesChildrenAndAncestors) {
  // root > group g1 > group g2 > word w ; root > group g3
  auto root = Make(Node::Root), g1 = Make(Node::Group, "g1"), g2 = Make(Node::Group, "g2");
  auto w = Make(Node::Word, "w"), g3 = Make(Node::Group, "g3");
  Attach(root, g1);
  Attach(g1, g2);
  Attach(g2, w);
  Attach(root, g3);

  // Looks at direct children only, and the first match wins: g1 comes before g3, while w lies too
  // deep to be found.
  EXPECT_EQ(root->FindNode(Node::Group), g1);
  EXPECT_EQ(root->FindNode(Node::Word), nullptr);
  // Keeps descending after a match: g1 is a group, but so is its child g2, which holds no further
  // group and is therefore the result.
  EXPECT_EQ(root->FindNodeRecursive(Node::Group), g2);
  EXPECT_EQ(g2->FindNodeRecursive(Node::Group), nullptr);
  EXPECT_EQ(root->FindDescendant(Node::Group, Node::Group), g2);
  EXPECT_EQ(root->FindDescendant(Node::Group, Node::Root), nullptr);
  EXPECT_EQ(w->FindAncestor(Node::Root), root);
  // The nearest match wins, so g2 and not g1. The search starts at the parent, which is why the
  // root does not find itself below.
  EXPECT_EQ(w->FindAncestor(Node::Group), g2);
  EXPECT_EQ(root->FindAncestor(Node::Root), nullptr);
  // The root has two children, at 0 and 1; an index outside that range gives null and does not
  // throw.
  EXPECT_EQ(root->GetChildNodes().Item(2), nullptr);
  EXPECT_EQ(root->GetChildNodes().Item(-1), nullptr);
  EXPECT_EQ(root->GetChildNodes().ParentNode(), root.get());
}

TEST(ASTNode, AddingDoesNotLinkTheParent) {
  auto root = Make(Node::Root), group = Make(Node::Group);
  root->GetChildNodes().Add(group);
  EXPECT_EQ(group->GetParentNode(), nullptr);
  EXPECT_EQ(group->FindAncestor(Node::Root), nullptr);
}

TEST(ASTNode, ARefusedChildHasBeenAppended) {
  auto root = Make(Node::Root);
  // A word may not stand directly under the root. The exception comes after the append, so a
  // caller that catches it still has the child in the list.
  EXPECT_THROW(root->GetChildNodes().Add(Make(Node::Word)), EArgumentException);
  EXPECT_EQ(root->GetChildNodeCount(), 1);
}

TEST(ASTNode, PlaceInTheText) {
  auto node = Make(Node::Group);
  EXPECT_TRUE(node->GetTextPositionRange().IsEmpty());
  EXPECT_FALSE(node->GetIsRoot());
  EXPECT_EQ(node->GetDisplayText(), "");
  node->SetStartTextPosition(TTextPosition(3, 1, 3));
  node->SetEndTextPosition(TTextPosition(8, 1, 7));
  EXPECT_EQ(node->GetStartOffset(), 3);
  EXPECT_EQ(node->GetLength(), 5);
  // The end offset counts as contained, although the length, 8 - 3 = 5, leaves it out.
  EXPECT_TRUE(node->Contains(8));
  EXPECT_FALSE(node->Contains(9));
  EXPECT_TRUE(node->IsType(Node::Group));
}

}  // namespace
}  // namespace quillon
