// The names under which project files store the variable, IDE and call actions.
#include <gtest/gtest.h>

#include <string>

#include "core/actions/flowcontrol/include_project_action.h"
#include "core/actions/flowcontrol/include_project_parameters.h"
#include "core/actions/flowcontrol/run_action_list_action.h"
#include "core/actions/ide/save_project_action.h"
#include "core/actions/ide/status_actions.h"
#include "core/actions/variables/append_to_variable_action.h"
#include "core/actions/variables/define_variable_action.h"
#include "core/actions/variables/if_variable_defined_action.h"
#include "core/actions/variables/reset_variable_action.h"
#include "core/actions/variables/set_variable_action.h"
#include "core/serialization/serialization_registry.h"
#include "core/stepping/application_test_fixture.h"

namespace quillon {
namespace {

// Runs the application's start-up before each test, so the names checked are those start-up
// registers; the test registers none itself.
class ActionSerializationNames : public testing::ApplicationFixture {
 protected:
  void SetUp() override {
    // This override hides the base version, so the base set-up has to be called explicitly.
    ApplicationFixture::SetUp();
    StartWithFakeArchives();
  }
};

TEST_F(ActionSerializationNames, StartUpRegistersTheStoredNames) {
  // Holds class addresses because the registry is compared by class identity. These names are what
  // stored projects contain, so changing one here means existing files would no longer resolve to
  // the class under the old name.
  const std::pair<const TClassInfo*, const char*> expected[] = {
      {&TSetVariableAction::StaticClass(), "action.variable.set"},
      {&TAppendToVariableAction::StaticClass(), "action.variable.append"},
      {&TKWResetVariableAction::StaticClass(), "action.variable.reset"},
      {&TKWDefineVariableAction::StaticClass(), "action.variable.define"},
      {&TKWIfVariableDefined::StaticClass(), "action.variable.ifdefined"},
      {&TKWSaveProjectAction::StaticClass(), "action.saveproject"},
      {&TKWSetEstimatedProgressTotalAction::StaticClass(), "action.setprogress"},
      {&TKWSetBuildStatusMessage::StaticClass(), "action.setstatus"},
      {&TRunActionListAction::StaticClass(), "action.target.execute"},
      {&TIncludeProjectAction::StaticClass(), "action.project.include"},
      {&TProjectParameter::StaticClass(), "projectparameter"},
      {&TProjectParameterCollection::StaticClass(), "projectparametercollection"},
  };
  for (const auto& [cls, name] : expected) {
    // Both directions are checked: the name written for a class, and the class found when that
    // name is read. Checking one alone would miss a name that is written but leads to another
    // class on loading.
    EXPECT_EQ(TSerializationRegistry::FindSerializeName(*cls), name) << cls->Name();
    EXPECT_EQ(TSerializationRegistry::FindClass(name), cls) << name;
  }
  // A second name that is accepted for reading. The loop has already shown that the same class is
  // written as "action.target.execute", so this one must resolve without becoming the name used
  // for storing.
  EXPECT_EQ(TSerializationRegistry::FindClass("action.actionlist.run"), &TRunActionListAction::StaticClass());
}

}  // namespace
}  // namespace quillon
