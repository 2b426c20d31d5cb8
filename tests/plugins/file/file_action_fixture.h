// The file package's actions in a small project: a root over a namespace, a project that hands
// out file sets (counting locks taken and given back), a temporary folder, and the driver of
// the flow tests to run loops with their children.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/actions/flowcontrol/flow_test_fixture.h"
#include "core/actions/objects/property_set_action_fixture.h"
#include "core/utils/temp_folder.h"
#include "core/variables/filesets/fileset_list.h"
#include "core/variables/filesets/fileset_object.h"
#include "core/variables/filesets/fileset_part_interfaces.h"

namespace quillon::filetest {
namespace {

class FileActionTest : public flowtest::FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    RegisterCoreFileSets();
    objects_ = std::make_shared<testing::TCountingObjects>();
    project_ = std::make_shared<testing::TProjectRoot>();
    project_->SetProjectObjectService(objects_);
    project_->SetVariables(variables_);
  }
  void TearDown() override {
    EXPECT_EQ(objects_->acquired, objects_->released) << "a file set stayed locked";
    FlowTest::TearDown();
  }

  // An action of the project, under parent (the root when none).
  template <class A>
  std::shared_ptr<A> Make(const std::shared_ptr<TKWAction>& parent = nullptr) {
    auto action = Add<A>(parent);
    action->SetRootObject(project_);
    return action;
  }
  bool Run(TKWAction& action) {
    context_ = std::make_shared<TFakeActionContext>();
    return RunOnce(action);
  }
  // A file set of the project over base, listing what the patterns find, sorted by name.
  std::shared_ptr<TKWFileSetObject> AddFileSet(const std::string& name, const std::string& base,
                                               const std::vector<std::string>& patterns, bool recurse = false) {
    auto fileSet = std::dynamic_pointer_cast<TKWFileSetObject>(TCoreIoC::Resolve<IKWFileSet>());
    fileSet->Set_Name(name);
    fileSet->SetBaseDirectory(base);
    for (const std::string& item : patterns) {
      auto pattern = fileSet->GetPatternList()->AddFileSetPattern();
      pattern->SetItem(item);
      pattern->SetRecurse(recurse);
      pattern->SetIncludedAttributes(TIncludedAttributes::FilesOnly);
    }
    fileSet->SetSortBy(fsNameASCII);
    fileSet->SetSortAscending(true);
    objects_->objects.push_back(fileSet);
    return fileSet;
  }
  std::string Value(const std::string& name) { return variables_->GetVariableValue(name).ToString(); }
  // Every logged line, for failure output.
  std::string Log() const {
    std::string text;
    for (const std::string& line : context_->Messages()) text += line + "\n";
    return text;
  }
  // Makes the folders on the way and writes the file.
  std::string Put(const std::string& name, const std::string& bytes = "x") {
    std::filesystem::create_directories(std::filesystem::path(folder_ / name).parent_path());
    return folder_.Write(name, bytes);
  }

  testing::TempFolder folder_;
  std::shared_ptr<testing::TCountingObjects> objects_;
  std::shared_ptr<testing::TProjectRoot> project_;
};

}  // namespace
}  // namespace quillon::filetest
