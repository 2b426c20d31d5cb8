#include "libs/yaml/expansion_budget.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "libs/yaml/exceptions.h"
#include "libs/yaml/node_access.h"

namespace quillon::yaml {
namespace {

// Counts the nodes a write visits, with each shared node's count remembered, so the walk
// stays linear however often aliases repeat a node.
class TExpansionCounter {
 public:
  explicit TExpansionCounter(std::size_t limit) : limit_(limit) {}

  std::size_t Count(const std::shared_ptr<IYAMLValue>& node, int depth) {
    ++distinct_;
    if (!node) return 1;
    const TYAMLValueType type = node->GetValueType();
    const bool collection = type == TYAMLValueType::vtMapping || type == TYAMLValueType::vtSequence ||
                            type == TYAMLValueType::vtSet;
    if (!collection) return 1;
    // Only a node held by more than its parent can be reached twice.
    const bool shared = node.use_count() > 1;
    if (shared) {
      if (auto it = known_.find(node.get()); it != known_.end()) {
        --distinct_;
        return it->second;
      }
    }
    // A tree that holds itself (built in code) or is deeper than the writers allow fails in
    // the writers with their own message; stop counting here.
    if (depth > kMaxDepth || !open_.insert(node.get()).second) return 1;
    std::size_t total = 1;
    if (type == TYAMLValueType::vtMapping) {
      for (const auto& [key, value] : TEntriesView(node)) total = Add(total, Count(value, depth + 1));
    } else {
      for (const auto& item : TItemsView(node)) total = Add(total, Count(item, depth + 1));
    }
    open_.erase(node.get());
    if (shared) known_.emplace(node.get(), total);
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

  std::size_t limit_;
  std::size_t distinct_ = 0;
  std::unordered_map<const IYAMLValue*, std::size_t> known_;
  std::unordered_set<const IYAMLValue*> open_;
};

}  // namespace

void CheckAliasExpansion(const std::shared_ptr<IYAMLValue>& root, std::size_t budget) {
  TExpansionCounter counter(budget);
  const std::size_t written = counter.Count(root, 0);
  if (written > counter.Distinct() + budget) {
    throw EYAMLException("Aliases expand the document beyond " + std::to_string(budget) +
                         " nodes; it cannot be written");
  }
}

}  // namespace quillon::yaml
