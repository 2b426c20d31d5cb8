#include "core/stepping/target_dependency_resolver.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "core/base/format.h"
#include "core/base/names.h"
#include "core/contracts/target_interface.h"
#include "core/project/target_dependency.h"

namespace quillon {

namespace {

using DependencyPtr = std::shared_ptr<ITargetDependency>;

bool SameDependency(const DependencyPtr& a, const DependencyPtr& b) {
  return SameText(a->GetTargetID(), b->GetTargetID());
}

std::string DescribeDependency(const DependencyPtr& dependency) { return dependency->GetTargetID(); }

[[noreturn]] void RaiseNotFound(const std::string& targetID) {
  throw EDependencyNotFound(Format("Action List [%s] not found in Action List Collection provided", {targetID}));
}

// The dependencies of list go below node, then theirs below each of them, depth first.
void Expand(TDependencyNode& node, const ITarget& list, const ITargetCollection& targetList) {
  auto dependencies = list.GetDependencies();
  if (!dependencies) return;
  for (const auto& dependency : dependencies->GetItems()) {
    auto child = TDependencyNode::Create(dependency);
    node.CheckForDuplicates(SameDependency, TVisitorDirection::VisitParents, DescribeDependency);
    node.AddChild(child);
  }
  for (const auto& child : node.GetChildren()) {
    auto found = targetList.GetListByTargetID(child->GetData()->GetTargetID());
    if (!found) RaiseNotFound(child->GetData()->GetTargetID());
    Expand(*child, *found, targetList);
  }
}

// The tree's walk without the tree: the path from the root holds the target IDs the tree's
// duplicate check would walk, and a list whose dependencies were walked without error is not
// walked again, since every dependency object below it has been taken already.
class TFlattener {
 public:
  explicit TFlattener(const ITargetCollection& targetList) : targetList_(targetList) {}

  TTargetDependencyList Run(const ITarget& target) {
    path_.push_back(target.GetTargetID());
    Expand(target);
    return std::move(result_);
  }

 private:
  void Expand(const ITarget& list) {
    auto dependencies = list.GetDependencies();
    if (!dependencies || dependencies->GetCount() == 0) return;
    CheckPath();
    for (const auto& dependency : dependencies->GetItems()) {
      const std::string targetID = dependency->GetTargetID();
      ITarget* found = Lookup(targetID);
      if (!walked_.contains(found)) {
        path_.push_back(targetID);
        Expand(*found);
        path_.pop_back();
        walked_.insert(found);
      }
      if (taken_.insert(dependency.get()).second) result_.push_back(dependency);
    }
  }

  // The collection searches its lists one by one; each ID is asked for once.
  ITarget* Lookup(const std::string& targetID) {
    auto known = found_.find(targetID);
    if (known != found_.end()) return known->second.get();
    auto found = targetList_.GetListByTargetID(targetID);
    if (!found) RaiseNotFound(targetID);
    return found_.emplace(targetID, std::move(found)).first->second.get();
  }

  // The path above the last entry was checked when its lists were expanded, so only the last
  // entry can repeat; the message names the repeated entry nearest to it and the one below.
  void CheckPath() const {
    const std::string& last = path_.back();
    for (std::size_t i = path_.size() - 1; i-- > 0;) {
      if (SameText(path_[i], last)) {
        throw EDependencyCircularReference(
            Format("Item [%s] and [%s] reference each other.", {path_[i], path_[i + 1]}));
      }
    }
  }

  const ITargetCollection& targetList_;
  std::vector<std::string> path_;
  NameMap<std::shared_ptr<ITarget>> found_;
  std::unordered_set<const ITarget*> walked_;
  std::unordered_set<const ITargetDependency*> taken_;
  TTargetDependencyList result_;
};

}  // namespace

std::shared_ptr<TDependencyNode> TTargetDependencyResolver::ResolveDependenciesFor(
    const std::shared_ptr<ITarget>& target, const std::shared_ptr<ITargetCollection>& targetList) {
  auto root = TDependencyNode::Create(std::make_shared<TTargetDependency>(target->GetTargetID(), nullptr, false, true));
  try {
    Expand(*root, *target, *targetList);
  } catch (const ETreeNodeAlreadyExists& e) {
    throw EDependencyCircularReference(e.Message());
  }
  return root;
}

TTargetDependencyList TTargetDependencyResolver::FlattenDependenciesFor(
    const std::shared_ptr<ITarget>& target, const std::shared_ptr<ITargetCollection>& targetList) {
  return TFlattener(*targetList).Run(*target);
}

bool TTargetDependencyResolver::TargetHasCircularDependencies(const std::shared_ptr<ITarget>& target,
                                                              const std::shared_ptr<ITargetCollection>& targetList) {
  try {
    FlattenDependenciesFor(target, targetList);
  } catch (const EDependencyCircularReference&) {
    return true;
  }
  return false;
}

bool TTargetDependencyResolver::TargetIsDependentOf(const std::shared_ptr<ITarget>& target,
                                                    const std::shared_ptr<ITarget>& dependentOf,
                                                    const std::shared_ptr<ITargetCollection>& targetList) {
  const std::string targetID = target->GetTargetID();
  if (SameText(targetID, dependentOf->GetTargetID())) return true;
  for (const auto& dependency : FlattenDependenciesFor(dependentOf, targetList)) {
    if (SameText(targetID, dependency->GetTargetID())) return true;
  }
  return false;
}

}  // namespace quillon
