// The generated project both per-action benchmarks use: N Set Variable actions, action i
// setting its own variable v{i} to "%base%/part{i}.o", written once per size as a text project.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "bench_folder.h"
#include "core/actions/variables/set_variable_action.h"
#include "core/contracts/target_interface.h"
#include "core/project/formats/project_file_factories.h"
#include "core/project/formats/project_writer.h"
#include "core/project/project.h"
#include "core/stepping/engine_startup.h"
#include "core/variables/variable_interfaces.h"

namespace quillon::bench {

// The file's path, or empty when it could not be written.
inline std::string SetVariableProject(int count) {
  static BenchFolder folder;
  static std::map<int, std::string> files;
  auto& file = files[count];
  if (!file.empty()) return file;
  InitCore();
  auto project = TKWProject::New();
  project->GetVariables()->AddVariable("base", "", TVariableType::btString, "", "/tmp/out", false, false, false,
                                       "", "");
  auto root = project->GetActionLists()->GetStartActionList()->GetRootAction();
  for (int i = 0; i < count; ++i) {
    const std::string variable = "v" + std::to_string(i);
    project->GetVariables()->AddVariable(variable, "", TVariableType::btString, "", "", false, false, false, "", "");
    auto action = std::make_shared<TSetVariableAction>();
    action->VariableName = variable;
    action->NewValue = "%base%/part" + std::to_string(i) + ".o";
    action->SetParent(root);
  }
  const std::string name = folder / ("set_variable_" + std::to_string(count) + ".tqp5");
  if (TProjectWriterFactory::CreateWriter(name)->WriteToFile(project, name, UTF8)) file = name;
  return file;
}

}  // namespace quillon::bench
