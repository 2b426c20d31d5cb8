// Resolves an action list's dependencies on other lists of its project into a tree, children
// before their parents when flattened, refusing missing lists and circular references.
#pragma once

#include <memory>

#include "core/base/exception.h"
#include "core/contracts/target_dependency_interface.h"
#include "core/utils/tree.h"

namespace quillon {

class ITarget;
class ITargetCollection;

// A dependency names an action list that the collection does not hold.
QUILLON_DECLARE_EXCEPTION(EDependencyNotFound, Exception);
// An action list occurs twice on one dependency path.
QUILLON_DECLARE_EXCEPTION(EDependencyCircularReference, Exception);

using TDependencyNode = TTreeNode<std::shared_ptr<ITargetDependency>>;

class TTargetDependencyResolver {
 public:
  // The root carries a new dependency on target itself; below it every dependency, enabled
  // or not, with the lists it depends on below it in turn. A list reached along two paths
  // occurs twice, so a layered project grows exponentially: runs use FlattenDependenciesFor.
  static std::shared_ptr<TDependencyNode> ResolveDependenciesFor(const std::shared_ptr<ITarget>& target,
                                                                 const std::shared_ptr<ITargetCollection>& targetList);
  // What ResolveDependenciesFor's tree flattened with Unique and ExcludeRoot gives, with the
  // same errors in the same order, but each list's dependencies are walked only once: a list
  // whose dependencies were walked without error adds no new dependency object when met
  // again, and meeting it again cannot raise either.
  static TTargetDependencyList FlattenDependenciesFor(const std::shared_ptr<ITarget>& target,
                                                      const std::shared_ptr<ITargetCollection>& targetList);
  // Other exceptions than a circular reference pass through.
  static bool TargetHasCircularDependencies(const std::shared_ptr<ITarget>& target,
                                            const std::shared_ptr<ITargetCollection>& targetList);
  // Whether target is dependentOf itself or one of the lists below it (IDs in any case).
  static bool TargetIsDependentOf(const std::shared_ptr<ITarget>& target, const std::shared_ptr<ITarget>& dependentOf,
                                  const std::shared_ptr<ITargetCollection>& targetList);
};

}  // namespace quillon
