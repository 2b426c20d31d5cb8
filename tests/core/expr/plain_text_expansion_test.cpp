// The expansion without an engine takes the texts it is made for, and whatever it takes or
// leaves, the expander's answer is the engine's: value, error, secrets noted, guard left empty.
#include "core/expr/plain_text_expansion.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/base/names.h"
#include "core/expr/expansion_budget.h"
#include "core/expr/expression_expander.h"
#include "engine_fixture.h"

namespace quillon {
namespace {

using testing_support::AddVar;
using testing_support::ExpressionFixture;

// The result of one expansion, in a form that lets two routes be compared. A failed run leaves
// value empty and fills error, and secrets stays empty unless the caller asked for a guard.
// Equality goes member by member, so the secrets must agree in order as well as in number.
struct Outcome {
  std::string value;
  std::string error;
  std::vector<std::string> secrets;
  bool operator==(const Outcome&) const = default;
};

// gtest finds this by the argument's namespace when a comparison fails. It prints how many secrets
// there are, not their names, so two outcomes that differ in a name alone print alike.
void PrintTo(const Outcome& o, std::ostream* os) {
  *os << "value \"" << o.value << "\" error \"" << o.error << "\" secrets " << o.secrets.size();
}

class PlainTextFixture : public ExpressionFixture {
 protected:
  // Adds to the variables the base fixture supplies. Deep refers to Indirect and Path, so its text
  // is only complete after going down into other values. The Via variables wrap one reference
  // each, so that a secret, a number or a missing name is met inside a value and not in the text
  // itself.
  PlainTextFixture() {
    AddVar(*project, "Macro", TVariant("%Text%-made"), TVariableType::btString, "", true);
    AddVar(*project, "Formatted", TVariant("x"), TVariableType::btString, "[%s]");
    AddVar(*project, "BadFormat", TVariant("x"), TVariableType::btString, "%d");
    AddVar(*local, "Path", TVariant("a/b"));
    AddVar(*local, "Deep", TVariant("(%Indirect%/%Path%)"));
    AddVar(*local, "ViaSecret", TVariant("[%Password%]"));
    AddVar(*local, "ViaNumber", TVariant("[%Int%]"));
    AddVar(*local, "ViaMissing", TVariant("[%Missing%]"));
    AddVar(*local, "Untyped", TVariant("loose"), TVariableType::btVariant);
  }

  // The engine alone, with a guard of the caller's or its own.
  Outcome ThroughTheEngine(const std::string& text, bool mask, bool withGuard) {
    // With withGuard both pointers name one guard, and its secrets are reported below. Without it
    // the engine still works on a guard of its own while this one stays unused, so no secrets are
    // reported, as for an expander called with no guard.
    const auto given = std::make_shared<TVariableAntiRecursion>();
    const auto used = withGuard ? given : std::make_shared<TVariableAntiRecursion>();
    auto resolver = std::make_shared<TOrvenelResolver>(local, root, mask);
    auto engine = std::make_shared<TExpressionEngine>(nullptr, resolver, local, root, used, mask);
    Outcome outcome;
    try {
      const IDescriptorPtr result = engine->ExpandExpression(text, used, true);
      outcome.value = result ? result->ToString() : "<none>";
    } catch (const std::exception& e) {
      outcome.error = e.what();
    }
    // Read after the catch, so secrets noted before a failure are compared too.
    if (withGuard) outcome.secrets = given->GetSecretNames();
    // Whatever was pushed must be popped again, also when an exception ended the expansion
    // halfway.
    EXPECT_EQ(used->Depth(), 0u);
    return outcome;
  }

  Outcome ThroughTheExpander(const std::string& text, bool mask, bool withGuard) {
    const auto given = std::make_shared<TVariableAntiRecursion>();
    // A null pointer stands for a caller without a guard. The guard made above is then never
    // handed out, and the depth check at the end holds by itself.
    const TAntiRecursionPtr guard = withGuard ? given : nullptr;
    Outcome outcome;
    try {
      outcome.value = mask ? TExpressionExpander::SafeExpandExpression(nullptr, local, text, guard, true)
                           : TExpressionExpander::ExpandExpression(nullptr, local, text, guard, true);
    } catch (const std::exception& e) {
      outcome.error = e.what();
    }
    if (withGuard) outcome.secrets = given->GetSecretNames();
    EXPECT_EQ(given->Depth(), 0u);
    return outcome;
  }
};

struct PlainCase {
  std::string text;
  bool taken;  // whether the plain expansion itself gives it (unmasked)
};

// The parameter is the case, then mask, then withGuard. Both flags run through both values, so
// each text is tried four times.
class PlainTextExpansionTest : public PlainTextFixture,
                               public ::testing::WithParamInterface<std::tuple<PlainCase, bool, bool>> {};

TEST_P(PlainTextExpansionTest, GivesWhatTheEngineGives) {
  const auto& [c, mask, withGuard] = GetParam();
  EXPECT_EQ(ThroughTheExpander(c.text, mask, withGuard), ThroughTheEngine(c.text, mask, withGuard));
  std::string direct;
  // Called the same way whatever mask and withGuard are, so taken must hold in all four runs of a
  // text. It tells whether the plain route did the work, which the comparison above cannot show: a
  // text left to the engine gives an equal outcome as well.
  EXPECT_EQ(TryExpandPlainText(c.text, *local, nullptr, false, direct), c.taken);
}

// ManyReferences(2) gives "%Text%.%Text%.". The cases use it on both sides of a limit: 16
// references are taken, 17 are left to the engine.
std::string ManyReferences(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "%Text%.";
  return text;
}

// Some texts are given up only after a value has been read. "%Text% then %Missing%" fails at its
// second reference, and "%Password% %Self%" has by then met a secret, so the engine's second
// reading must neither lose nor repeat what is noted. "%%%Text%%%" is an escape, a reference and
// an escape, which makes "%alpha%" when Text is "alpha".
INSTANTIATE_TEST_SUITE_P(
    Texts, PlainTextExpansionTest,
    ::testing::Combine(
        ::testing::Values(PlainCase{"%Text%", true}, PlainCase{"Set Variable v1 to [ %Text%/part1.o ]", true},
                          PlainCase{"$(Text)-$(!Indirect)-%!Indirect%", true}, PlainCase{"%text%", true},
                          PlainCase{"100%% of $$(x) and $$y $", true}, PlainCase{"%%%Text%%%", true},
                          PlainCase{"%AppName% %Unicode%", true}, PlainCase{"%Password%", true},
                          PlainCase{"<%Password%> %ViaSecret%", true}, PlainCase{"%Indirect%", true},
                          PlainCase{"%Deep%", true}, PlainCase{"%Formatted%", true}, PlainCase{"%Untyped%", true},
                          PlainCase{ManyReferences(16), true}, PlainCase{ManyReferences(17), false},
                          PlainCase{"%Int%", false}, PlainCase{"%Pi%/x", false}, PlainCase{"%Flag%", false},
                          PlainCase{"%ViaNumber%", false}, PlainCase{"%Macro%", false},
                          PlainCase{"%BadFormat%", false}, PlainCase{"%Formatted%/%BadFormat%", false},
                          PlainCase{"%Missing%", false}, PlainCase{"%Text% then %Missing%", false},
                          PlainCase{"%ViaMissing%", false}, PlainCase{"%Self%", false}, PlainCase{"%Ping%", false},
                          PlainCase{"%Password% %Self%", false}, PlainCase{"%Text.Length%", false},
                          PlainCase{"50%", false}, PlainCase{"%Project%", false}),
        ::testing::Bool(), ::testing::Bool()));

// A key the caller already holds on its guard is a recursion, whatever the value holds.
TEST_F(PlainTextFixture, AKeyOnTheCallersGuardIsRefusedAsTheEngineRefusesIt) {
  // The guard compares keys as text, so the key pushed here has to be spelled as the expansion
  // spells it: the full name in lower case. A key spelled otherwise would not collide, and no
  // recursion would be reported.
  const std::string key = LowerAscii(local->GetVariable("Path")->GetFullName());
  auto expanded = [&](bool throughEngine) {
    // Each route gets a fresh guard holding the one key, so the first run cannot influence the
    // second.
    const auto held = std::make_shared<TVariableAntiRecursion>();
    EXPECT_TRUE(held->TryPushVariable(key));
    std::string outcome;
    try {
      if (throughEngine) {
        auto resolver = std::make_shared<TOrvenelResolver>(local, root, false);
        auto engine = std::make_shared<TExpressionEngine>(nullptr, resolver, local, root, held, false);
        outcome = engine->ExpandExpression("<%Path%>", held, true)->ToString();
      } else {
        outcome = TExpressionExpander::ExpandExpression(nullptr, local, "<%Path%>", held, true);
      }
    } catch (const std::exception& e) {
      outcome = e.what();
    }
    // The caller's own key must still be there. Depth 0 would mean that the refused expansion
    // popped a key it had not pushed.
    EXPECT_EQ(held->Depth(), 1u);
    return outcome;
  };
  const std::string expected = expanded(true);
  // Pins the engine's message first. Comparing the two routes alone would also pass if neither of
  // them noticed the recursion.
  EXPECT_NE(expected.find("Recursive Variable reference found : Path"), std::string::npos) << expected;
  EXPECT_EQ(expanded(false), expected);
}

// The budget counts each value once, also when the engine reads the text again after the plain
// expansion gave up on a later reference, and also inside an expansion already counting (a
// namespace expanding a variable's text for an engine).
TEST_F(PlainTextFixture, TheBudgetFailsWhereTheEnginesFails) {
  for (const std::string text : {"%Text% %Text%", "%Text% %Missing%", "%Deep%", "%Indirect% %Indirect%"}) {
    // The limits lie around the sizes of the values. Two reads of a five-letter "alpha" make 10
    // letters, so 5 and 7 are below that sum, 10 meets it and 11 is just above. A value counted
    // twice would move the point of failure and show as a difference.
    for (const std::size_t limit : {std::size_t(5), std::size_t(7), std::size_t(10), std::size_t(11)}) {
      for (const bool inside : {false, true}) {
        // The limit is static and holds for both runs, until the Reset after them.
        TExpansionBudget::SetLimit(limit);
        auto outcome = [&](bool throughEngine) {
          // Lives to the end of the lambda, so each route counts inside an outer scope of its own
          // and starts with nothing used up. Left empty, it opens no scope, and the expansion is
          // the outermost one.
          std::optional<TExpansionBudget::Scope> outer;
          if (inside) outer.emplace();
          return throughEngine ? ThroughTheEngine(text, false, true) : ThroughTheExpander(text, false, true);
        };
        const Outcome expected = outcome(true);
        const Outcome got = outcome(false);
        // Comes before the check, so the small limit is already gone when the outcome is reported
        // and the next round starts.
        TExpansionBudget::Reset();
        EXPECT_EQ(got, expected) << text << " within " << limit << (inside ? " inside another" : "");
      }
    }
  }
}

// A chain of variables deeper than allowed fails with the engine's message, not the stack.
TEST_F(PlainTextFixture, AChainDeeperThanAllowedFailsAsInTheEngine) {
  // L0 to L299 each refer to the next variable and L300 holds "end", so the chain that starts at
  // L0 is 301 variables long.
  constexpr int kLinks = 300;
  for (int i = 0; i < kLinks; ++i) AddVar(*local, "L" + std::to_string(i), TVariant("%L" + std::to_string(i + 1) + "%"));
  AddVar(*local, "L" + std::to_string(kLinks), TVariant("end"));
  const Outcome expected = ThroughTheEngine("%L0%", false, false);
  EXPECT_NE(expected.error.find("nested more than"), std::string::npos) << expected.error;
  EXPECT_EQ(ThroughTheExpander("%L0%", false, false), expected);
  // At the edge the last value refers to nothing, and its level is still one too many.
  const std::string edge = "%L" + std::to_string(kLinks - 256) + "%";
  EXPECT_NE(ThroughTheEngine(edge, false, false).error.find("nested more than"), std::string::npos);
  EXPECT_EQ(ThroughTheExpander(edge, false, false), ThroughTheEngine(edge, false, false));
  // L45 to L300 are 256 variables, the longest chain that still reaches its end. The edge above
  // starts one earlier, at L44, and its 257 variables are one level too many.
  EXPECT_EQ(ThroughTheExpander("%L" + std::to_string(kLinks - 255) + "%", false, false).value, "end");
}

// Without a guard, a text whose values hold no secret gives what a guarded expansion gives,
// which names none; one that reads a secret, at any depth, is left to the guarded expansion.
TEST_F(PlainTextFixture, ATextReadingNoSecretNeedsNoGuardToSaySo) {
  const std::vector<std::pair<std::string, bool>> texts = {
      {"%Text%/part1.o", true},  {"%Deep% $(Unicode)", true}, {"%!Indirect%", true},
      {"[%Password%]", false},   {"<%ViaSecret%>", false},    {"%Text% %Password%", false},
      {"%Macro%", false},        {"%Missing%", false}};
  for (const auto& [text, taken] : texts) {
    std::string expanded;
    // The flag is checked before the text, because the expanded text has a meaning only when the
    // call returned true.
    ASSERT_EQ(TryExpandPlainTextReadingNoSecret(text, *local, expanded), taken) << text;
    const Outcome guarded = ThroughTheExpander(text, false, true);
    // The expected outcome has no error and an empty list of secrets. That is what entitles a
    // caller to go without a guard. For texts that were not taken nothing more is required.
    if (taken) EXPECT_EQ(guarded, (Outcome{expanded, "", {}})) << text;
  }
}

// A start title's expansion, kept, and what happens before the end message reads the title
// again: the record matches exactly when expanding the text again gives what it kept.
using Change = std::function<void(TVariableNamespace& project, TVariableNamespace& local)>;

struct RecordCase {
  // Also becomes the test's name in the suite, so it must be unique and made of letters, digits
  // and underscores.
  std::string name;
  std::string text;
  bool kept;  // whether the first expansion keeps a record at all
  // May be null, which leaves the variables as they were.
  Change change;
  bool same;  // whether the record still matches afterwards
  std::string checked = "";  // the text read again, when not the same text
};

// Without this gtest would describe a failing parameter by the raw bytes of the struct.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

// Does something to the variable of that name, in whichever namespace holds it.
Change On(const std::string& name, std::function<void(IVariable&)> act) {
  // Captures by copy, since the function runs in the test body long after the arguments of On are
  // gone.
  return [=](TVariableNamespace& project, TVariableNamespace& local) {
    // The local namespace is asked first, so a variable there wins over one of the same name in
    // the project. One of the two must hold the name, as the result is dereferenced at once.
    act(*(local.GetVariable(name) ? local.GetVariable(name) : project.GetVariable(name)));
  };
}
Change SetTo(const std::string& name, const std::string& value) {
  return On(name, [=](IVariable& variable) { variable.SetAsVariant(TVariant(value)); });
}
// Unlike SetTo this leaves the existing variable alone and adds one to the local namespace, which
// then hides an outer variable of that name.
Change AddLocal(const std::string& name, const std::string& value) {
  return [=](TVariableNamespace&, TVariableNamespace& local) { AddVar(local, name, TVariant(value)); };
}

class PlainTextRecordTest : public PlainTextFixture, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(PlainTextRecordTest, MatchesWhileTheTextWouldExpandTheSame) {
  const RecordCase& c = GetParam();
  TPlainTextRecord record;
  bool settled = false;
  const std::string first = TExpressionExpander::SafeExpandExpression(nullptr, local, c.text, true, settled, &record);
  ASSERT_EQ(record.kept, c.kept);
  if (record.kept) {
    // A record is kept only for an expansion that is also reported as settled. The reverse is not
    // required here.
    EXPECT_TRUE(settled);
    EXPECT_EQ(record.text, c.text);
    EXPECT_EQ(record.expanded, first);
  }
  if (c.change) c.change(*project, *local);
  const std::string checked = c.checked.empty() ? c.text : c.checked;
  // Asked even when no record was kept. Those rows expect false, so an unfilled record must match
  // nothing.
  const bool same = PlainTextReadsTheSame(record, checked, *local);
  EXPECT_EQ(same, c.same);
  // Only a match is checked against a new expansion. After some changes, such as a removed
  // variable, the text may no longer expand at all. The new expansion is unmasked, although the
  // record came from the masking call.
  if (same) EXPECT_EQ(record.expanded, TExpressionExpander::ExpandExpression(nullptr, local, checked, nullptr, true));
}

// What counts is the text that a reading would give, not whether something was touched. Setting
// Text to "alpha" again or hiding it behind an equal value still matches, while Path going from
// "a/b" to "c/d" matters only to a text that reads Path. "TheLastOfManyChanges" puts the changed
// variable at the sixteenth reference, so a check that stops early would miss it.
INSTANTIATE_TEST_SUITE_P(
    Changes, PlainTextRecordTest,
    ::testing::Values(
        RecordCase{"NothingChanges", "Set Variable v1 to [ %Text%/part1.o ]", true, nullptr, true},
        RecordCase{"AnotherTextIsRead", "%Text%", true, nullptr, false, "%Text% "},
        RecordCase{"TheValueReadChanges", "[%Text%]", true, SetTo("Text", "beta"), false},
        RecordCase{"TheValueIsSetAgainUnchanged", "[%Text%]", true, SetTo("Text", "alpha"), true},
        RecordCase{"AnotherVariableChanges", "[%Text%]", true, SetTo("Path", "c/d"), true},
        RecordCase{"AnInnerNamespaceHidesIt", "[%Text%]", true, AddLocal("Text", "gamma"), false},
        RecordCase{"HiddenByTheSameValue", "[%Text%]", true, AddLocal("Text", "alpha"), true},
        RecordCase{"ItIsRemoved", "[%Path%]", true,
                   [](TVariableNamespace&, TVariableNamespace& local) { local.RemoveVariable("Path"); }, false},
        RecordCase{"ItBecomesAMacro", "[%Path%]", true, On("Path", [](IVariable& v) { v.SetIsMacro(true); }), false},
        RecordCase{"ItNowRefersToAnother", "[%Path%]", true, SetTo("Path", "%Text%"), false},
        RecordCase{"ItTurnsIntoANumber", "[%Path%]", true,
                   On("Path", [](IVariable& v) { v.SetVariableType(TVariableType::btInteger); }), false},
        // The end message reads unmasked: the same text is the same title.
        RecordCase{"ItNowHoldsASecretOfTheSameText", "[%Path%]", true,
                   On("Path", [](IVariable& v) { v.SetSecretMark(true); }), true},
        RecordCase{"ARawReadOfAReferenceStaysRaw", "%!Indirect%", true, SetTo("Text", "beta"), true},
        RecordCase{"ItIsFormattedNow", "[%Path%]", true, On("Path", [](IVariable& v) { v.SetFormatString("<%s>"); }),
                   false},
        RecordCase{"ItIsBoundToTheEnvironment", "[%Path%]", true, On("Path", [](IVariable& v) { v.SetMakeEnv(true); }),
                   false},
        RecordCase{"ItIsReplacedByAnotherOfTheSameName", "[%Path%]", true,
                   [](TVariableNamespace&, TVariableNamespace& local) {
                     // The name stays but the variable behind it is a new one, and its value goes
                     // from "a/b" to "e/f". An answer taken from the variable first read would
                     // wrongly match.
                     local.RemoveVariable("Path");
                     AddVar(local, "Path", TVariant("e/f"));
                   },
                   false},
        RecordCase{"ItsNamespaceLosesItsParent", "[%Text%]", true,
                   [](TVariableNamespace&, TVariableNamespace& local) { local.SetParentNamespace(nullptr); }, false},
        RecordCase{"EscapesAndBothForms", "100%% $(Text) $$(x) %Unicode%", true, nullptr, true},
        RecordCase{"TheLastOfManyChanges", ManyReferences(15) + "%Path%", true, SetTo("Path", "x"), false},
        RecordCase{"AMaskedSecretIsNotKept", "[%Password%]", false, nullptr, false},
        RecordCase{"AValueExpandedFurtherIsNotKept", "[%Indirect%]", false, nullptr, false},
        RecordCase{"AMacroIsNotKept", "[%Macro%]", false, nullptr, false},
        RecordCase{"ATextWithoutReferencesIsNotKept", "plain text", false, nullptr, false}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

// Asked from another namespace, the names are looked up again there.
TEST_F(PlainTextFixture, ARecordReadFromAnotherNamespaceLooksTheNamesUpThere) {
  TPlainTextRecord record;
  bool settled = false;
  TExpressionExpander::SafeExpandExpression(nullptr, local, "[%Path%]", true, settled, &record);
  ASSERT_TRUE(record.kept);
  // Has no parent and no link to the fixture's namespaces, so only the names added here can be
  // found.
  auto other = std::make_shared<TVariableNamespace>();
  AddVar(*other, "Path", TVariant("g/h"));
  EXPECT_FALSE(PlainTextReadsTheSame(record, "[%Path%]", *other));
  AddVar(*other, "Path", TVariant("a/b"));
  EXPECT_TRUE(PlainTextReadsTheSame(record, "[%Path%]", *other));
  // Being asked elsewhere, with either answer, must not spoil the record for the namespace it came
  // from.
  EXPECT_TRUE(PlainTextReadsTheSame(record, "[%Path%]", *local));
}

// A budget too small for the value refuses the match: the expansion itself would fail.
TEST_F(PlainTextFixture, ARecordDoesNotMatchBeyondTheBudget) {
  TPlainTextRecord record;
  bool settled = false;
  TExpressionExpander::SafeExpandExpression(nullptr, local, "[%Text%]", true, settled, &record);
  ASSERT_TRUE(record.kept);
  // Set only now, so that the first expansion could keep its record under the usual limit. Three
  // is less than the five letters of "alpha".
  TExpansionBudget::SetLimit(3);
  const bool same = PlainTextReadsTheSame(record, "[%Text%]", *local);
  TExpansionBudget::Reset();
  EXPECT_FALSE(same);
  // The refusal came from the limit in force, not from the record: with the limit reset the same
  // record matches again.
  EXPECT_TRUE(PlainTextReadsTheSame(record, "[%Text%]", *local));
}

}  // namespace
}  // namespace quillon
