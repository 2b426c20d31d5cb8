// The project both project benchmarks work on: ten action lists of 1,000 list actions with
// multi-line texts and retry settings, every tenth action with a script.
#pragma once

#include <memory>
#include <string>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/lists/list_actions.h"
#include "core/contracts/target_interface.h"
#include "core/project/project.h"

namespace quillon::bench {

// The engine's types must be registered before (InitCore, or the benchmark's own list).
inline std::shared_ptr<TKWProject> MakeTenListProject() {
  auto project = TKWProject::New();
  project->SetName("Benchmark project");
  auto lists = project->GetActionLists();
  for (int list = 0; list < 10; ++list) {
    auto target = lists->AddNewActionList("List " + std::to_string(list));
    for (int i = 0; i < 1000; ++i) {
      auto action = std::make_shared<TKWListPushAction>();
      action->SetDescription("Queue build step " + std::to_string(i));
      action->SetActionComment("Copies the build output\r\nto the drop folder = %DROP%");
      action->SetListName("Steps");
      action->Item = "%BUILD_DIR%\\out\\step" + std::to_string(i) + ".log";
      if (i % 10 == 0) action->AddScript("BeforeAction")->SetScript("function before() {\r\n  log(\"starting\");\r\n}");
      action->SetMaxRetryAttempts(i % 3);
      action->SetIgnoreFailure(i % 2 == 0);
      action->SetParent(target->GetRootAction());
    }
  }
  return project;
}

}  // namespace quillon::bench
