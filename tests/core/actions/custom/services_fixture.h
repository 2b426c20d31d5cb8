// What the action-package service tests start from: an engine started once a suite, settings
// in a folder of each test, a test class for the script kind, and package files written on
// demand.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/actions/base_action.h"
#include "core/actions/custom/custom_action_services.h"
#include "core/actions/custom/package_key.h"
#include "core/actions/custom/user_package_def.h"
#include "core/actions/default_action_scripts.h"
#include "core/base/names.h"
#include "core/base/stream.h"
#include "core/ioc/core_ioc.h"
#include "core/options/options_store.h"
#include "core/stepping/engine_startup.h"
#include "core/utils/crypto_utils.h"
#include "core/utils/temp_folder.h"
#include "test_paths.h"

namespace quillon::testing {

// Stands in for the script-based action in the implementation table.
class TPackageProbeAction : public TKWAction {
  QUILLON_ACTION(TPackageProbeAction, TKWAction)
};

// One call of the package error callback. The strings are copies, because the callback receives
// references and the tests read them after the call has returned.
struct TReport {
  TPackageErrorReason Reason;
  std::string Package;
  std::string Text;
};

// Gives each test the services with nothing loaded, settings folders inside its own temporary
// folder, and a record of the package errors reported. A derived fixture that overrides SetUp or
// TearDown must call these versions too: SetUp before it uses the services, TearDown after its own
// actions have ended.
class ServicesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitCore(); }

  void SetUp() override {
    // Both variables are set before the options store is shut down, so a store opened later in the
    // test cannot have started from the previous folders.
    Point("QUILLON_MACHINE_SETTINGS_DIR", folder_ / "machine");
    Point("QUILLON_USER_SETTINGS_DIR", folder_ / "user");
    ShutDownOptionsStore();
    SetDefaultActionScriptsFolder(FixturesDir() + "/packages");
    // The script kind needs a class in the table before a test loads or builds packages of that
    // kind. TearDown takes it out again with an empty entry.
    SetUserActionImplClass(atScript, ActionClassOf<TPackageProbeAction>());
    services_ = TCoreCustomActions::Services();
    services_->Clear();
    services_->SetPackageErrorCallback([this](TPackageErrorReason reason, const std::string& package,
                                              const std::string& text) {
      reports_.push_back({reason, package, text});
      return true;
    });
  }
  void TearDown() override {
    services_->Clear();
    SetUserActionImplClass(atScript, {});
    SetDefaultActionScriptsFolder({});
    ShutDownOptionsStore();
    // Puts the environment back, since it belongs to the whole process and outlives the test.
    // Point stores an empty string for a variable that did not exist, so an empty value means
    // remove it, not set it to nothing.
    for (const auto& [name, value] : saved_) {
      if (value.empty()) {
        ::unsetenv(name.c_str());
      } else {
        ::setenv(name.c_str(), value.c_str(), 1);
      }
    }
  }

  void Point(const std::string& name, const std::string& value) {
    // The old value is copied before setenv runs, because the pointer from getenv may not stay
    // valid once the variable changes. A null pointer is stored as an empty string.
    const char* old = ::getenv(name.c_str());
    saved_.emplace_back(name, old ? old : "");
    ::setenv(name.c_str(), value.c_str(), 1);
  }

  // A package of script-kind actions; each name may carry its type ID after "=".
  static std::shared_ptr<IKWUserActionPackageDef> MakePackage(const std::string& name,
                                                              const std::vector<std::string>& actions) {
    auto package = TCoreIoC::Resolve<IKWUserActionPackageDef>();
    package->SetName(name);
    for (const std::string& entry : actions) {
      // For "Copy=ABC" the sign is at index 4, so the name is "Copy" and the ID is "ABC". Without
      // a sign, find gives npos, substr(0, npos) takes the whole entry as the name, and the ID
      // that NewAction left in place is kept.
      const auto equals = entry.find('=');
      auto action = package->NewAction(entry.substr(0, equals));
      if (equals != std::string::npos) action->SetActionID(entry.substr(equals + 1));
      // Built from the ID, so it has to come after SetActionID: "Copy=ABC" gives "test.abc".
      action->SetSerializeAs("test." + LowerAscii(action->GetActionID()));
      action->SetActionImplType(atScript);
      action->SetCategory("Test");
    }
    return package;
  }
  // Plain XML for ".pkg", enciphered for ".pkgx".
  std::string Save(const std::shared_ptr<IKWUserActionPackageDef>& package, const std::string& fileName) {
    const std::string file = folder_ / fileName;
    // The comparison is exact, so only a lower-case ".pkgx" ending is enciphered; every other name
    // is saved through SaveToFile.
    if (fileName.ends_with(".pkgx")) {
      TMemoryStream plain;
      package->SaveToStream(plain, "");
      // Writing leaves the position at the end of the stream, so it is moved back for the
      // encryption to read from the first byte.
      plain.SetPosition(0);
      TFileStream out(file, fmCreate);
      TCryptoUtils::EncryptStream(plain, out, ActionPackageKey());
    } else {
      package->SaveToFile(file, false);
    }
    return file;
  }
  // The reported texts in the order they arrived, for comparison with a whole expected list.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const TReport& report : reports_) texts.push_back(report.Text);
    return texts;
  }

  TempFolder folder_;
  std::shared_ptr<IKWCustomActionServices> services_;
  std::vector<TReport> reports_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

}  // namespace quillon::testing
