/*
 * Checks what an action gets from the project it is rooted in: variable values, expanded
 * expressions, file sets, protected strings and persisted properties. The fixture puts a recording
 * action under a parent action and gives both the same project, whose variables come from the
 * expression fixture. The tests then call the action and compare its answers with those variables,
 * with the project's store or with the messages the action recorded. The default crypto keys are
 * shared beyond one test, so the fixture's destructor resets them.
 */
#include <gtest/gtest.h>

#include "core/actions/base_action.h"
#include "core/actions/test_actions.h"
#include "core/base/string_list.h"
#include "core/expr/engine_fixture.h"
#include "core/project/fake_project.h"
#include "core/serialization/serializable_object.h"
#include "core/scripting/core_scripting_service.h"
#include "core/utils/crypto_utils.h"
#include "core/variables/filesets/fileset_interfaces.h"
#include "core/variables/filesets/fileset_test_tree.h"

namespace quillon {
namespace {

using testing::TRecordingAction;
using testing::TTestAction;

// A project that is also the root object of its action tree, as readers make it.
class TestProject : public TSerializableObject, public testing::FakeProject {};

class BaseActionVariables : public testing_support::ExpressionFixture {
 protected:
  BaseActionVariables() {
    project_->SetVariables(local);
    root_->SetRootObject(project_);
    action_->SetParent(root_);
    action_->SetRootObject(project_);
  }
  // One test replaces the default AES key. Without this reset the replacement would still be in
  // force for whatever runs next in the same process.
  ~BaseActionVariables() override { ResetDefaultCryptoPasswords(); }

  // Members are destroyed in reverse order, so the fixture lets go of the action first, then its
  // parent, then the project they both point to.
  std::shared_ptr<TestProject> project_ = std::make_shared<TestProject>();
  std::shared_ptr<TTestAction> root_ = testing::NewAction();
  std::shared_ptr<TRecordingAction> action_ = testing::NewAction<TRecordingAction>("x");
};

TEST_F(BaseActionVariables, ValuesThroughTheParentChainAndProject) {
  EXPECT_EQ(action_->GetVariableNameSpace(), local);
  EXPECT_EQ(action_->GetVariableAsString("Text"), "alpha");
  EXPECT_EQ(action_->GetVariableValue("Int").ToInteger(), 42);
  EXPECT_EQ(action_->GetVariableType("Int"), btInteger);
  // An undefined variable is an empty text, not an error.
  const TVariant missing = action_->GetVariableValue("NoSuchVariable");
  // The type is checked as well as the text, because an unassigned value could also read as empty
  // text.
  EXPECT_EQ(missing.VarType(), varUString);
  EXPECT_EQ(missing.ToString(), "");
  EXPECT_EQ(action_->GetVariableAsString("NoSuchVariable"), "");
  EXPECT_FALSE(action_->IsVariableDefined(""));
  // The variable is named "Text", so this lookup has to ignore case.
  EXPECT_TRUE(action_->IsVariableDefined("text"));

  action_->SetVariable("Text", TVariant("beta"));
  std::string resolved;
  ASSERT_TRUE(action_->ResolveVariable("Text", resolved));
  EXPECT_EQ(resolved, "beta");
  // The return value is what tells an undefined variable from an empty one; GetVariableAsString
  // gives "" for both.
  EXPECT_FALSE(action_->ResolveVariable("NoSuchVariable", resolved));
  action_->SetVariableDefaultValue("Text", "gamma");
  EXPECT_EQ(action_->GetVariableDefaultValue("Text"), "gamma");
}

TEST_F(BaseActionVariables, WithoutAProjectNothingIsDefined) {
  auto alone = testing::NewAction();
  EXPECT_EQ(alone->GetVariableNameSpace(), nullptr);
  EXPECT_FALSE(alone->IsVariableDefined("Text"));
  EXPECT_EQ(alone->GetVariableAsString("Text"), "");
  // There is no namespace to store into, so the call must do nothing. An exception here would fail
  // the test.
  alone->SetVariable("Text", TVariant("ignored"));
  EXPECT_EQ(alone->ExpandExpression("plain text", true), "plain text");
  EXPECT_EQ(alone->GetProjectFileName(), "");
}

TEST_F(BaseActionVariables, InteractiveFlagReadsTheVariable) {
  EXPECT_FALSE(action_->GetIsInteractive());
  // AddVar hands back the variable itself, so the test can change its value in place below.
  auto flag = testing_support::AddVar(*project, "ISINTERACTIVE", TVariant("True"));
  EXPECT_TRUE(action_->GetIsInteractive());
  // Text that is not a boolean must read as false and not raise an error.
  flag->SetAsVariant(TVariant("perhaps"));
  EXPECT_FALSE(action_->GetIsInteractive());
}

TEST_F(BaseActionVariables, NameDefaultValuePairsHidePasswords) {
  TStringList pairs;
  // This entry is gone after the call, which shows that the list is replaced and not appended to.
  pairs.Add("stale");
  action_->GetVariablesNameDefaultValuePairs(pairs);
  EXPECT_EQ(pairs.Values("Password"), "*****");
  EXPECT_EQ(pairs.Values("Text"), "alpha");
  EXPECT_EQ(pairs.IndexOf("stale"), -1);
  // Comparing each line with the one before it, ignoring case, proves the whole list is sorted.
  // Starting at 1 keeps i - 1 in range.
  for (int i = 1; i < pairs.Count(); ++i) EXPECT_LE(CompareText(pairs[i - 1], pairs[i]), 0) << pairs[i];
  // Searches the whole list, so a password that leaked under another variable's name would be
  // caught too, not only one shown beside "Password".
  EXPECT_EQ(pairs.Text().find("s3cret"), std::string::npos);
}

TEST_F(BaseActionVariables, VariablesListFilters) {
  TStringList list;
  // Only the two listed types pass: Int and Pi stay, Text is dropped. The empty type set in the
  // next call does not restrict by type, so Text is back.
  action_->GetVariablesList(list, false, {}, false, TVariableTypes{btInteger, btDouble});
  EXPECT_NE(list.IndexOf("Int"), -1);
  EXPECT_NE(list.IndexOf("Pi"), -1);
  EXPECT_EQ(list.IndexOf("Text"), -1);
  // Editable only: the application's (system) variables are left out.
  action_->GetVariablesList(list, true, {}, false, {});
  EXPECT_EQ(list.IndexOf("AppName"), -1);
  EXPECT_NE(list.IndexOf("Text"), -1);
  action_->GetDateTimeVariables(list, false);
  // Comparing the complete text proves there is exactly one entry and that the names from the
  // previous call were cleared.
  EXPECT_EQ(list.CommaText(), "Built=btDateTime");
}

TEST_F(BaseActionVariables, ExpandsThroughTheActionsHook) {
  EXPECT_EQ(action_->ExpandExpression("%Text%-%Int%", true), "alpha-42");
  EXPECT_EQ(action_->ExpandExpression("", true), "");
  EXPECT_EQ(action_->SafeExpandExpression("%Password%", true), "*****");
  EXPECT_EQ(action_->ExpandString("%Indirect%", true), "alpha");
  EXPECT_EQ(action_->ExpandExpressionFromScript({TVariant("%Text%")}), "alpha");
  // The second script argument is optional; leaving it out and passing false give the same text
  // here.
  EXPECT_EQ(action_->ExpandExpressionFromScript({TVariant("%Text%"), TVariant(false)}), "alpha");
  EXPECT_EQ(action_->ExpandExpressionFromScript({}), "");
}

TEST_F(BaseActionVariables, TryExpandExpressionLogsFailures) {
  struct Row {
    const char* value;
    bool failIfBlank;
    bool result;
    const char* expanded;
    const char* message;  // prefix of the one Error message; empty for none
  };
  // Rows two and three differ only in failIfBlank, so that flag alone turns a blank value from a
  // success into an error. In the last row the unfinished "$(" cannot be expanded, and the failure
  // comes back as false plus a message, not as an exception.
  const Row rows[] = {
      {"%Text%", true, true, "alpha", ""},
      {"", false, true, "", ""},
      {"", true, false, "", "Target is empty"},
      {"$(", false, false, "", "Error expanding Target : "},
  };
  for (const Row& row : rows) {
    // The rows share one action. Without clearing, the last row would find two messages, its own
    // and the one from the row before.
    action_->Messages.clear();
    std::string expanded;
    EXPECT_EQ(action_->TryExpandExpression("Target", row.value, expanded, row.failIfBlank), row.result) << row.value;
    // The output text is compared on success only; the test sets no rule for its content after a
    // failure.
    if (row.result) {
      EXPECT_EQ(expanded, row.expanded) << row.value;
    }
    if (std::string(row.message).empty()) {
      EXPECT_TRUE(action_->Messages.empty()) << row.value;
    } else {
      ASSERT_EQ(action_->Messages.size(), 1u) << row.value;
      // rfind with position 0 tests for a prefix. The expansion error adds its own details after
      // the prefix, and those are not compared.
      EXPECT_EQ(action_->Messages[0].first.rfind(row.message, 0), 0u) << action_->Messages[0].first;
      EXPECT_EQ(action_->Messages[0].second, TStatusTag::Error);
    }
  }
}

// File sets by position, as the project hands them out.
class FakeFileSets : public IKWFileSetService {
 public:
  std::shared_ptr<IKWFileSetList> GetFileSetList() override { return nullptr; }
  std::shared_ptr<IKWFileSet> GetFileSetByName(const std::string&) override { return nullptr; }
  // Searches in list order, ignoring case, so the first of two equal names wins. Returns -1 when
  // nothing matches, which GetFileSetByIndex answers with null.
  int GetFileSetIndex(const std::string& name) override {
    for (size_t i = 0; i < sets.size(); ++i) {
      if (SameText(sets[i]->Get_Name(), name)) return int(i);
    }
    return -1;
  }
  std::shared_ptr<IKWFileSet> GetFileSetByIndex(int index) override {
    // The sign is tested before the conversion to size_t, since a negative index would turn into a
    // huge positive one.
    return index >= 0 && size_t(index) < sets.size() ? sets[size_t(index)] : nullptr;
  }
  std::vector<std::shared_ptr<IKWFileSet>> sets;
};

TEST_F(BaseActionVariables, FileSetsAreFoundByIndexAndName) {
  testing::FileSetContainer container;
  RegisterCoreScriptingService();
  auto service = std::make_shared<FakeFileSets>();
  for (const char* name : {"Sources", "Docs"}) {
    auto set = testing::NewFileSet("");
    set->Set_Name(name);
    service->sets.push_back(set);
  }
  project_->SetFileSetAPI(service);
  EXPECT_EQ(action_->GetFileSetService(), service);
  // "Sources" is at position 0 and "Docs" at 1, so "docs" gives 1: the ID is the position in the
  // service's list.
  const int32_t id = action_->GetFileSetID("docs");
  EXPECT_EQ(id, 1);
  TVariant value;
  // The name must match the set at that position.
  EXPECT_FALSE(action_->GetFileSetValue("Sources", id, value));
  // Only two sets exist, so the service returns null for 7 and the action reports false.
  EXPECT_FALSE(action_->GetFileSetValue("Docs", 7, value));
  ASSERT_TRUE(action_->GetFileSetValue("DOCS", id, value));
  // The value holds the set as an object. Turning it back and comparing pointers shows it is the
  // same set and not a copy.
  EXPECT_EQ(CoreScriptingService()->ObjectFromVar(value), std::static_pointer_cast<IInterface>(service->sets[1]));
  EXPECT_EQ(action_->GetPropSetID("Any"), -1);
}

TEST_F(BaseActionVariables, ProtectedStringsUseTheProjectsAlgorithmAndDefaultKey) {
  EXPECT_EQ(action_->EncryptStringWithKey("", ""), "");
  EXPECT_EQ(action_->DecryptStringWithKey("", "key"), "");
  for (TCryptoAlgorithm algorithm : {TCryptoAlgorithm::Blowfish, TCryptoAlgorithm::AES256}) {
    project_->SetCryptoAlgorithm(algorithm);
    const std::string cipher = action_->EncryptString("pa55 wörd");
    EXPECT_NE(cipher, "pa55 wörd");
    // Decrypting directly with the expected algorithm and key pins down what the action used. A
    // round trip through the action alone would also pass if both directions shared a wrong key.
    EXPECT_EQ(TCryptoUtils::DecryptStringWithKey(algorithm, cipher, DefaultCryptoPassword(algorithm)), "pa55 wörd");
    EXPECT_EQ(action_->DecryptString(cipher), "pa55 wörd");
    const std::string keyed = action_->EncryptStringWithKey("text", "own key");
    EXPECT_EQ(TCryptoUtils::DecryptStringWithKey(algorithm, keyed, "own key"), "text");
  }
  // The default key is the setting, whose default is the built-in 32-character key.
  project_->SetCryptoAlgorithm(TCryptoAlgorithm::AES256);
  EXPECT_EQ(DefaultCryptoPassword(TCryptoAlgorithm::AES256).size(), 32u);
  // The new key must take effect on the next EncryptString call, with no change to the action or
  // the project.
  SetDefaultCryptoPassword(TCryptoAlgorithm::AES256, "site key");
  EXPECT_EQ(TCryptoUtils::DecryptStringWithKey(TCryptoAlgorithm::AES256, action_->EncryptString("x"), "site key"), "x");
}

TEST_F(BaseActionVariables, DynamicPropertiesPersistInTheProject) {
  try {
    action_->RegisterDynamicProperty("NoSuchProperty");
    // FAIL leaves the test at once, so the registrations below run only if the exception was
    // raised.
    FAIL() << "registered a property that does not exist";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot register dynamic property NoSuchProperty. Property does not exist.");
  }
  action_->RegisterDynamicProperty("Text");
  // Registering the same property again in another case must be accepted without an error.
  action_->RegisterDynamicProperty("text");
  action_->RegisterDynamicProperty("Count");
  action_->FText = "saved";
  action_->FCount = 5;
  ASSERT_TRUE(action_->SaveDynamicProperties());
  const std::string id = action_->GetOriginalActionID();
  EXPECT_EQ(project_->ProjectInfoActionRetrieveValue(id, "Text"), "saved");
  EXPECT_EQ(project_->ProjectInfoActionRetrieveValue(id, "Count"), "5");
  // Description was never registered, so saving stores it as well, under the same action ID.
  EXPECT_EQ(project_->ProjectInfoActionRetrieveValue(id, "Description"), "Test saved");

  // Both fields are changed after saving, so finding "saved" and 5 again can only come from the
  // project's store.
  action_->FText = "changed";
  action_->FCount = 9;
  action_->LoadDynamicProperties();
  EXPECT_EQ(action_->FText, "saved");
  EXPECT_EQ(action_->FCount, 5);

  // Deleting the action must also remove its stored values, or they would stay in the project with
  // no owner.
  action_->BeforeDeletion();
  EXPECT_TRUE(project_->Persisted().empty());
}

TEST_F(BaseActionVariables, SavingWithoutAnOriginalIDStopsAtTheFirstProperty) {
  action_->RegisterDynamicProperty("Text");
  action_->RegisterDynamicProperty("Count");
  action_->SetOriginalActionID("");
  EXPECT_FALSE(action_->SaveDynamicProperties());
  // Two properties are registered but only one message appears, and it names Text: saving stops at
  // the first failure and never tries Count.
  ASSERT_EQ(action_->Messages.size(), 1u);
  EXPECT_EQ(action_->Messages[0].first.rfind("Unable to persist property : Text : ", 0), 0u);
  EXPECT_EQ(action_->Messages[0].second, TStatusTag::Error);
  EXPECT_TRUE(project_->Persisted().empty());
}

}  // namespace
}  // namespace quillon
