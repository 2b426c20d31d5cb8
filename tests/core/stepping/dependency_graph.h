// Action lists with dependencies on each other, held in one collection, for the resolver's
// and the dependency runner's tests and benchmarks.
#pragma once

#include <memory>
#include <string>

#include "core/ioc/ioc_exceptions.h"
#include "core/actions/root_action.h"
#include "core/project/target.h"
#include "core/project/target_collection.h"
#include "core/project/target_dependency.h"

namespace quillon::testing {

inline void RegisterDependencyGraphTypes() {
  try {
    RegisterTargetTypes();
  } catch (const EIoCException&) {
    // Another suite of this process registered them first.
  }
  RegisterTargetDependencyTypes();
  RegisterRootAction();
}

class TDependencyGraph {
 public:
  TDependencyGraph() : lists_(std::make_shared<TTargetCollection>()) {}

  // A list whose TargetID and name are both `id`.
  std::shared_ptr<ITarget> Add(const std::string& id) {
    auto list = std::make_shared<TTarget>();
    list->SetTargetID(id);
    list->SetListName(id);
    lists_->Add(list);
    return list;
  }
  std::shared_ptr<ITarget> Get(const std::string& id) const { return lists_->GetListByTargetID(id); }
  // from depends on `to` (an ID that need not name a list).
  std::shared_ptr<ITargetDependency> Depend(const std::string& from, const std::string& to, bool enabled = true) {
    auto dependencies = Get(from)->GetDependencies();
    dependencies->Add(to, nullptr, false, enabled);
    return dependencies->GetItem(dependencies->GetCount() - 1);
  }
  const std::shared_ptr<TTargetCollection>& Lists() const { return lists_; }

 private:
  std::shared_ptr<TTargetCollection> lists_;
};

}  // namespace quillon::testing
