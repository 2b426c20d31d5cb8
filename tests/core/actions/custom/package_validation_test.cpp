/*
 * Checks which messages package validation gives, and that scripts which passed are not checked
 * again. Most packages are built in memory from a small valid one with a single action, then
 * changed in one respect, so the message list can be compared whole and in order. A table covers
 * the rules on names, formats and options, while separate tests cover scripts, missing engines and
 * property sets. Script tests use an engine for "CheckLang" whose static counter and last failing
 * text are read after validation. Validation changes state, because it marks scripts as passed, so
 * the order of calls within a test matters.
 */
#include "core/actions/custom/package_validation.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/actions/custom/package_test_fixture.h"
#include "core/actions/custom/user_package_def.h"
#include "core/base/string_list.h"
#include "core/scriptengines/engine/script_engine_base.h"
#include "core/scriptengines/engine/variables_collection.h"
#include "core/scriptengines/managed/powershell_script_engine.h"

namespace quillon::testing {
namespace {

using V = std::vector<std::string>;
using PT = TKWUserActionPropertyType;

// "CheckLang": a text holding "bad" fails at line 2, char 5; every check is counted.
class TCheckingEngine : public TKWScriptEngine {
 public:
  // The engine class passed in is handed to the base. The static functions below describe the
  // language without an engine instance, and their header and footer end up around the body that
  // is checked.
  explicit TCheckingEngine(TKWScriptEngineClassRef cls) : TKWScriptEngine(std::move(cls)) {}
  static std::string EngineLanguage() { return "CheckLang"; }
  static bool CanBeCached() { return true; }
  static std::string GetScriptFooter() { return "end"; }
  static std::string GetScriptFunctionFooter() { return "end"; }
  static std::string GetScriptHeader(const std::string&, const std::shared_ptr<IKWActionScriptParams>&, bool) {
    return {};
  }
  static std::string GetActionDefScriptProcHeader(const std::string& name, const std::string& prefix,
                                                  const TStringList&) {
    // Parameters are left out of the header, so an event declared with "Sender" still starts with
    // "proc Button1OnClick".
    return "proc " + prefix + name;
  }
  static std::string GetActionDefScriptFunctionHeader(const std::string& name, const std::string& prefix,
                                                      const TStringList&) {
    return "fn " + prefix + name;
  }
  static std::string GetCommentToken() { return "#"; }

  bool IsRunning() override { return false; }
  bool Evaluate(const std::string&) override { return true; }
  bool EvaluateScript(const std::string&, const std::string&, const std::string&) override { return true; }
  bool ExecuteScript(const std::string&, TVariant&, const std::string&, std::string&) override { return true; }
  bool ExecuteScript(const std::shared_ptr<IKWUserScriptDef>&, TVariant&, bool, const std::string&,
                     const std::string&) override {
    return true;
  }
  bool CheckScriptSyntax(const std::string& script, int32_t& line, int32_t& column, std::string& error,
                         bool) override {
    // Counted before the text is looked at, so passing and failing checks both add one.
    ++Checks;
    // The position reported below is fixed and does not depend on where "bad" stands. On success
    // the output arguments are left untouched.
    if (script.find("bad") == std::string::npos) return true;
    FailedText = script;
    line = 2;
    column = 5;
    error = "unexpected token";
    return false;
  }
  void InterruptScript() override {}
  void EngineReleased() override {}
  void EngineAllocated() override {}
  void AddItem(const std::string&, const std::shared_ptr<IDispatch>&, bool) override {}

  // Static because the tests register the engine's class and hold no instance of it. The value
  // lasts from test to test, which is why SetUp sets it back to zero.
  inline static int Checks = 0;
  // Holds the complete text of the last failing check, with header and footer. It is not cleared
  // between tests, so read it after a failure in the same test.
  inline static std::string FailedText;
};

class PackageValidationTest : public PackageTest {
 protected:
  // This hides the base function of the same name, so the base must be called by hand, and first:
  // it registers the provider that the two engine classes are added to.
  static void SetUpTestSuite() {
    PackageTest::SetUpTestSuite();
    RegisterVariablesScriptObjectTypes();
    TCoreScripting::Provider()->RegisterEngineClass(ScriptEngineClassOf<TCheckingEngine>());
    TCoreScripting::Provider()->RegisterEngineClass(ScriptEngineClassOf<TKWPowerShellScriptEngine>());
  }
  void SetUp() override {
    PackageTest::SetUp();
    TCheckingEngine::Checks = 0;
  }

  // Each call starts with a new list, so a second call shows what the second validation reported
  // and nothing left from the first.
  static V Lines(IKWUserActionPackageDef& package) {
    TStringList messages;
    package.Validate(messages);
    V lines;
    for (int i = 0; i < messages.Count(); ++i) lines.push_back(messages[i]);
    return lines;
  }
  // A named package with one named action of the script kind, serialized as "a".
  static std::shared_ptr<IKWUserActionPackageDef> Named(std::shared_ptr<IKWUserActionDef>* action = nullptr) {
    // The result validates without messages as it stands, so a line seen in a test comes from what
    // that test changed. Pass a pointer to receive the action as well.
    auto package = NewPackage();
    package->SetName("P");
    auto added = package->NewAction("A");
    added->SetSerializeAs("a");
    added->SetScriptLanguage("CheckLang");
    if (action) *action = added;
    return package;
  }
};

// The package is built by a function and not stored, because the table is initialised before the
// suite has registered the types that the container must resolve.
struct TValidationCase {
  const char* name;
  std::function<std::shared_ptr<IKWUserActionPackageDef>()> build;
  V lines;
};

class PackageValidationTable : public PackageValidationTest, public ::testing::WithParamInterface<TValidationCase> {};

// Does the work of Named for the table, whose lambdas stand outside the fixture and cannot reach
// its protected members. The change runs last, so it can overwrite the values set here.
std::shared_ptr<IKWUserActionPackageDef> WithAction(const std::function<void(IKWUserActionDef&)>& change) {
  auto package = TCoreIoC::Resolve<IKWUserActionPackageDef>();
  package->SetName("P");
  auto action = package->NewAction("A");
  action->SetSerializeAs("a");
  action->SetScriptLanguage("CheckLang");
  change(*action);
  return package;
}

// An empty line list means that the package must be valid. Lists are compared whole, so an extra
// message fails a row just as a missing one does.
const TValidationCase kCases[] = {
    {"EmptyPackage", [] { return TCoreIoC::Resolve<IKWUserActionPackageDef>(); }, {"Package name is blank"}},
    {"CaseDifferentPropertiesAreTwo", [] {
       return WithAction([](IKWUserActionDef& a) {
         a.NewProperty("Path", PT::ptString, false);
         // Created as "x" and renamed afterwards, so the two names meet through SetName and not in
         // NewProperty.
         a.NewProperty("x", PT::ptString, false)->SetName("path");
       });
     }, {}},
    {"ThreePathsGiveThreeLines", [] {
       return WithAction([](IKWUserActionDef& a) {
         for (int i = 0; i < 3; ++i) a.NewProperty("P" + std::to_string(i), PT::ptString, false);
         // Three equal names give three lines, while two equal names in the property set test give
         // one. Both counts fit one line for each pair: 0 with 1, 0 with 2, and 1 with 2.
         for (int i = 0; i < 3; ++i) a.GetProperty(i)->SetName("Path");
       });
     }, {"A: Duplicate property name: Path", "A: Duplicate property name: Path", "A: Duplicate property name: Path"}},
    {"SerializeAsDifferingInCase", [] {
       auto package = WithAction([](IKWUserActionDef&) {});
       auto second = package->NewAction("B");
       // Unlike property names, these are compared without regard to case: "A" clashes with the
       // "a" of the first action. The message names the second action and quotes its own spelling.
       second->SetSerializeAs("A");
       second->SetScriptLanguage("CheckLang");
       return package;
     }, {"B: Serialize as is not unique : A"}},
    {"MissingSerializeAs", [] {
       return WithAction([](IKWUserActionDef& a) { a.SetSerializeAs(""); });
     }, {"A: Serialize A cannot be empty"}},
    {"BlankPropertyName", [] {
       // A name of one space is reported for containing a space, not for being blank.
       return WithAction([](IKWUserActionDef& a) { a.NewProperty("x", PT::ptString, false)->SetName(" "); });
     }, {"A: Property names cannot contain spaces"}},
    {"BlankActionNameAndEmptyEvent", [] {
       return WithAction([](IKWUserActionDef& a) {
         // Messages start with the action's name as it stands, so the expected lines begin with
         // these two spaces.
         a.SetActionName("  ");
         a.NewEvent("e")->SetName("");
       });
     }, {"  : Action name is blank", "  : Event name is blank"}},
    {"UnterminatedPlaceholder", [] {
       // "{Action Name}" is accepted although the action has no property of that name. The second
       // brace is not closed, and the text after it is what the message quotes.
       return WithAction([](IKWUserActionDef& a) { a.SetDescriptionFormat("{Action Name} to {Target"); });
     }, {"A: Unterminated property name in Format string : Target"}},
    {"OptionalPlaceholdersAreNotLookedUp", [] {
       // The action has neither property, yet just Count is reported: a name between question
       // marks is skipped.
       return WithAction([](IKWUserActionDef& a) { a.SetDescriptionFormat("{?Verbose?} {Count}"); });
     }, {"A: Property not found from format string : Count"}},
    {"OptionsWithAPageNeedTitleCategoryAndKey", [] {
       auto package = WithAction([](IKWUserActionDef&) {});
       auto options = package->GetOptions();
       options->NewOptionPage("Page")->SetScriptLanguage("CheckLang");
       // A title of one space counts as blank, as do the empty category and key below.
       options->SetOptionTitle(" ");
       options->SetCategory("");
       options->SetOptionsKeyName("");
       return package;
     }, {"Options title is blank", "Options category is blank", "Options Key Name is blank"}},
    {"DuplicateSharedPages", [] {
       auto package = WithAction([](IKWUserActionDef&) {});
       package->NewSharedPropertyPage("S")->SetScriptLanguage("CheckLang");
       auto second = package->NewSharedPropertyPage("T");
       second->SetName("S");
       second->SetScriptLanguage("CheckLang");
       return package;
     }, {"Duplicate shared property page name: S"}},
};

TEST_P(PackageValidationTable, ReportsExactlyTheseLines) {
  auto package = GetParam().build();
  EXPECT_EQ(Lines(*package), GetParam().lines);
  // Asked after Lines has already validated the package, so this verdict must also hold on a
  // second pass.
  EXPECT_EQ(package->IsValid(), GetParam().lines.empty());
}

// The row name becomes the end of the test name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PackageValidationTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PackageValidationTest, AFailedControlEventIsNamedAfterControlAndEvent) {
  auto package = Named();
  auto page = package->NewSharedPropertyPage("S");
  page->SetScriptLanguage("CheckLang");
  page->AddControlEvent("Button1", "OnClick", "Sender")->SetScript("x\nbad");
  // The control and event names are joined with nothing between them, and no action name or colon
  // comes before them.
  EXPECT_EQ(Lines(*package), V{"Button1OnClick script error at line 2, char 5: unexpected token"});
  // Header, body and footer are joined with CR LF, while the line feed inside the body is kept as
  // it was written.
  EXPECT_EQ(TCheckingEngine::FailedText, "proc Button1OnClick\r\nx\nbad\r\nend");
}

TEST_F(PackageValidationTest, ASecondValidationChecksNoScriptAgain) {
  std::shared_ptr<IKWUserActionDef> action;
  auto package = Named(&action);
  action->SetScriptLanguage("CheckLang");
  action->SetActionImplType(atScript);
  action->SetBaseType(DecisionAction);
  // Every script gets a text that passes, so the first validation checks each of them once and the
  // count equals GetScriptCount.
  for (int32_t i = 0; i < action->GetScriptCount(); ++i) action->GetScript(i)->SetScript("ok");
  EXPECT_EQ(Lines(*package), V{});
  const int first = TCheckingEngine::Checks;
  EXPECT_EQ(first, action->GetScriptCount());
  EXPECT_EQ(Lines(*package), V{});
  EXPECT_EQ(TCheckingEngine::Checks, first);
  // A changed text is checked again, and a failed one stays unchecked-valid.
  action->GetScript(0)->SetScript("bad");
  EXPECT_EQ(Lines(*package).size(), 1u);
  EXPECT_EQ(Lines(*package).size(), 1u);
  // Both failing passes checked script 0 again, as a failure is not remembered as passed, and the
  // other scripts were left alone. With four scripts the counter would go 4, 4, 5, 6.
  EXPECT_EQ(TCheckingEngine::Checks, first + 2);
}

TEST_F(PackageValidationTest, ALanguageWithoutAnEngineReportsItAndPasses) {
  std::shared_ptr<IKWUserActionDef> action;
  auto package = Named(&action);
  action->SetScriptLanguage("NoSuchLanguage");
  action->GetScript(0)->SetScript("anything");
  EXPECT_EQ(Lines(*package), V{"A: No script engine registered for language : NoSuchLanguage"});
  // Passed: the script is not checked again.
  EXPECT_EQ(Lines(*package), V{});
}

TEST_F(PackageValidationTest, APowerShellScriptReportsTheEngineFailureAndPasses) {
  std::shared_ptr<IKWUserActionDef> action;
  auto package = Named(&action);
  action->SetScriptLanguage("PowerShell");
  action->GetScript(0)->SetScript("Write-Host 1");
  const V lines = Lines(*package);
  ASSERT_EQ(lines.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests a prefix and
  // leaves the rest of the engine's message open.
  EXPECT_EQ(lines[0].rfind("A: Microsoft PowerShell is not installed or is not accessible.", 0), 0u) << lines[0];
  EXPECT_EQ(Lines(*package), V{});
}

TEST_F(PackageValidationTest, PowerShellControlEventsAreNotChecked) {
  auto page = Named()->NewSharedPropertyPage("S");
  auto controlEvent = page->AddControlEvent("Button1", "OnClick", "");
  controlEvent->SetScript("bad");
  TStringList messages;
  // The language is an argument here and is not taken from the page, which lets the same event be
  // validated under two languages in turn.
  controlEvent->Validate(messages, "PowerShell");
  // Marked as passed: not even an engine that would fail it checks it again.
  controlEvent->Validate(messages, "CheckLang");
  EXPECT_EQ(messages.Count(), 0);
  EXPECT_EQ(TCheckingEngine::Checks, 0);
}

TEST_F(PackageValidationTest, PropertySetTypesCheckNameIDAndProperties) {
  auto package = Named();
  auto set = package->NewPropertySet("Server");
  set->SetTypeName(" ");
  set->SetID("");
  set->NewProperty("Host", PT::ptString, false);
  set->NewProperty("x", PT::ptString, false)->SetName("Host");
  TStringList messages;
  // Called directly on the set, so the lines carry no owner's name in front.
  ValidatePropertySetDef(*set, messages);
  EXPECT_EQ(V(messages.begin(), messages.end()),
            (V{"PropertySet type name is blank", "PropertySet ID is blank", "Duplicate property name: Host"}));
  // Not part of the package's own validation.
  EXPECT_EQ(Lines(*package), V{});
}

}  // namespace
}  // namespace quillon::testing
