#include "libs/yaml/expansion_budget.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "libs/yaml/exceptions.h"
#include "libs/yaml/node_access.h"

namespace quillon::yaml {
namespace {

constexpr std::size_t kSizeMax = std::numeric_limits<std::size_t>::max();

// Byte and depth totals of alias-heavy trees may exceed any integer; they only size buffers.
std::size_t SaturatingAdd(std::size_t a, std::size_t b) { return a > kSizeMax - b ? kSizeMax : a + b; }

std::size_t SaturatingMul(std::size_t a, std::size_t b) { return b != 0 && a > kSizeMax / b ? kSizeMax : a * b; }

// The figures of one node's subtree. depthSum counts depths from the subtree's own root, so a
// shared node's figures hold wherever an alias puts it.
struct TTally {
  std::size_t count = 0;
  std::size_t bytes = 0;
  std::size_t depthSum = 0;
};

// Counts the nodes a write visits, with each shared node's figures remembered, so the walk
// stays linear however often aliases repeat a node.
class TExpansionCounter {
 public:
  explicit TExpansionCounter(std::size_t limit) : limit_(limit) {}

  TTally Count(const std::shared_ptr<IYAMLValue>& node, int depth) {
    ++distinct_;
    if (!node) return {1, 0, 0};
    const TYAMLValueType type = node->GetValueType();
    const bool collection = type == TYAMLValueType::vtMapping || type == TYAMLValueType::vtSequence ||
                            type == TYAMLValueType::vtSet;
    if (!collection) return {1, node->GetRawValue().size(), 0};
    // Only a node held by more than its parent can be reached twice.
    const bool shared = node.use_count() > 1;
    if (shared) {
      if (auto it = known_.find(node.get()); it != known_.end()) {
        --distinct_;
        return it->second;
      }
    }
    // A tree that holds itself (built in code) or is deeper than the writers allow fails in
    // the writers with their own message; stop counting here. A cycle always passes through
    // a node with a second owner, so only shared nodes are tracked, and the walk of an
    // ordinary tree allocates nothing.
    if (depth > kMaxDepth || (shared && !open_.insert(node.get()).second)) return {1, 0, 0};
    TTally total{1, 0, 0};
    if (type == TYAMLValueType::vtMapping) {
      for (const auto& [key, value] : TEntriesView(node)) {
        total.bytes = SaturatingAdd(total.bytes, key.size());
        AddChild(total, Count(value, depth + 1));
      }
    } else {
      for (const auto& item : TItemsView(node)) AddChild(total, Count(item, depth + 1));
    }
    if (shared) {
      open_.erase(node.get());
      known_.emplace(node.get(), total);
    }
    return total;
  }

  std::size_t Distinct() const { return distinct_; }

 private:
  static constexpr int kMaxDepth = 1100;

  // Saturates instead of wrapping: the totals of an alias bomb exceed any integer.
  std::size_t Add(std::size_t a, std::size_t b) const {
    const std::size_t cap = limit_ * 4 + distinct_;
    return (a > cap || b > cap - std::min(a, cap)) ? cap + 1 : a + b;
  }

  // A child's nodes lie one level deeper than the parent's root.
  void AddChild(TTally& total, const TTally& child) const {
    total.count = Add(total.count, child.count);
    total.bytes = SaturatingAdd(total.bytes, child.bytes);
    total.depthSum = SaturatingAdd(total.depthSum, SaturatingAdd(child.depthSum, child.count));
  }

  std::size_t limit_;
  std::size_t distinct_ = 0;
  std::unordered_map<const IYAMLValue*, TTally> known_;
  std::unordered_set<const IYAMLValue*> open_;
};

}  // namespace

std::size_t TWrittenTreeSize::EstimateBytes(std::size_t perNode, std::size_t indentBytes) const {
  // Beyond this, growing as the text comes costs little next to writing it.
  constexpr std::size_t kMaxReserve = std::size_t{256} << 20;
  const std::size_t estimate = SaturatingAdd(
      TextBytes, SaturatingAdd(SaturatingMul(Nodes, perNode), SaturatingMul(DepthSum, indentBytes)));
  return std::min(estimate, kMaxReserve);
}

TWrittenTreeSize CheckAliasExpansion(const std::shared_ptr<IYAMLValue>& root, std::size_t budget) {
  TExpansionCounter counter(budget);
  const TTally written = counter.Count(root, 0);
  if (written.count > counter.Distinct() + budget) {
    throw EYAMLException("Aliases expand the document beyond " + std::to_string(budget) +
                         " nodes; it cannot be written");
  }
  return {written.count, written.bytes, written.depthSum};
}

}  // namespace quillon::yaml
