// Log Variable Values: every variable sorted, or the selected entries (expressions allowed),
// passwords as "*****", values that are no text, missing names, and the description that a
// rename leaves to follow the list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/types/variable_types.h"
#include "plugins/file/text/text_action_fixture.h"
#include "plugins/file/variables/log_variables_action.h"

namespace quillon {
namespace {

// Runs the log action over variables defined in the test and compares the messages it leaves.
// Logger() builds an action from a newline-separated list, and the variables live in the fixture's
// variables_, so they must be defined before Run. Some tests then switch an option on the same
// action and run it again, to set the two modes or two outcomes side by side. The last tests leave
// running aside and work on the list itself, through renaming and the storage string.
class LogVariablesTest : public TextActionTest {
 protected:
  std::shared_ptr<TKWLogVariablesAction> Logger(const std::string& entries) {
    auto action = Make<TKWLogVariablesAction>();
    action->GetVariablesToLog()->SetText(entries);
    return action;
  }
};

TEST_F(LogVariablesTest, AllVariablesSortedWithPasswordsMasked) {
  // The lower-case name is defined first on purpose. A plain byte order would give Alpha, Pw,
  // beta; the expected Alpha, beta, Pw shows that case is ignored.
  Define("beta", "2");
  Define("Alpha", "1");
  Define("Pw", "", btPassword);
  variables_->SetVariableValue("Pw", TVariant("canary42"));
  auto action = Logger("");
  action->SetLogAllVariables(true);
  ASSERT_TRUE(Run(*action)) << Log();
  // The complete list is compared, so any extra line would fail the test too.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Information: All variable values : ", "Information: Alpha = 1",
                                                  "Information: beta = 2", "Information: Pw = *****",
                                                  "Success: Success"}))
      << Log();
  EXPECT_EQ(action->GetFormattedDescription(), "Log Variable Values [All Variables]");
}

TEST_F(LogVariablesTest, SelectedEntriesAreExpandedFirst) {
  Define("Target", "x");
  Define("Pointer", "Target");
  Define("Empty", "");
  Define("Pw", "", btPassword);
  variables_->SetVariableValue("Pw", TVariant("canary42"));
  // %Pointer% expands to Target, and it is Target's value that gets logged. Pw is already a name.
  // %Empty% expands to nothing and is skipped, where a lookup would have failed the run.
  ASSERT_TRUE(Run(*Logger("%Pointer%\nPw\n%Empty%"))) << Log();
  EXPECT_TRUE(Logged("Information: Target = x"));
  EXPECT_TRUE(Logged("Information: Pw = *****"));
  EXPECT_EQ(Log().find("canary42"), std::string::npos);
}

TEST_F(LogVariablesTest, AValueThatIsNoTextSaysSoInEachMode) {
  Define("Arr", "", btVariant);
  variables_->SetVariableValue("Arr", TVariant::Array({TVariant(int32_t(1)), TVariant(int32_t(2))}));
  auto action = Logger("Arr");
  ASSERT_TRUE(Run(*action)) << Log();
  // The two modes word this differently: "as string" for a selected entry, "as a string" when all
  // are logged. Both texts are checked exactly, and neither case fails the run.
  EXPECT_TRUE(Logged("Information: Arr = (Cannot be represented as string)")) << Log();
  action->SetLogAllVariables(true);
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_TRUE(Logged("Information: Arr = (Cannot be represented as a string)")) << Log();
}

TEST_F(LogVariablesTest, AMissingNameFailsOrWarns) {
  auto action = Logger("Nope");
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(Logged("Error: Variable Nope not defined."));
  // A missing name is an error by default; with the option off the same text becomes a warning and
  // the run ends in success.
  action->SetFailIfNotDefined(false);
  ASSERT_TRUE(Run(*action));
  EXPECT_TRUE(Logged("Warning: Variable Nope not defined."));
  EXPECT_EQ(Messages().back(), "Success: Success");
}

TEST_F(LogVariablesTest, NoVariablesLogsOnlyTheHeadingAndSuccess) {
  auto action = Logger("");
  action->SetLogAllVariables(true);
  ASSERT_TRUE(Run(*action));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Information: All variable values : ", "Success: Success"}));
}

TEST_F(LogVariablesTest, ARenameClearsADescriptionEqualToTheNewDefault) {
  auto action = Logger("Old\nOther");
  EXPECT_EQ(action->GetFormattedDescription(), "Log Variable Values [Variables: Old,Other]");
  // This is the default text the action will have once Old is New, only in lower case. The
  // comparison ignores case, so the rename drops it as not being a custom description.
  action->SetDescription("log variable values [variables: new,other]");
  TStringList pairs;
  // The old name is matched without regard to case: OLD finds the entry Old.
  pairs.Add("OLD=New");
  action->RenameVariableReference(pairs);
  EXPECT_EQ((*action->GetVariablesToLog())[0], "New");
  EXPECT_FALSE(action->CheckForCustomDescription());
  action->SetDescription("Mine");
  // The list no longer holds the old name, and a description unlike the default is left alone.
  action->RenameVariableReference(pairs);
  EXPECT_EQ(action->GetDescription(), "Mine");
}

TEST_F(LogVariablesTest, TheStorageStringIsTheListAsOneText) {
  auto action = Logger("");
  // CR LF separates entries just as a bare line feed does, and the getter answers with the list's
  // own text.
  action->SetVariableStorageString("A\r\nB");
  EXPECT_EQ(action->GetVariablesToLog()->Count(), 2);
  EXPECT_EQ(action->GetVariableStorageString(), action->GetVariablesToLog()->Text());
}

}  // namespace
}  // namespace quillon
