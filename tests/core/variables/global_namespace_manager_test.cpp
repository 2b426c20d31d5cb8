/*
 * Checks a manager that holds one namespace of environment values and one of system values, and
 * can refill another namespace from either with clones. The fixture sets a process variable before
 * it constructs the manager, so a test can tell the values taken at start from later changes. The
 * other tests need no fixture: they check two name predicates and the registration with the
 * container, which runs between two releases of the singletons.
 */
#include "core/variables/global_namespace_manager.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "core/base/engine_version.h"
#include "core/ioc/core_ioc.h"
#include "core/variables/namespace.h"
#include "platform/environment.h"

namespace quillon {
namespace {

class GlobalNamespaceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // This has to come before the manager is constructed, because the manager keeps the
    // environment as it was then. If the set fails, the fatal assertion leaves manager_ null and
    // the test body does not run.
    ASSERT_TRUE(TProcessEnvironment::TrySet("QUILLON_GLOBAL_TEST", "C:\\X", error));
    manager_ = std::make_shared<TGlobalVariablesNamespaceManager>();
  }
  void TearDown() override {
    std::string error;
    // The process environment outlives the test, so the variable is taken out again; a failure
    // here is not reported.
    TProcessEnvironment::TryUnset("QUILLON_GLOBAL_TEST", error);
  }

  std::shared_ptr<TGlobalVariablesNamespaceManager> manager_;
};

TEST_F(GlobalNamespaceManagerTest, EnvironmentNamespaceHoldsTheStartUpEnvironment) {
  auto environment = manager_->GetEnvironmentVariableNamespace();
  EXPECT_EQ(environment->GetName(), "Environment");
  EXPECT_EQ(environment->GetNameSpaceScope(), TVariableScope::vtEnvironment);
  auto variable = environment->GetVariable("QUILLON_GLOBAL_TEST");
  ASSERT_NE(variable, nullptr);
  EXPECT_EQ(variable->GetVariableType(), TVariableType::btString);
  EXPECT_EQ(variable->GetGroupName(), "Environment");
  EXPECT_EQ(variable->GetAsString(), "C:\\X");
  EXPECT_EQ(environment->GetParentNamespace(), nullptr);
  EXPECT_EQ(environment->GetMessageChannel(), nullptr);
}

TEST_F(GlobalNamespaceManagerTest, ReloadRestoresTheStartUpValues) {
  std::string error;
  // The process value now differs from the one the manager holds, so the reload has to put back
  // both the process variable and the target's entry.
  ASSERT_TRUE(TProcessEnvironment::TrySet("QUILLON_GLOBAL_TEST", "changed", error));
  auto target = std::make_shared<TVariableNamespace>();
  target->SetNameSpaceScope(TVariableScope::vtEnvironment);
  // The manager does not know this name. Its absence after the reload shows that the target is
  // emptied before it is filled, not merged.
  target->AddVariable("Stale", "", TVariableType::btString, "", "", false, false, false, "", "");
  manager_->ReloadEnvironmentVariables(target);
  EXPECT_FALSE(target->ContainsVariable("Stale"));
  EXPECT_EQ(TProcessEnvironment::Get("QUILLON_GLOBAL_TEST"), "C:\\X");
  EXPECT_EQ(target->GetVariableValue("QUILLON_GLOBAL_TEST").ToString(), "C:\\X");
  // The target holds clones, not the manager's own variables.
  EXPECT_NE(target->GetVariable("QUILLON_GLOBAL_TEST"),
            manager_->GetEnvironmentVariableNamespace()->GetVariable("QUILLON_GLOBAL_TEST"));
}

TEST_F(GlobalNamespaceManagerTest, SystemVariablesHaveTheirTypedValues) {
  auto app = manager_->GetSystemVariableNamespace();
  EXPECT_EQ(app->GetName(), "Application");
  EXPECT_EQ(app->GetNameSpaceScope(), TVariableScope::vtSystem);
  // Type and value are compared separately, so the text "0" would not pass for the integer 0.
  // TQISELEVATED depends on who runs the test: -1 for root, 0 for other users.
  struct Case {
    const char* name;
    TVarType type;
    TVariant value;
  } cases[] = {
      {"RUNTYPE", varInteger, TVariant(0)},          {"IGNOREDERRORS", varInteger, TVariant(0)},
      {"ERRORCOUNT", varInteger, TVariant(0)},       {"TQIGNOREDRUNERRORS", varInteger, TVariant(0)},
      {"TQRUNERRORS", varInteger, TVariant(0)},      {"ISINTERACTIVE", varBoolean, TVariant(true)},
      {"ISINCLUDEDPROJECT", varBoolean, TVariant(false)}, {"IS64BITOS", varBoolean, TVariant(false)},
      {"ISAUTORUN", varBoolean, TVariant(false)},    {"ISCONSOLE", varBoolean, TVariant(false)},
      {"TQISELEVATED", varInteger, TVariant(::geteuid() == 0 ? -1 : 0)},
      {"DOSCMD", varUString, TVariant("/bin/sh")},   {"PROJECTDIR", varUString, TVariant("")},
      {"TQVERSION", varUString, TVariant(EngineVersionText())},
  };
  for (const auto& c : cases) {
    auto variable = app->GetVariable(c.name);
    ASSERT_NE(variable, nullptr) << c.name;
    EXPECT_EQ(variable->GetVariableScope(), TVariableScope::vtSystem) << c.name;
    EXPECT_EQ(variable->GetVariableType(), TVariableType::btVariant) << c.name;
    EXPECT_EQ(variable->GetAsVariant().VarType(), c.type) << c.name;
    EXPECT_TRUE(variable->GetAsVariant() == c.value) << c.name;
  }
  const std::string folder = app->GetVariableValue("TESSERADIR").ToString();
  // Fatal because back() on an empty string is undefined behaviour.
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(app->GetVariableValue("PROGRAMFILESX64").ToString(), app->GetVariableValue("PROGRAMFILESX86").ToString());
  EXPECT_FALSE(app->GetVariableValue("TQSTARTINGDIR").ToString().empty());
  // Four numbers, as a version resource gives them.
  const std::string version = EngineVersionText();
  EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 3) << version;
  // No Windows system folder here.
  EXPECT_FALSE(app->ContainsVariable("SYSDIR"));
}

TEST_F(GlobalNamespaceManagerTest, ReloadSystemVariablesRefillsWithClones) {
  auto target = std::make_shared<TVariableNamespace>();
  target->SetNameSpaceScope(TVariableScope::vtSystem);
  manager_->ReloadSystemVariables(target);
  EXPECT_EQ(target->GetCount(), manager_->GetSystemVariableNamespace()->GetCount());
  // A write to the target must stop at the clone: the target gets 3 while the manager's own
  // ERRORCOUNT stays 0.
  target->SetVariableValue("ERRORCOUNT", TVariant(3));
  EXPECT_EQ(manager_->GetSystemVariableNamespace()->GetVariableValue("ERRORCOUNT").ToInt64(), 0);
}

TEST(GlobalNamespaceNamesTest, ProtectedAndReservedNames) {
  // The mixed spellings show that letter case does not matter. TQVERSION is a system variable and
  // still not protected, so being in the system namespace is not enough.
  const std::pair<const char*, bool> protectedNames[] = {
      {"projectdir", true}, {"RUNTYPE", true}, {"TqRunErrors", true}, {"TQVERSION", false}, {"PATH", false}};
  for (const auto& [name, expected] : protectedNames) EXPECT_EQ(IsProtectedVariable(name), expected) << name;
  const std::pair<const char*, bool> reserved[] = {
      {"application", true}, {"ENVIRONMENT", true}, {"Project", true}, {"local", true}, {"System", false}};
  for (const auto& [name, expected] : reserved) EXPECT_EQ(IsReservedWord(name), expected) << name;
}

TEST(GlobalNamespaceServiceTest, OneManagerPerContainer) {
  // Releasing first keeps a manager made by an earlier test from answering here, and the release
  // at the end does the same for later tests.
  TCoreIoC::ReleaseSingletons();
  RegisterGlobalNamespaceManager();
  auto first = TCoreGlobalVariableNamespaceManager::Service();
  EXPECT_EQ(first, TCoreGlobalVariableNamespaceManager::Service());
  first->Lock();
  first->Unlock();
  TCoreIoC::ReleaseSingletons();
}

}  // namespace
}  // namespace quillon
