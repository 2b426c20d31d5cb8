/*
 * Checks the script list an action starts with and how scripts loaded from storage are merged into
 * it. AddStandardScripts fills an empty list, DeclareStandardScriptParams sets parameters by
 * script name, and AddLoadedScript replaces, appends or drops a loaded script. The tests share one
 * table of names and parameters and compare scripts as short text, or by pointer where it matters
 * which object ended up in the list.
 */
#include "core/actions/standard_scripts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/actions/action_script.h"

namespace quillon {
namespace {

using Scripts = std::vector<std::shared_ptr<IKWActionScript>>;

// "Name:kind:type" per parameter, joined by blanks.
std::string Describe(const IKWActionScript& script) {
  // Any kind other than ptVar is shown as "in". An untyped parameter keeps its trailing colon, so
  // an untyped Action followed by a Boolean var SkipAction reads "Action:in:
  // SkipAction:var:Boolean".
  std::string text;
  auto params = script.GetParams();
  for (int32_t i = 0; i < params->GetCount(); ++i) {
    auto p = params->GetParam(i);
    if (!text.empty()) text += ' ';
    text += p->GetName() + ":" + (p->GetParamType() == ptVar ? "var" : "in") + ":" + p->GetTypeName();
  }
  return text;
}

std::vector<std::string> Names(const Scripts& scripts) {
  std::vector<std::string> names;
  for (const auto& s : scripts) names.push_back(s->GetName());
  return names;
}

// The script is not yet in any list, and no parameters are declared for it here; the function
// under test has to do that.
std::shared_ptr<IKWActionScript> Loaded(const std::string& name, const std::string& text) {
  auto script = CreateScriptObject();
  script->SetName(name);
  script->SetScript(text);
  return script;
}

// Row order matters: the first test compares row i with script i of a new action. Parameters are
// in the format Describe produces.
const struct {
  const char* name;
  const char* params;
} kStandardParams[] = {
    {"Condition", ""},
    {"BeforeAction", "Action:in: SkipAction:var:Boolean"},
    {"AfterAction", "Action:in: ActionResult:var:Boolean Continue:var:Boolean"},
    {"OnStatusMessage", "Action:in: StatusMessage:in:TActionStatusMessageScriptImpl"},
    {"OnRetry", "Action:in: CurrentRetry:in: AllowRetry:var:Boolean"},
};

TEST(StandardScripts, EveryActionGetsTheFiveEmptyJavaScriptScripts) {
  Scripts scripts;
  AddStandardScripts(scripts, false);
  // Asserted rather than expected, because the loop below indexes the table by script position and
  // a longer list would read past its end.
  ASSERT_EQ(scripts.size(), std::size(kStandardParams));
  for (size_t i = 0; i < scripts.size(); ++i) {
    EXPECT_EQ(scripts[i]->GetName(), kStandardParams[i].name);
    EXPECT_EQ(Describe(*scripts[i]), kStandardParams[i].params) << kStandardParams[i].name;
    EXPECT_EQ(scripts[i]->GetScriptLanguage(), "JavaScript");
    EXPECT_EQ(scripts[i]->GetScript(), "");
  }
}

TEST(StandardScripts, ACommentGetsOnlyItsCondition) {
  Scripts scripts;
  AddStandardScripts(scripts, true);
  EXPECT_EQ(Names(scripts), std::vector<std::string>{"Condition"});
}

TEST(StandardScripts, ParametersAreDeclaredByExactName) {
  for (const auto& c : kStandardParams) {
    auto script = Loaded(c.name, "");
    // A leftover parameter that must be gone afterwards: the standard names have to replace the
    // parameters, not add to them. Condition is not among these, so the function answers false for
    // it.
    script->GetParams()->Add("Stale", ptConst);
    const bool standard = std::string(c.name) != "Condition";
    EXPECT_EQ(DeclareStandardScriptParams(*script), standard) << c.name;
    if (standard) {
      EXPECT_EQ(Describe(*script), c.params) << c.name;
    }
  }
  // Other names, a different letter case among them, are the action type's business.
  for (const char* name : {"beforeaction", "OnRetry ", "OnFirstRun", ""}) {
    // The names include a lower-case variant, one with a trailing blank and the empty string. Each
    // must be refused with the script's own parameter left untouched.
    auto script = Loaded(name, "");
    script->GetParams()->Add("Own", ptVar);
    EXPECT_FALSE(DeclareStandardScriptParams(*script)) << name;
    EXPECT_EQ(Describe(*script), "Own:var:") << name;
  }
}

// For an ordinary action, an exact name takes over the existing slot, a name differing only in
// letter case is dropped, and an unknown name goes to the end. A comment action drops whatever is
// loaded, even Condition. The action type is asked to declare parameters for Condition and for
// unknown names, but not for BeforeAction, whose parameters are standard.
TEST(StandardScripts, LoadedScriptsReplaceAppendOrAreDropped) {
  const struct {
    const char* name;
    bool isComment;
    std::vector<std::string> names;  // of the action's scripts afterwards
    int loadedAt;                     // -1: dropped
    bool typeDeclares;                // the action type was asked to declare its parameters
  } cases[] = {
      {"BeforeAction", false, {"Condition", "BeforeAction", "AfterAction", "OnStatusMessage", "OnRetry"}, 1, false},
      {"Condition", false, {"Condition", "BeforeAction", "AfterAction", "OnStatusMessage", "OnRetry"}, 0, true},
      {"beforeaction", false, {"Condition", "BeforeAction", "AfterAction", "OnStatusMessage", "OnRetry"}, -1, false},
      {"OnFirstRun", false,
       {"Condition", "BeforeAction", "AfterAction", "OnStatusMessage", "OnRetry", "OnFirstRun"}, 5, true},
      {"Condition", true, {"Condition"}, -1, false},
      {"OnFirstRun", true, {"Condition"}, -1, false},
  };
  for (const auto& c : cases) {
    Scripts scripts;
    AddStandardScripts(scripts, c.isComment);
    auto loaded = Loaded(c.name, "stored();");
    std::vector<std::string> declaredFor;
    AddLoadedScript(scripts, loaded, c.isComment,
                    [&](const std::shared_ptr<IKWActionScript>& s) { declaredFor.push_back(s->GetName()); });
    EXPECT_EQ(Names(scripts), c.names) << c.name;
    for (size_t i = 0; i < scripts.size(); ++i) {
      // Compares pointers, so the loaded object itself must sit in the slot and in no other. With
      // loadedAt at -1 no index matches, which makes the loop require that it is absent
      // everywhere.
      EXPECT_EQ(scripts[i] == loaded, int(i) == c.loadedAt) << c.name << " at " << i;
    }
    // Also catches a callback that runs twice, or one that runs for a dropped script.
    EXPECT_EQ(declaredFor, c.typeDeclares ? std::vector<std::string>{c.name} : std::vector<std::string>{})
        << c.name;
  }
}

TEST(StandardScripts, AReplacedScriptGetsTheStandardParameters) {
  Scripts scripts;
  AddStandardScripts(scripts, false);
  auto loaded = Loaded("AfterAction", "ActionResult = false;");
  // A null callback is allowed. AfterAction is the third standard script, hence index 2 below, and
  // its parameters must be declared although Loaded gave it none.
  AddLoadedScript(scripts, loaded, false, nullptr);
  EXPECT_EQ(Describe(*scripts[2]), "Action:in: ActionResult:var:Boolean Continue:var:Boolean");
  // A type that declares nothing leaves an unknown script with no parameters.
  auto other = Loaded("Custom", "x();");
  AddLoadedScript(scripts, other, false, nullptr);
  EXPECT_EQ(scripts.back(), other);
  EXPECT_EQ(other->GetParams()->GetCount(), 0);
}

}  // namespace
}  // namespace quillon
