// One action of a benchmark run as the engine runs it: a bare project to hang it on, its
// properties set from their stored text as a project file sets them, and a run that records
// its messages in a context of its own.
#pragma once

#include <memory>
#include <string>

#include "../tests/core/actions/fake_action_context.h"
#include "../tests/core/project/fake_project.h"
#include "core/actions/base_action.h"
#include "core/base/reflection/class_info.h"
#include "core/serialization/rtti.h"
#include "core/serialization/serializable_object.h"

namespace quillon::bench {

class TBenchProject : public TSerializableObject, public testing::FakeProject {};

template <class A>
std::shared_ptr<A> MakeAction(const std::shared_ptr<TBenchProject>& project) {
  auto action = std::make_shared<A>();
  action->SetRootObject(project);
  return action;
}

inline void SetStored(TObject& action, const std::string& name, const std::string& value) {
  SetPropAsString(action, action.ClassType().FindProperty(name), value);
}

// Starts, executes and ends the action; its result.
inline bool RunAction(TKWAction& action) {
  auto context = std::make_shared<TFakeActionContext>();
  action.StartAction(context);
  const bool result = action.DoExecute();
  action.EndAction(result);
  return result;
}

}  // namespace quillon::bench
