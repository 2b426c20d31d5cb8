/*
 * Checks the in-memory definitions of custom actions and of the package that holds them: default
 * scripts, properties, events, pages and naming rules. Tests build a fresh action or package,
 * change its kind, base type or language, and then look at the lists that result. The script tests
 * depend on call order, because changing the kind can keep or clear the script list and setting
 * the base type may then rebuild it. Name lookups ignore case throughout, and clashes are either
 * resolved with a number or raised, depending on the call.
 */
#include "core/actions/custom/action_def.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/actions/custom/package_def.h"
#include "core/base/datetime.h"
#include "core/base/guid.h"
#include "core/base/names.h"
#include "core/base/variant.h"
#include "core/xml/xml_document.h"
#include "core/actions/custom/package_test_fixture.h"

namespace quillon::testing {
namespace {

using V = std::vector<std::string>;
using PT = TKWUserActionPropertyType;

class ActionDefTest : public PackageTest {};

TEST_F(ActionDefTest, ANewActionIsAStandardDotNetActionWithOnlyTheCommonScript) {
  auto action = NewAction();
  EXPECT_EQ(action->GetActionImplType(), atDotNet);
  EXPECT_EQ(action->GetBaseType(), StandardAction);
  EXPECT_EQ(action->GetScriptLanguage(), "JavaScript");
  EXPECT_EQ(action->GetDescriptionFormat(), "{Action Name}");
  EXPECT_EQ(action->GetCodePage(), 1u);
  EXPECT_TRUE(action->GetEnabled());
  EXPECT_EQ(ScriptNames(*action), V{"CommonScript"});
  EXPECT_EQ(action->GetScript(0)->GetScriptType(), TKWScriptType::stStandalone);
}

TEST_F(ActionDefTest, NewActionNamesAreUniqueIgnoringCase) {
  auto package = NewPackage();
  package->SetAuthor("Ann");
  package->NewAction("copy");
  package->NewAction("Copy1");
  // "Copy" clashes with "copy" and then "Copy1" is taken as well, so the counter moves on to 2.
  // The spelling asked for is kept.
  auto third = package->NewAction("Copy");
  EXPECT_EQ(third->GetActionName(), "Copy2");
  EXPECT_EQ(third->GetAuthor(), "Ann");
  EXPECT_TRUE(IsGuidString(third->GetActionID()));
  EXPECT_NE(third->GetActionID(), package->GetAction(0)->GetActionID());
  // The lower-case form of the ID still finds the action, so IDs are compared without regard to
  // case.
  EXPECT_EQ(package->FindActionByID(LowerAscii(third->GetActionID())), third);
}

TEST_F(ActionDefTest, SettingTheSameBaseTypeRebuildsOnlyAnEmptyScriptList) {
  auto action = NewAction();
  action->SetActionImplType(atScript);
  action->SetBaseType(StandardAction);  // the .NET list is not empty: nothing changes
  EXPECT_EQ(action->GetScriptCount(), 1);
  // Switching to a COM object empties the list, and switching back to a script kind does not
  // refill it.
  action->SetActionImplType(atComObject);
  EXPECT_EQ(action->GetScriptCount(), 0);
  action->SetActionImplType(atScript);
  EXPECT_EQ(action->GetScriptCount(), 0);
  // The base type is unchanged, but the list is empty, so this call builds the defaults.
  action->SetBaseType(StandardAction);
  EXPECT_EQ(ScriptNames(*action),
            (V{"OnExecute", "OnValidate", "OnLoaded", "OnPropertiesChanged", "OnRenameVariables", "CommonScript"}));
  auto first = action->GetScript(0);
  action->GetScript(0)->SetScript("changed");
  action->SetBaseType(StandardAction);
  // Comparing the pointer as well as the text shows that the list was left alone, not rebuilt with
  // the edit copied over.
  EXPECT_EQ(action->GetScript(0), first);
  EXPECT_EQ(first->GetScript(), "changed");
}

TEST_F(ActionDefTest, DefaultScriptsFollowKindBaseTypeAndLanguage) {
  auto action = NewAction();
  action->SetActionImplType(atScript);
  // Unlike setting the same base type again, a different base type replaces a list that is not
  // empty, here the lone CommonScript.
  action->SetBaseType(IteratorAction);
  EXPECT_EQ(ScriptNames(*action), (V{"OnValidate", "OnInitialiseIterator", "OnGetCurrentValue", "IsVariableCompulsory",
                                     "OnLoaded", "OnPropertiesChanged", "OnRenameVariables", "CommonScript"}));
  auto current = action->FindScript("ongetcurrentvalue", false);
  EXPECT_EQ(ParamNames(*current), (V{"Context", "IteratorList", "CurrentIteration"}));
  EXPECT_EQ(current->GetScript(), "return CurrentIteration;");
  // A script that returns a value is a function, while OnLoaded, which returns none, is a
  // procedure.
  EXPECT_EQ(current->GetScriptType(), TKWScriptType::stFunction);
  EXPECT_EQ(action->FindScript("OnLoaded", false)->GetScriptType(), TKWScriptType::stProcedure);

  // The text of the common script starts with a marker that depends on the language: %% for
  // TestLang and # for a language that is not known. PowerShell has its own wording.
  const struct {
    const char* language;
    const char* commonScript;
  } cases[] = {
      {"TestLang", "%%Any script in here is available to the other script events for this action"},
      {"NoSuchLanguage", "#Any script in here is available to the other script events for this action"},
      {"PowerShell",
       "#Any script in here is available to the other script events for this action, however not the UI events!"},
  };
  for (const auto& c : cases) {
    action->SetScriptLanguage(c.language);
    action->RebuildDefaultScripts();
    EXPECT_EQ(action->FindScript("CommonScript", false)->GetScript(), c.commonScript) << c.language;
  }
  action->SetActionImplType(atRuntimeScript);
  action->SetBaseType(ExecuteProgramAction);
  EXPECT_EQ(action->GetScriptCount(), 15);
  // The language is still PowerShell from the last pass of the loop, hence the third case's text.
  EXPECT_EQ(action->GetCommonScriptText(), cases[2].commonScript);
}

TEST_F(ActionDefTest, WithoutTheDefaultScriptFileScriptKindsCannotBeBuilt) {
  // Points the lookup at the test's own folder, where there is no default script file.
  SetDefaultActionScriptsFolder(folder_.Path());
  auto action = NewAction();  // a .NET action needs no default texts
  action->SetActionImplType(atScript);
  try {
    action->RebuildDefaultScripts();
    FAIL();
  } catch (const EXMLError& e) {
    // Compares the start of the message alone, since the rest is detail from the loader.
    EXPECT_EQ(std::string(e.what()).rfind("Error loading DefaultActionScripts.xml : ", 0), 0u) << e.what();
  }
}

TEST_F(ActionDefTest, FindScriptWithCopyGivesAnIndependentScript) {
  auto action = NewAction();
  action->SetActionImplType(atScript);
  action->RebuildDefaultScripts();
  auto copy = action->FindScript("OnExecute", true);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, action->FindScript("OnExecute", false));
  copy->SetScript("other");
  // Text, parameter value and parameter list are each changed on the copy. Were any of them
  // shared, the checks on the original would fail.
  copy->GetParams()->GetParam(0)->SetValue(TVariant(int32_t(5)));
  copy->GetParams()->AddParam("Extra", ptIn);
  auto original = action->FindScript("OnExecute", false);
  EXPECT_EQ(original->GetScript(), "return true;");
  EXPECT_EQ(ParamNames(*original), V{"Context"});
  EXPECT_TRUE(original->GetParams()->GetParam(0)->GetValue().IsEmpty());
}

// One row of the description test. An empty defaultValue means the property falls back to the text
// its type shows for an empty value.
struct DescriptionCase {
  std::string format;
  PT type;
  std::string defaultValue;
  std::string expected;
};

// Combines the package fixture with the parameter interface, so the test body has NewAction() and
// GetParam() together.
class FormattedDescription : public ActionDefTest, public ::testing::WithParamInterface<DescriptionCase> {};

TEST_P(FormattedDescription, FillsNameAndPropertyPlaceholders) {
  const DescriptionCase& c = GetParam();
  auto action = NewAction();
  action->SetActionName("Copy");
  action->SetDescriptionFormat(c.format);
  action->NewProperty("Source", c.type, false)->SetDefaultValue(c.defaultValue);
  EXPECT_EQ(action->GetFormattedDescription(), c.expected);
}

// An empty format falls back to the action name. Placeholders match without regard to case, and
// empty values print by type, such as 0 for an integer and False for a Boolean. A line break
// becomes one space, so "one", a break and "two {Source}" with an empty list give "one two " with
// the trailing space kept.
INSTANTIATE_TEST_SUITE_P(
    Formats, FormattedDescription,
    ::testing::Values(DescriptionCase{"{Action Name} copies {Source}", PT::ptString, "", "Copy copies "},
                      DescriptionCase{"", PT::ptString, "x", "Copy"},
                      DescriptionCase{"{action name}: {SOURCE}", PT::ptString, "a.txt", "Copy: a.txt"},
                      DescriptionCase{"{Source}", PT::ptInteger, "", "0"},
                      DescriptionCase{"{Source}", PT::ptBoolean, "", "False"},
                      DescriptionCase{"{Source}", PT::ptDouble, "", "0.0"},
                      DescriptionCase{"{Source}", PT::ptDateTime, "", DateTimeToStr(TDateTime(0))},
                      DescriptionCase{"{Source}", PT::ptInteger, "7", "7"},
                      DescriptionCase{"one\r\ntwo {Source}", PT::ptStrings, "", "one two "},
                      DescriptionCase{"no braces", PT::ptInteger, "", "no braces"}));

TEST_F(ActionDefTest, InsertingATakenNameRaisesAndNewNamesAreMadeUnique) {
  auto action = NewAction();
  auto p = action->NewProperty("P", PT::ptString, true);
  // NewProperty resolves a clash by adding a number, while InsertProperty below raises for the
  // same clash.
  EXPECT_EQ(action->NewProperty("p", PT::ptInteger, false)->GetName(), "p1");
  try {
    action->InsertProperty(p, "P", PT::ptString, false);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Property : P - already exists!");
  }
  // The new property goes in front of the one passed, so Q takes index 0 and P moves to 1.
  auto q = action->InsertProperty(p, "Q", PT::ptBoolean, true);
  EXPECT_EQ(action->IndexOfProperty(q), 0);
  EXPECT_TRUE(q->GetRequired());
  auto e = action->NewEvent("Done");
  EXPECT_THROW(action->InsertEvent(e, "DONE"), Exception);
  // The order goes from Q, P, p1 to P, Q, p1.
  action->ExchangeProperties(q, p);
  EXPECT_EQ(action->GetProperty(0), p);
  p->SetName("Renamed");
  EXPECT_EQ(action->FindProperty("RENAMED"), p);
  EXPECT_EQ(action->FindProperty("P"), nullptr);
  // An index out of range reads as null and is ignored on deletion, so the three properties
  // remain.
  EXPECT_EQ(action->GetProperty(99), nullptr);
  action->DeleteProperty(99);
  EXPECT_EQ(action->GetPropertyCount(), 3);
}

TEST_F(ActionDefTest, TheUILanguageDependsOnTheKind) {
  auto action = NewAction();
  action->SetScriptLanguage("TestLang");
  action->SetActionImplType(atComObject);
  // No UI language has been set yet, and a COM action then reports its script language.
  EXPECT_EQ(action->GetUIScriptLanguage(), "TestLang");
  action->SetUIScriptLanguage("VBScript");
  EXPECT_EQ(action->GetUIScriptLanguage(), "VBScript");
  // For a COM action the two languages are separate, so setting one leaves the other as it was.
  EXPECT_EQ(action->GetScriptLanguage(), "TestLang");
  action->SetActionImplType(atRuntimeScript);
  action->SetUIScriptLanguage("");
  // For a runtime script an empty UI language stays empty and does not fall back to the script
  // language.
  EXPECT_EQ(action->GetUIScriptLanguage(), "");
  action->SetActionImplType(atScript);
  action->SetUIScriptLanguage("JavaScript");
  // For a script action both names stand for one setting, so the UI setter changed the script
  // language too.
  EXPECT_EQ(action->GetScriptLanguage(), "JavaScript");
}

TEST_F(ActionDefTest, ProxiesGiveWayToTheSharedPagesTheyName) {
  auto package = NewPackage();
  auto shared = package->NewSharedPropertyPage("Common");
  auto action = package->NewAction("A");
  action->NewSharedPageProxy("common");
  action->NewPropertyPage("Own");
  action->NewSharedPageProxy("Missing");
  // A proxy is replaced in place by the package's shared page of that name, as the same object and
  // not a copy. Ordinary pages are skipped, and a proxy whose name is not found stays with its
  // name intact.
  action->ResolveSharedPageProxies(*package);
  EXPECT_EQ(action->GetPropertyPage(0), shared);
  EXPECT_FALSE(action->GetPropertyPage(1)->GetIsSharedPageProxy());
  EXPECT_TRUE(action->GetPropertyPage(2)->GetIsSharedPageProxy());
  EXPECT_EQ(action->GetPropertyPage(2)->GetName(), "Missing");
}

TEST_F(ActionDefTest, PackageListsKeepTheirOwnRules) {
  auto package = NewPackage();
  // A package without a file name counts as encrypted. Once named, the last extension decides, in
  // any case: "a.pkgx.bak" is not encrypted.
  EXPECT_TRUE(package->GetIsEncrypted());
  for (const auto& [name, encrypted] : std::vector<std::pair<std::string, bool>>{
           {"A.PKGX", true}, {"dir/a.pkg", false}, {"a.pkgx.bak", false}, {"a.Pkgx", true}}) {
    package->SetFileName(name);
    EXPECT_EQ(package->GetIsEncrypted(), encrypted) << name;
  }
  auto page = package->NewSharedPropertyPage("P");
  EXPECT_EQ(package->NewSharedPropertyPage("p")->GetName(), "p1");
  package->RemoveSharedPropertyPage(page);
  try {
    package->RemoveSharedPropertyPage(page);
    // Removing a page that is no longer in the list raises, whereas deleting by a bad index does
    // nothing.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Unable to delete shared property page");
  }
  package->DeleteSharedPropertyPage(7);
  EXPECT_EQ(package->GetSharedPropertyPage(7), nullptr);
  // Actions are stricter than shared pages: a bad index raises here but gives null there.
  EXPECT_THROW(package->GetAction(0), EListError);
  auto a = package->NewAction("A");
  EXPECT_THROW(package->ExchangeActions(a, NewAction()), EListError);
  package->SetCommonScript("VBScript", "x");
  package->SetCommonScript("vbscript", "y");
  // The two spellings name one language, so the second text replaced the first. Setting an empty
  // text removes the entry.
  EXPECT_EQ(package->GetCommonScriptCount(), 1);
  EXPECT_EQ(package->GetCommonScript("VBSCRIPT"), "y");
  package->SetCommonScript("VbScript", "");
  EXPECT_EQ(package->GetCommonScriptCount(), 0);
  auto set = package->NewPropertySet("Build Info 2.0");
  // The name is lower-cased and loses its spaces and dots, so "Build Info 2.0" becomes
  // "buildinfo20" after the prefix.
  EXPECT_EQ(set->GetSerializationName(), "propertyset.buildinfo20");
  EXPECT_EQ(package->FindPropertySetByID(LowerAscii(set->GetID())), set);
}

}  // namespace
}  // namespace quillon::testing
