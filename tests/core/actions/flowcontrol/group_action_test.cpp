/*
 * Checks that an action group keeps local variables in a namespace of its own, linked to the
 * namespace around it. Local puts a variable into a group, and a child step then reads and writes
 * through that namespace, falling back to the outer one for names the group lacks. Moving a group
 * must change the link, which the second test follows through several parents. The last two tests
 * reach the same variables as stored children and as text to search and replace.
 */
#include "core/actions/flowcontrol/group_action.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/actions/flowcontrol/flow_test_fixture.h"
#include "core/base/string_list.h"

namespace quillon {
namespace {

using flowtest::FlowTest;

class GroupTest : public FlowTest {
 protected:
  // The fifth argument is the default value, the text that GetDefaultValue gives back in the
  // replace test.
  std::shared_ptr<IVariable> Local(TGroupAction& group, const std::string& name, const std::string& value) {
    return group.GetVariableNameSpace()->AddVariable(name, "", btString, "", value, false, false, false, "", "");
  }
};

TEST_F(GroupTest, LocalVariablesShadowOuterOnesAndResetToTheirDefaults) {
  Define("Outer", btString, "out");
  auto group = Add<TGroupAction>();
  Local(*group, "L", "start-%Outer%");
  auto inner = Step("inner", group);
  EXPECT_EQ(group->GetVariableNameSpace()->GetParentNamespace(), variables_);
  EXPECT_EQ(group->GetVariableNameSpace()->GetName(), "Local");
  EXPECT_EQ(group->GetVariableNameSpace()->GetNameSpaceScope(), vtLocal);

  group->ResetLocalVariables();
  // The reset expands the default: "start-%Outer%" with Outer set to "out" reads back as
  // "start-out".
  EXPECT_EQ(inner->GetVariableAsString("L"), "start-out");
  EXPECT_EQ(inner->GetVariableAsString("Outer"), "out");
  inner->SetVariable("L", TVariant("changed"));
  EXPECT_EQ(inner->GetVariableAsString("L"), "changed");
  // The write from the child must stay in the group's L, so the outer namespace still has no L.
  EXPECT_FALSE(variables_->IsVariableDefined("L"));

  group->ResetLocalVariables();
  EXPECT_EQ(inner->GetVariableAsString("L"), "start-out");
  EXPECT_TRUE(group->ActionHasVariables());
  EXPECT_EQ(group->GetDefinedVariables()->CommaText(), "L");
  EXPECT_EQ(Drive(group), (std::vector<std::string>{"Action Group", "inner"}));
}

TEST_F(GroupTest, MovingTheGroupRelinksItsNamespace) {
  auto outer = Add<TGroupAction>();
  auto inner = Add<TGroupAction>(outer);
  EXPECT_EQ(inner->GetVariableNameSpace()->GetParentNamespace(), outer->GetVariableNameSpace());
  inner->SetParent(root_);
  EXPECT_EQ(inner->GetVariableNameSpace()->GetParentNamespace(), variables_);
  inner->SetParent(nullptr);
  EXPECT_EQ(inner->GetVariableNameSpace()->GetParentNamespace(), nullptr);
  // Moving the outer group re-links the groups below it too.
  inner->SetParent(outer);
  // Only outer is moved here. Its own link becomes null, while inner must still point at outer's
  // namespace.
  outer->SetParent(nullptr);
  EXPECT_EQ(outer->GetVariableNameSpace()->GetParentNamespace(), nullptr);
  EXPECT_EQ(inner->GetVariableNameSpace()->GetParentNamespace(), outer->GetVariableNameSpace());
}

TEST_F(GroupTest, VariablesAreStoredBeforeTheChildActions) {
  auto group = Add<TGroupAction>();
  Local(*group, "L", "x");
  Step("inner", group);
  std::vector<std::string> kinds;
  group->GetChildren([&](const std::shared_ptr<ISerializable>& child) {
    kinds.push_back(std::dynamic_pointer_cast<IVariable>(child) ? "variable" : "other");
  });
  // An ASSERT, because with fewer than two children the reads of kinds[0] and kinds[1] below would
  // run past the end.
  ASSERT_GE(kinds.size(), 2u);
  EXPECT_EQ(kinds[0], "variable");
  EXPECT_EQ(kinds[1], "other");

  // A variable read back from a file lands in the namespace.
  auto copy = Add<TGroupAction>();
  copy->AddChildObject(std::dynamic_pointer_cast<ISerializable>(group->GetVariableNameSpace()->GetVariable("L")));
  EXPECT_TRUE(copy->GetVariableNameSpace()->ContainsVariable("L"));
}

TEST_F(GroupTest, SearchesAndReplacesLocalDefaults) {
  auto group = Add<TGroupAction>();
  Local(*group, "Target", "debug");
  Local(*group, "Other", "DEBUG");
  std::vector<std::pair<std::string, std::string>> hits;
  auto search = Supports<IActionSearchInternals>(std::static_pointer_cast<IKWAction>(group));
  ASSERT_TRUE(search);
  // The matcher minds case: "ebug" is in "debug" but not in "DEBUG", so Other gives no hit. Target
  // is hit twice, by its name and then by its default.
  search->DoInternalSearch(
      [](const std::string& text) { return text.find("ebug") != std::string::npos || text == "Target"; },
      [&](const std::string& path, const std::string& value) { hits.emplace_back(path, value); });
  EXPECT_EQ(hits, (std::vector<std::pair<std::string, std::string>>{{"Variable.Name", "Target"},
                                                                    {"Variable: Target.DefaultValue", "debug"}}));

  // The text would match, but this path does not belong to local variables, so nothing may change.
  group->DoInternalReplace("Parameter.Value", "debug", "release", true);
  EXPECT_EQ(group->GetVariableNameSpace()->GetVariable("Target")->GetDefaultValue(), "debug");
  // The path is accepted in lower case, while false makes the text match exact, so "DEBUG" stays
  // until the call with true.
  group->DoInternalReplace("localvariable.defaultvalue", "debug", "release", false);
  EXPECT_EQ(group->GetVariableNameSpace()->GetVariable("Target")->GetDefaultValue(), "release");
  EXPECT_EQ(group->GetVariableNameSpace()->GetVariable("Other")->GetDefaultValue(), "DEBUG");
  group->DoInternalReplace("LocalVariable.DefaultValue", "debug", "release", true);
  EXPECT_EQ(group->GetVariableNameSpace()->GetVariable("Other")->GetDefaultValue(), "release");
}

}  // namespace
}  // namespace quillon
