/*
 * Checks how option strings are expanded, how the variables behind them are listed, and how the
 * options service obtains an expander. Expansion goes through a process-wide hook, so the fixture
 * saves that hook, lets a test replace it with a recorder, and puts it back afterwards. The
 * recorder copies its arguments into locals of the test, which are examined once the call has
 * returned. The factory test stands apart from the fixture and works on another process-wide
 * setting.
 */
#include "core/variables/option_string_expander.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include "core/base/names.h"
#include "core/base/string_list.h"
#include "core/ioc/core_ioc.h"
#include "core/options/options_service.h"
#include "core/variables/expansion_hook.h"
#include "core/variables/global_namespace_manager.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {
namespace {

// The process's expansion entry point is replaced by one that records what it was given.
class OptionStringExpandTest : public ::testing::Test {
 protected:
  OptionStringExpandTest() : saved_(GetNamespaceExpansionHook()) {
    ::setenv("QUILLON_OPTIONS_PROBE", "probe", 1);
    // Releasing the singletons after the variable is set means the manager registered next starts
    // afresh, so its environment namespace can include QUILLON_OPTIONS_PROBE whatever ran earlier.
    TCoreIoC::ReleaseSingletons();
    RegisterGlobalNamespaceManager();
  }
  ~OptionStringExpandTest() override {
    // A null saved_ must not be dereferenced, so an empty hook is installed instead. The recorder
    // captures locals of the test by reference and must not be called once the test body has
    // ended.
    SetNamespaceExpansionHook(saved_ ? *saved_ : TNamespaceExpansionHook{});
    TCoreIoC::ReleaseSingletons();
    ::unsetenv("QUILLON_OPTIONS_PROBE");
  }

  std::shared_ptr<const TNamespaceExpansionHook> saved_;
  TOptionStringExpand expand_;
};

TEST_F(OptionStringExpandTest, ExpandsInCopiesOfTheGlobalNamespacesWithoutAProject) {
  std::shared_ptr<IVariableNameSpace> seen, seenParent;
  // Both flags start opposite to what the first expansion must pass, so a hook that never ran
  // fails the checks.
  bool seenDefault = true;
  bool seenRaise = false;
  SetNamespaceExpansionHook([&](bool useDefault, const std::shared_ptr<IInterface>& project,
                                const std::shared_ptr<IVariableNameSpace>& nameSpace, const TAntiRecursionPtr& guard,
                                const std::string& value, bool raise) {
    EXPECT_EQ(project, nullptr);
    EXPECT_NE(guard, nullptr);
    // Shared pointers keep the namespaces alive after the call, so they can be examined below.
    seen = nameSpace;
    seenParent = nameSpace->GetParentNamespace();
    seenDefault = useDefault;
    seenRaise = raise;
    return "<" + value + ">";
  });
  // Empty text must return before the hook is reached: the recorder would have answered "<>" and
  // filled seen.
  EXPECT_EQ(expand_.ExpandString("", true), "");
  EXPECT_EQ(seen, nullptr);
  EXPECT_EQ(expand_.ExpandString("%x%", true), "<%x%>");
  EXPECT_FALSE(seenDefault);
  EXPECT_TRUE(seenRaise);
  auto manager = TCoreGlobalVariableNamespaceManager::Service();
  ASSERT_TRUE(seen);
  EXPECT_NE(seen, manager->GetSystemVariableNamespace());
  EXPECT_EQ(seen->GetNameSpaceScope(), TVariableScope::vtSystem);
  ASSERT_TRUE(seenParent);
  EXPECT_NE(seenParent, manager->GetEnvironmentVariableNamespace());
  EXPECT_EQ(seenParent->GetNameSpaceScope(), TVariableScope::vtEnvironment);
  // Changing the copy leaves the global namespace alone.
  seen->SetVariableValue("ERRORCOUNT", TVariant(5));
  EXPECT_EQ(manager->GetSystemVariableNamespace()->GetVariableValue("ERRORCOUNT").ToInt64(), 0);

  EXPECT_EQ(expand_.ExpandStringWithDefaultValues("d", false), "<d>");
  EXPECT_TRUE(seenDefault);
  EXPECT_FALSE(seenRaise);
}

TEST_F(OptionStringExpandTest, ListsTheVariablesOfTheChainByScopeAndType) {
  auto contains = [](const TStringList& list, std::string_view line) { return list.IndexOf(line) >= 0; };
  TStringList all;
  // Empty scope and type sets filter nothing. The second argument drops variables such as
  // ERRORCOUNT, and the fourth appends "=" and the type to the name.
  expand_.GetVariablesList(all, false, {}, false, {});
  EXPECT_TRUE(contains(all, "ERRORCOUNT"));
  EXPECT_TRUE(contains(all, "QUILLON_OPTIONS_PROBE"));

  TStringList updatable;
  expand_.GetVariablesList(updatable, true, {}, true, {});
  EXPECT_FALSE(contains(updatable, "ERRORCOUNT=btInteger"));
  EXPECT_TRUE(contains(updatable, "QUILLON_OPTIONS_PROBE=btString")) << updatable.Text();

  TStringList systemOnly;
  expand_.GetVariablesList(systemOnly, true, TVariableScopes{TVariableScope::vtSystem}, false, {});
  // The probe passed the same updatable filter above, so here it is the scope that removes it.
  EXPECT_FALSE(contains(systemOnly, "QUILLON_OPTIONS_PROBE"));

  TStringList strings;
  expand_.GetVariablesList(strings, false, {}, true, TVariableTypes{TVariableType::btString});
  EXPECT_TRUE(contains(strings, "QUILLON_OPTIONS_PROBE=btString"));
  for (const std::string& line : strings) EXPECT_NE(line.find("=btString"), std::string::npos) << line;
  TStringList dates;
  expand_.GetVariablesList(dates, false, {}, false, TVariableTypes{TVariableType::btDateTime});
  EXPECT_FALSE(contains(dates, "QUILLON_OPTIONS_PROBE"));

  TStringList pairs;
  // This line must vanish, because the call replaces the content of the list instead of adding to
  // it.
  pairs.Add("stale");
  expand_.GetVariablesNameDefaultValuePairs(pairs);
  EXPECT_FALSE(contains(pairs, "stale"));
  EXPECT_TRUE(contains(pairs, "QUILLON_OPTIONS_PROBE=probe"));
  // Neighbours are compared without regard to case, and equal lines are allowed.
  for (int i = 1; i < pairs.Count(); ++i) EXPECT_LE(CompareText(pairs[i - 1], pairs[i]), 0);
}

TEST(OptionStringExpandFactoryTest, TheOptionsServiceHandsOutWhatStartUpInstalled) {
  auto service = std::make_shared<TOptionsService>();
  SetOptionStringExpandFactory({});
  EXPECT_EQ(service->GetStringExpand(), nullptr);
  RegisterOptionStringExpand();
  // Holding the first expander keeps its address from being reused, so the inequality below proves
  // a second object.
  auto first = service->GetStringExpand();
  EXPECT_NE(dynamic_cast<TOptionStringExpand*>(first.get()), nullptr);
  EXPECT_NE(service->GetStringExpand(), first);  // a new one each time
  SetOptionStringExpandFactory({});
}

}  // namespace
}  // namespace quillon
