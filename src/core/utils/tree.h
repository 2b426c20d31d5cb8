// A small generic tree: nodes own their children and point weakly to their parent, so
// releasing the root releases the whole tree. Walks, duplicate checks and flattening.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/base/exception.h"
#include "core/base/format.h"

namespace quillon {

// Two nodes on one walk carry equal payloads.
QUILLON_DECLARE_EXCEPTION(ETreeNodeAlreadyExists, Exception);

enum class TVisitorDirection { VisitChildren, VisitParents };
enum class TRecursionMethod { HeadRecursion, TailRecursion };

// Options of TTreeNode::Flattern, combined with |.
enum class TFlatternOption : uint8_t { Unique = 1, ExcludeRoot = 2 };
struct TFlatternOptions {
  uint8_t bits = 0;
  constexpr TFlatternOptions() = default;
  constexpr TFlatternOptions(TFlatternOption option) : bits(uint8_t(option)) {}  // NOLINT: a set of one
  constexpr bool Contains(TFlatternOption option) const { return (bits & uint8_t(option)) != 0; }
};
constexpr TFlatternOptions operator|(TFlatternOptions a, TFlatternOptions b) {
  TFlatternOptions result;
  result.bits = uint8_t(a.bits | b.bits);
  return result;
}
constexpr TFlatternOptions operator|(TFlatternOption a, TFlatternOption b) {
  return TFlatternOptions(a) | TFlatternOptions(b);
}

template <typename T>
class TTreeNode;

// A visitor for TTreeNode::Accept. Visit may clear `visitFurther` to keep a head-recursion
// walk of the children from going deeper.
template <typename T>
class ITreeVisitor {
 public:
  virtual ~ITreeVisitor() = default;
  virtual bool CanContinue() = 0;
  virtual bool CanVisit(TTreeNode<T>& node) = 0;
  virtual bool AfterVisit(TTreeNode<T>& node) = 0;
  virtual bool Visit(TTreeNode<T>& node, bool& visitFurther) = 0;
  virtual void BeginVisit(TTreeNode<T>& node) = 0;
  virtual void EndVisit(TTreeNode<T>& node) = 0;
};

template <typename T>
class TTreeNode : public std::enable_shared_from_this<TTreeNode<T>> {
 public:
  using NodePtr = std::shared_ptr<TTreeNode<T>>;
  using Comparer = std::function<bool(const T&, const T&)>;
  // Names a payload in the message of ETreeNodeAlreadyExists.
  using Describer = std::function<std::string(const T&)>;
  using VisitorProc = std::function<bool(TTreeNode<T>& node)>;

  TTreeNode() = default;
  explicit TTreeNode(T data) : data_(std::move(data)) {}
  TTreeNode(const TTreeNode&) = delete;
  TTreeNode& operator=(const TTreeNode&) = delete;
  // Children go first to last, each dying unless someone else holds it.
  ~TTreeNode() {
    while (!children_.empty()) children_.erase(children_.begin());
  }

  static NodePtr Create(T data = T()) { return std::make_shared<TTreeNode<T>>(std::move(data)); }

  NodePtr GetParent() const { return parent_.lock(); }
  // Raises EArgumentException for no node.
  void SetParent(const NodePtr& parent) {
    if (!parent) throw EArgumentException("A tree node's parent can not be nil");
    parent_ = parent;
  }
  const std::vector<NodePtr>& GetChildren() const { return children_; }
  bool HasChildren() const { return !children_.empty(); }
  const T& GetData() const { return data_; }
  void SetData(T value) { data_ = std::move(value); }

  NodePtr AddChild() { return AddChild(Create()); }
  NodePtr AddChildData(T data) { return AddChild(Create(std::move(data))); }
  NodePtr AddChild(const NodePtr& child) {
    child->parent_ = this->weak_from_this();
    children_.push_back(child);
    return child;
  }

  // Raises ETreeNodeAlreadyExists "Item [x] and [y] reference each other." when the walk from
  // this node (head recursion) meets a payload equal to one it met before: x names the
  // repeated payload, y the one visited just before it.
  void CheckForDuplicates(const Comparer& comparer, TVisitorDirection direction, const Describer& describe) {
    std::vector<const T*> seen;
    const T* previous = nullptr;
    Accept(
        [&](TTreeNode<T>& node) {
          for (const T* item : seen) {
            if (comparer(*item, node.data_)) {
              throw ETreeNodeAlreadyExists(Format("Item [%s] and [%s] reference each other.",
                                                  {describe(node.data_), previous ? describe(*previous) : ""}));
            }
          }
          seen.push_back(&node.data_);
          previous = &node.data_;
          return true;
        },
        TRecursionMethod::HeadRecursion, direction);
  }

  // Walk with a function; false from it ends the walk with false.
  bool Accept(const VisitorProc& proc, TRecursionMethod method, TVisitorDirection direction) {
    if (method == TRecursionMethod::HeadRecursion && !proc(*this)) return false;
    if (direction == TVisitorDirection::VisitParents) {
      if (auto parent = GetParent(); parent && !parent->Accept(proc, method, direction)) return false;
    } else {
      for (const auto& child : children_) {
        if (!child->Accept(proc, method, direction)) return false;
      }
    }
    return method == TRecursionMethod::TailRecursion ? proc(*this) : true;
  }

  // Walk with a visitor; EndVisit follows BeginVisit also when the walk raises.
  bool Accept(ITreeVisitor<T>& visitor, TRecursionMethod method, TVisitorDirection direction) {
    visitor.BeginVisit(*this);
    struct EndGuard {
      ITreeVisitor<T>& visitor;
      TTreeNode<T>& node;
      ~EndGuard() { visitor.EndVisit(node); }
    } guard{visitor, *this};
    return Walk(visitor, method, direction);
  }

  // Sorts this node's own children by their payloads (`less` is a strict ordering).
  void SortChildren(const Comparer& less) {
    std::stable_sort(children_.begin(), children_.end(),
                     [&](const NodePtr& a, const NodePtr& b) { return less(a->data_, b->data_); });
  }

  // The payloads, every child's subtree before its parent and the node itself last. Unique
  // skips a payload already taken (by identity, for pointers); ExcludeRoot skips a node
  // without a parent.
  std::vector<T> Flattern(TFlatternOptions options) {
    std::vector<T> result;
    std::vector<T> taken;
    Accept(
        [&](TTreeNode<T>& node) {
          if (options.Contains(TFlatternOption::Unique)) {
            for (const T& item : taken) {
              if (item == node.data_) return true;
            }
          }
          if (options.Contains(TFlatternOption::ExcludeRoot) && !node.GetParent()) return true;
          result.push_back(node.data_);
          if (options.Contains(TFlatternOption::Unique)) taken.push_back(node.data_);
          return true;
        },
        TRecursionMethod::TailRecursion, TVisitorDirection::VisitChildren);
    return result;
  }

 private:
  bool Walk(ITreeVisitor<T>& visitor, TRecursionMethod method, TVisitorDirection direction) {
    if (!visitor.CanContinue() || !visitor.CanVisit(*this)) return false;
    bool further = true;
    if (direction == TVisitorDirection::VisitChildren) {
      if (method == TRecursionMethod::HeadRecursion) {
        if (!visitor.Visit(*this, further)) return false;
        if (further) {
          for (const auto& child : children_) {
            if (!child->Walk(visitor, method, direction)) return false;
          }
        }
        return visitor.AfterVisit(*this);
      }
      for (const auto& child : children_) {
        if (!child->Walk(visitor, method, direction)) return false;
      }
      if (!visitor.Visit(*this, further)) return false;
      if (!further) throw Exception("Can not stop children call when using tail recursion!");
      return visitor.AfterVisit(*this);
    }
    auto parent = GetParent();
    if (method == TRecursionMethod::HeadRecursion) {
      if (!visitor.Visit(*this, further)) return false;
      if (parent && !parent->Walk(visitor, method, direction)) return false;
      if (!further) throw Exception("Can not stop children call when recursing parents!");
      return visitor.AfterVisit(*this);
    }
    if (parent && !parent->Walk(visitor, method, direction)) return false;
    if (!visitor.Visit(*this, further)) return false;
    if (!further) throw Exception("Can not stop children call when recursing parents!");
    return visitor.AfterVisit(*this);
  }

  std::weak_ptr<TTreeNode<T>> parent_;
  std::vector<NodePtr> children_;
  T data_{};
};

}  // namespace quillon
