/*
 * Runs the expression engine on whole texts and compares the descriptor, its type and the error
 * text that come out. A table of texts covers the ordinary path; the tests after it take the other
 * ways in: masking, expansion with or without raising, default texts, a single variable, and the
 * callback that returns plain text. The fixture supplies the variables and a recursion guard, and
 * several tests expect that guard back at depth zero, after failures too.
 */
#include "core/expr/expression_engine.h"

#include <gtest/gtest.h>

#include "core/expr/number_descriptors.h"
#include "engine_fixture.h"

namespace quillon {
namespace {

using testing_support::AddVar;
using testing_support::ExpressionFixture;

// A row with an error expects failure and no descriptor, so its typeName is not compared.
struct ExpandCase {
  std::string text;
  std::string result;    // the descriptor's text; "<none>" when there is no descriptor
  std::string typeName;  // the descriptor's type
  std::string error;     // empty when the expansion succeeds
};

class EngineExpandTest : public ExpressionFixture, public ::testing::WithParamInterface<ExpandCase> {};

TEST_P(EngineExpandTest, GivesOneDescriptorForTheWholeText) {
  const ExpandCase& c = GetParam();
  IDescriptorPtr descriptor;
  // Starts non-empty so that a successful expansion has to clear it: those rows expect an empty
  // error.
  std::string error = "stale";
  const bool ok = Engine()->TryExpand(c.text, guard, descriptor, error);
  EXPECT_EQ(ok, c.error.empty());
  EXPECT_EQ(error, c.error);
  // The placeholder keeps a missing descriptor apart from one whose text is empty, as
  // "%Text.SubString(%Int.Round%,1)%" gives.
  EXPECT_EQ(descriptor ? descriptor->ToString() : "<none>", c.result);
  if (descriptor) {
    EXPECT_EQ(descriptor->GetObjectTypeName(), c.typeName);
  }
  EXPECT_EQ(guard->Depth(), 0u);
}

// SubString takes a start counted from 1 and a length: "alpha" with (2,3) gives "lph", then "LPH".
// In (1,x%Int%3) the second argument has the parts x, 42 and 3, so the length is 3 and the result
// "alp". A start of 42 lies past the end and gives the empty text, not an error.
INSTANTIATE_TEST_SUITE_P(
    Texts, EngineExpandTest,
    ::testing::Values(
        ExpandCase{"", "", "string", ""},
        ExpandCase{"no references here", "no references here", "string", ""},
        // A single reference keeps its type; with anything around it the whole is text.
        ExpandCase{"%Int%", "42", "integer", ""},
        ExpandCase{" %Int%", " 42", "string", ""},
        ExpandCase{"%Pi%", "3.14", "float", ""},
        ExpandCase{"%Flag%", "True", "boolean", ""},
        ExpandCase{"%Built%", "2/29/2024 1:05:09 PM", "datetime", ""},
        ExpandCase{"%Text% and $(Text)", "alpha and alpha", "string", ""},
        ExpandCase{"%Project.Text%/%Application.AppName%", "alpha/Quillon", "string", ""},
        ExpandCase{"%%", "%", "string", ""},
        ExpandCase{"a$$(b", "a$(b", "string", ""},
        ExpandCase{"100$ and $$ stay", "100$ and $$ stay", "string", ""},
        // Texts expand in turn, unless "!" asks for the text as it stands.
        ExpandCase{"%Indirect%", "alpha", "string", ""},
        ExpandCase{"%!Indirect%", "%Text%", "string", ""},
        ExpandCase{"%Password%", "s3cret", "string", ""},
        // Members and calls, chained.
        ExpandCase{"%Text.ToUpper%", "ALPHA", "string", ""},
        ExpandCase{"%Text.SubString(2,3).ToUpper%", "LPH", "string", ""},
        ExpandCase{"%Obj.Name%", "the object", "string", ""},
        // An argument of several parts takes the value of its last part.
        ExpandCase{"%Text.SubString(1,x%Int%3)%", "alp", "string", ""},
        ExpandCase{"%Text.SubString(%Int.Round%,1)%", "", "string", ""},
        ExpandCase{"%Text.SubString(1,%%)%", "<none>", "",
                   "Unknown node type passed to GetValueOf IASTFunctionParameterNode."},
        ExpandCase{"%Self%", "<none>", "", "Recursive Variable reference found : Self"},
        ExpandCase{"%Ping%", "<none>", "", "Recursive Variable reference found : Ping"}));

// The mask is five asterisks for a six-character value, so it does not show the length either.
TEST_F(ExpressionFixture, MaskingEngineHidesPasswords) {
  IDescriptorPtr descriptor;
  std::string error;
  ASSERT_TRUE(Engine(true)->TryExpand("[%Password%]", guard, descriptor, error));
  EXPECT_EQ(descriptor->ToString(), "[*****]");
}

TEST_F(ExpressionFixture, ExpandExpressionRaisesOnlyWhenAsked) {
  auto engine = Engine();
  // Without raising, a failure shows as a null descriptor, which callers must check before use.
  EXPECT_EQ(engine->ExpandExpression("%Self%", guard, false), nullptr);
  try {
    engine->ExpandExpression("%Self%", guard, true);
    FAIL() << "no exception";
  } catch (const EInvalidExpressionException& e) {
    EXPECT_STREQ(e.what(), "Recursive Variable reference found : Self");
  }
  EXPECT_EQ(guard->Depth(), 0u);
  // The same engine and guard are used again after two failures, so state left behind by either
  // would show here.
  EXPECT_EQ(engine->ExpandExpression("x%Int%", guard, true)->ToString(), "x42");
}

TEST_F(ExpressionFixture, DefaultsModeReadsDefaultTextsAndEndsWithTheCall) {
  // Both variables now differ from their defaults. "alpha" can only come out if the nested read of
  // Text uses its default as well; otherwise the result would be "changed".
  local->GetVariable("Indirect")->SetAsString("current");
  project->GetVariable("Text")->SetAsString("changed");
  auto engine = Engine();
  IDescriptorPtr descriptor;
  std::string error;
  ASSERT_TRUE(engine->TryExpandDefaults("%Indirect%", guard, descriptor, error));
  EXPECT_EQ(descriptor->ToString(), "alpha");
  EXPECT_EQ(engine->ExpandExpressionDefaults("%Indirect%", guard, true)->ToString(), "alpha");
  // An ordinary call on the same engine must read current texts again.
  ASSERT_TRUE(engine->TryExpand("%Indirect%", guard, descriptor, error));
  EXPECT_EQ(descriptor->ToString(), "current");
}

TEST_F(ExpressionFixture, ExpandVariableExpandsTheVariablesText) {
  auto engine = Engine();
  EXPECT_EQ(engine->ExpandVariable(local->GetVariable("Indirect"), guard)->ToString(), "alpha");
  EXPECT_EQ(engine->ExpandVariable(project->GetVariable("Int"), guard)->GetObjectTypeName(), "integer");
  EXPECT_THROW(engine->ExpandVariable(local->GetVariable("Self"), guard), EInvalidExpressionException);
  EXPECT_EQ(guard->Depth(), 0u);
}

TEST_F(ExpressionFixture, ExpandCallbackUsesAFreshParserAndGivesText) {
  auto engine = Engine();
  // The result is a string, so a failure that is not raised looks the same as an expansion to the
  // empty text.
  EXPECT_EQ(engine->Expand(false, nullptr, guard, "%Int%!", true), "42!");
  EXPECT_EQ(engine->Expand(false, nullptr, guard, "plain", true), "plain");
  EXPECT_EQ(engine->Expand(false, nullptr, guard, "%Self%", false), "");
  EXPECT_THROW(engine->Expand(false, nullptr, guard, "%Self%", true), EInvalidExpressionException);
  engine->PopState();  // nothing saved: harmless
  EXPECT_EQ(engine->ExpandExpression("%Text%", guard, true)->ToString(), "alpha");
}

}  // namespace
}  // namespace quillon
