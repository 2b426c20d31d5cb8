// The base of syntax-tree nodes over node types TNode: a place in the source, an owned list of
// children that the node may check as they are added, and a link to the parent.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/base/interface.h"
#include "core/expr/text_position.h"

namespace quillon {

template <class TNode>
class TASTNodeBase;

template <class TNode>
using ASTNodePtr = std::shared_ptr<TASTNodeBase<TNode>>;

// The children of one node, which owns them. Adding a child tells the owner (ChildAdded), which
// may refuse it by raising; the child has been appended by then. Adding does not set the
// child's parent link.
template <class TNode>
class TASTNodeList {
 public:
  explicit TASTNodeList(TASTNodeBase<TNode>* parent) : parent_(parent) {}
  TASTNodeList(const TASTNodeList&) = delete;
  TASTNodeList& operator=(const TASTNodeList&) = delete;

  void Add(ASTNodePtr<TNode> node) {
    nodes_.push_back(node);
    if (parent_ != nullptr) parent_->ChildAdded(nodes_.back());
  }
  // Lets go of every child.
  void Clear() { nodes_.clear(); }
  int Count() const { return int(nodes_.size()); }
  // Empty for an index out of range.
  ASTNodePtr<TNode> Item(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return nodes_[std::size_t(index)];
  }
  TASTNodeBase<TNode>* ParentNode() const { return parent_; }
  auto begin() const { return nodes_.begin(); }
  auto end() const { return nodes_.end(); }

 private:
  TASTNodeBase<TNode>* parent_;
  std::vector<ASTNodePtr<TNode>> nodes_;
};

template <class TNode>
class TASTNodeBase : public virtual IInterface {
 public:
  TASTNodeBase() : children_(this) {}
  TASTNodeBase(const TASTNodeBase&) = delete;
  TASTNodeBase& operator=(const TASTNodeBase&) = delete;

  virtual TNode GetNodeType() const = 0;
  virtual std::string GetDisplayText() const { return {}; }
  virtual bool GetIsRoot() const { return false; }

  bool IsType(TNode type) const { return GetNodeType() == type; }

  // The parent link is weak and set only through SetParentNode.
  ASTNodePtr<TNode> GetParentNode() const { return parent_.lock(); }
  void SetParentNode(const ASTNodePtr<TNode>& parent) { parent_ = parent; }

  TASTNodeList<TNode>& GetChildNodes() { return children_; }
  const TASTNodeList<TNode>& GetChildNodes() const { return children_; }
  int GetChildNodeCount() const { return children_.Count(); }

  const TTextPositionRange& GetTextPositionRange() const { return range_; }
  const TTextPosition& GetStartTextPosition() const { return range_.StartPosition(); }
  void SetStartTextPosition(const TTextPosition& position) { range_.SetStartPosition(position); }
  const TTextPosition& GetEndTextPosition() const { return range_.EndPosition(); }
  void SetEndTextPosition(const TTextPosition& position) { range_.SetEndPosition(position); }
  TTextRange GetTextRange() const { return range_.TextRange(); }
  int GetStartOffset() const { return range_.StartPosition().Offset(); }
  int GetLength() const { return range_.Length(); }
  bool Contains(int offset) const { return GetTextRange().Contains(offset); }
  bool IntersectsWith(int offset) const { return GetTextRange().IntersectsWith(offset); }

  // The first direct child of the type, or none.
  ASTNodePtr<TNode> FindNode(TNode type) const {
    for (const auto& child : children_)
      if (child->IsType(type)) return child;
    return nullptr;
  }
  // Follows first children of the type downwards; the deepest one found, or none.
  ASTNodePtr<TNode> FindNodeRecursive(TNode type) const {
    ASTNodePtr<TNode> found = FindNode(type);
    while (found != nullptr) {
      ASTNodePtr<TNode> deeper = found->FindNode(type);
      if (deeper == nullptr) break;
      found = std::move(deeper);
    }
    return found;
  }
  // Down through first children of type t; the deepest answer, or the child itself when it is
  // of type u.
  ASTNodePtr<TNode> FindDescendant(TNode t, TNode u) const {
    const ASTNodePtr<TNode> child = FindNode(t);
    if (child == nullptr) return nullptr;
    if (ASTNodePtr<TNode> below = child->FindDescendant(t, u)) return below;
    return child->IsType(u) ? child : nullptr;
  }
  // The nearest ancestor of the type through the parent links.
  ASTNodePtr<TNode> FindAncestor(TNode type) const {
    for (ASTNodePtr<TNode> node = GetParentNode(); node != nullptr; node = node->GetParentNode())
      if (node->IsType(type)) return node;
    return nullptr;
  }

 protected:
  friend class TASTNodeList<TNode>;
  // Checks or remembers a child just appended; raise to refuse it.
  virtual void ChildAdded(const ASTNodePtr<TNode>& /*node*/) {}

 private:
  std::weak_ptr<TASTNodeBase<TNode>> parent_;
  TASTNodeList<TNode> children_;
  TTextPositionRange range_;
};

}  // namespace quillon
