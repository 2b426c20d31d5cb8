// The engine takes texts whose references are plain names without the parser; whatever it
// makes of them must be what the parser and the evaluator make of them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/expr/expansion_budget.h"
#include "core/expr/expression_evaluator.h"
#include "core/expr/orvenel_parser.h"
#include "engine_fixture.h"

namespace quillon {
namespace {

using testing_support::ExpressionFixture;

struct Outcome {
  std::string value;  // "<none>" without a descriptor
  std::string typeName;
  std::string error;
};

struct PlainCase {
  std::string text;
  bool mask;
};

class PlainTextComparison : public ExpressionFixture {
 protected:
  PlainTextComparison() {
    // Reading a macro computes it: the engine takes it through the resolver's descriptor.
    testing_support::AddVar(*project, "Macro", TVariant("%Text%-made"), TVariableType::btString, "", true);
    testing_support::AddVar(*project, "Formatted", TVariant("x"), TVariableType::btString, "[%s]");
    testing_support::AddVar(*project, "BadFormat", TVariant("x"), TVariableType::btString, "%d");
  }

  Outcome ThroughTheEngine(const std::string& text, bool mask) {
    IDescriptorPtr descriptor;
    Outcome outcome;
    Engine(mask)->TryExpand(text, guard, descriptor, outcome.error);
    outcome.value = descriptor ? descriptor->ToString() : "<none>";
    if (descriptor) outcome.typeName = descriptor->GetObjectTypeName();
    return outcome;
  }

  // The parse and the evaluation of the whole tree, one after the other.
  Outcome ThroughTheParser(const std::string& text, bool mask) {
    // One expansion's count, as the engine keeps it.
    const TExpansionBudget::Scope budget;
    const auto engine = Engine(mask);
    TOrvenelParser parser(nullptr, std::make_shared<TOrvenelResolver>(local, root, mask), guard);
    const TOrvenelEvaluator evaluator(engine->ExpanderFunc(), local, guard, false, mask);
    Outcome outcome;
    try {
      // Reading a variable may raise while its name is resolved.
      const TOrvenelParseResult result = parser.Parse(text);
      for (const auto& error : result.GetErrors())
        outcome.error += (outcome.error.empty() ? "" : "|") + error.GetErrorDescription();
      const auto pieces = evaluator.Evaluate(result.GetAST(), text);
      if (pieces.empty()) {
        outcome.value = text;
        outcome.typeName = "string";
      } else if (pieces.size() == 1) {
        outcome.value = pieces.front()->ToString();
        outcome.typeName = pieces.front()->GetObjectTypeName();
      } else {
        for (const auto& piece : pieces) outcome.value += piece->ToString();
        outcome.typeName = "string";
      }
    } catch (const std::exception& e) {
      outcome = Outcome{"<none>", "", e.what()};
    }
    return outcome;
  }
};

class EnginePlainTextTest : public PlainTextComparison, public ::testing::WithParamInterface<PlainCase> {};

TEST_P(EnginePlainTextTest, GivesWhatTheParserGives) {
  const PlainCase& c = GetParam();
  const Outcome expected = ThroughTheParser(c.text, c.mask);
  const Outcome got = ThroughTheEngine(c.text, c.mask);
  EXPECT_EQ(got.value, expected.value);
  EXPECT_EQ(got.typeName, expected.typeName);
  EXPECT_EQ(got.error, expected.error);
  // Twice: the second time the text's outline is the one kept.
  EXPECT_EQ(ThroughTheEngine(c.text, c.mask).value, expected.value);
  EXPECT_EQ(guard->Depth(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EnginePlainTextTest,
    ::testing::Values(PlainCase{"%Text%", false}, PlainCase{"%Int%", false}, PlainCase{"%Pi%/x", false},
                      PlainCase{"%Flag%", false}, PlainCase{"%Built%", false}, PlainCase{"%Password%", false},
                      PlainCase{"%Password%", true}, PlainCase{"<%Password%>", true}, PlainCase{"%Indirect%", false},
                      PlainCase{"%!Indirect%", false}, PlainCase{"$(Indirect)", false},
                      PlainCase{"$(!Indirect)", false}, PlainCase{"%Self%", false}, PlainCase{"%Ping%", false},
                      PlainCase{"%AppName% %Unicode%", false}, PlainCase{"a %Text%b%Int%c", false},
                      PlainCase{"%Text%%Int%", false}, PlainCase{"100%% of $$(x) and $$y", false},
                      PlainCase{"%%%Text%", false}, PlainCase{"%Missing%", false},
                      PlainCase{"%Text% then %Missing% and %Int%", false}, PlainCase{"%Obj%", false},
                      PlainCase{"%Project%", false}, PlainCase{"%Obj.Name%", false},
                      PlainCase{"%Text.Length%", false}, PlainCase{"%Project.Text%", false},
                      PlainCase{"%text%", false}, PlainCase{"50%", false}, PlainCase{"<%Macro%>", false},
                      PlainCase{"%Macro%", false}, PlainCase{"%Formatted%/%BadFormat%", false}));

// A reference that fails after others were read: the parser reads the text again, and what
// the earlier references gave is counted once.
TEST_F(PlainTextComparison, FailingLaterReferenceCountsEarlierTextsOnce) {
  // "alpha" once fits, twice does not.
  TExpansionBudget::SetLimit(7);
  const Outcome expected = ThroughTheParser("%Text% %Missing%", false);
  const Outcome got = ThroughTheEngine("%Text% %Missing%", false);
  TExpansionBudget::Reset();
  EXPECT_EQ(got.error, expected.error);
  EXPECT_EQ(got.error.rfind("[Expression Error]: Variable\\Object \"Missing\" does not exist!", 0), 0u) << got.error;
  EXPECT_EQ(got.value, expected.value);
}

}  // namespace
}  // namespace quillon
