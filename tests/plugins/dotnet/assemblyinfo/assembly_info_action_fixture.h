// The AssemblyInfo action tests' project: a ".Net Assembly Info" set "Num" reachable by name
// through the project's property-set service, files in a temporary folder, and a run context
// whose event scripts are bodies the test gives.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/objects/property_set_action_fixture.h"
#include "core/ioc/core_ioc.h"
#include "core/scripting/core_scripting_service.h"
#include "core/utils/temp_folder.h"
#include "core/variables/propertysets/property_set_list.h"
#include "core/variables/propertysets/property_set_service.h"
#include "core/variables/variable_fixture.h"

namespace quillon::testing {

// Gives the AssemblyInfo tests a project whose property set "Num" can be found by name, and a way
// to run an action with its event scripts. A test writes its input files, puts script bodies into
// scripts_ under the event's name, calls RunWithScripts and then reads the files and the log. The
// set is shared between the fixture and the project, so a change an action makes to it is visible
// through numbers_.
class AssemblyInfoActionTest : public PropertySetActionsTest {
 protected:
  using TScriptBody = std::function<void(IKWActionScriptParams& params)>;

  void SetUp() override {
    // Clears registrations left by an earlier test; the services are then registered before the
    // base SetUp and the project need them.
    TCoreIoC::ReleaseSingletons();
    RegisterCoreScriptingService();
    RegisterPropertySetListType();
    PropertySetActionsTest::SetUp();
    numbers_ = std::make_shared<TKWDotNetVersionInfoPropertySetObject>();
    numbers_->SetName("Num");
    objects_->objects.push_back(numbers_);
    project_->SetPropertySetService(std::make_shared<TKWPropertySetServiceImpl>(objects_));
    testing_support::AddVar(*variables_, "Dir", TVariant(folder_.Path()));
  }
  void TearDown() override { TCoreIoC::ReleaseSingletons(); }

  // Creates missing folders, so the name may contain a subfolder, and writes in binary so that
  // line endings stay exactly as given.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = folder_.Path() + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // A file that does not exist reads as an empty string, so a test that expects no text cannot
  // tell it from an empty file.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  bool RunWithScripts(TKWAction& action) {
    context_ = std::make_shared<TFakeActionContext>();
    // Called for each event the action raises. False means that the action has no such script; a
    // script without a body in scripts_ still counts as run. The body gets the script's own
    // parameters, so what it changes there reaches the action.
    context_->SetScriptCallback([this](IKWAction& running, const std::string& name, TVariant&) {
      auto* base = dynamic_cast<TKWAction*>(&running);
      auto script = base ? base->GetScriptByName(name) : nullptr;
      if (!script) return false;
      if (auto body = scripts_.find(name); body != scripts_.end()) body->second(*script->GetParams());
      return true;
    });
    action.StartAction(context_);
    const bool result = action.DoExecute();
    // Ends the action with the same result the caller gets, after failures too.
    action.EndAction(result);
    return result;
  }

  // Covers the latest run only, because each RunWithScripts makes a new context.
  std::vector<std::string> Messages() const { return context_->Messages(); }
  std::string Log() const {
    std::string text;
    for (const std::string& line : Messages()) text += line + "\n";
    return text;
  }
  // Matches the end of a log line, not its start: "done" is also found in "Information: done".
  bool Logged(const std::string& line) const { return Log().find(line + "\n") != std::string::npos; }

  TempFolder folder_;
  std::shared_ptr<TKWDotNetVersionInfoPropertySetObject> numbers_;
  std::map<std::string, TScriptBody> scripts_;
};

}  // namespace quillon::testing
