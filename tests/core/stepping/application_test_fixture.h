// The fixture of the application-instance tests: an engine started from scratch for each test,
// with recording archives in place of the run log when a test asks for them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/register_core_actions.h"
#include "core/ioc/core_ioc.h"
#include "core/logging/build_history_collection.h"
#include "core/logging/log_archive.h"
#include "core/logging/recording_log_archive.h"
#include "core/scripting/dispatch_wrapper_data.h"
#include "core/stepping/application.h"
#include "core/stepping/engine_startup.h"
#include "core/variables/expansion_hook.h"

namespace quillon::testing {

// An engine started from scratch; with fakeArchives every start-up step runs but the
// archive's, whose place a recording factory takes.
class ApplicationFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    savedHook_ = GetNamespaceExpansionHook();
    Fresh();
  }
  void TearDown() override {
    Fresh();
    SetNamespaceExpansionHook(savedHook_ ? *savedHook_ : TNamespaceExpansionHook{});
  }
  static void Fresh() {
    TCoreIoC::ReleaseSingletons();
    TDispatchWrapperData::Cleanup();
    core_actions::ResetRegistration();
    engine_startup::ResetForTests();
  }
  void StartWithFakeArchives() {
    TCoreIoCRegister::RegisterType<IKWLogArchive>(false, [this]() -> std::shared_ptr<IInterface> {
      archives_.push_back(std::make_shared<TRecordingLogArchive>());
      return archives_.back();
    });
    for (const TStartUpStep& step : UnitStartUpSteps()) {
      if (step.Run == &RegisterLogArchiveTypes) {
        TCoreIoCRegister::RegisterType<IKWBuildHistoryCollection, TKWBuildHistoryCollection>(false);
      } else if (step.Run) {
        step.Run();
      }
    }
    engine_startup::MarkUnitsStartedForTests();
    InitCore();
  }
  std::vector<std::string> Opens() {
    std::vector<std::string> opens;
    for (const auto& archive : archives_) {
      for (const std::string& call : archive->Calls()) {
        if (call.rfind("Open ", 0) == 0) opens.push_back(call.substr(5));
      }
    }
    return opens;
  }
  static std::shared_ptr<TKWApplication> NewInstance(bool useLog = true) {
    return std::static_pointer_cast<TKWApplication>(NewApplicationInstance(useLog));
  }

  std::shared_ptr<const TNamespaceExpansionHook> savedHook_;
  std::vector<std::shared_ptr<TRecordingLogArchive>> archives_;
};

}  // namespace quillon::testing
