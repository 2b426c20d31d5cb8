// The fixture of the documentation and build console tests: the .NET action fixture's folder,
// variables and recording context, an options service holding the three consoles' option
// objects, and a project whose objects (file sets) the actions acquire.
#pragma once

#include <memory>
#include <string>

#include "core/actions/objects/property_set_action_fixture.h"
#include "core/options/options_list.h"
#include "core/options/options_service.h"
#include "core/options/options_store.h"
#include "core/variables/filesets/fileset_list.h"
#include "plugins/dotnet/nant/nant_options.h"
#include "plugins/dotnet/ndoc/ndoc_options.h"
#include "plugins/dotnet/sandcastle/sandcastle_options.h"
#include "plugins/dotnet/support/dotnet_action_fixture.h"

namespace quillon::testing {

class TConsoleProject : public TSerializableObject, public FakeProject {};

class DotNetConsoleTest : public DotNetActionTest {
 protected:
  void SetUp() override {
    DotNetActionTest::SetUp();
    ShutDownOptionsStore();
    // Option classes registered by an earlier test would answer for this one.
    ResetRegisteredOptionsList();
    RegisterOptionsService();
    RegisterCoreFileSets();
    objects_ = std::make_shared<TCountingObjects>();
    project_ = std::make_shared<TConsoleProject>();
    project_->SetProjectObjectService(objects_);
  }
  void TearDown() override {
    DotNetActionTest::TearDown();
    ShutDownOptionsStore();
    ResetRegisteredOptionsList();
  }

  // An action of the type started on the fixture's context, inside the fixture's project.
  template <class A>
  std::shared_ptr<TRunnable<A>> StartInProject() {
    auto action = Start<A>();
    action->SetRootObject(project_);
    return action;
  }

  std::shared_ptr<TCountingObjects> objects_;
  std::shared_ptr<TConsoleProject> project_;
};

}  // namespace quillon::testing
