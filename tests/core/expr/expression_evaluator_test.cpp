/*
 * Feeds the evaluator syntax trees together with the text they stand for, and checks the pieces it
 * returns. Node positions decide which literal text survives around the references, while the
 * descriptors on the nodes supply the values. A reference has to carry its descriptor before a
 * member call can be added to it, because the call is looked up there. The later tests leave trees
 * aside and ask for a variable's value directly, covering types, formats, masking, defaults and
 * recursion through the shared guard.
 */
#include "core/expr/expression_evaluator.h"

#include <gtest/gtest.h>

#include "core/base/datetime.h"
#include "core/base/exception.h"
#include "core/expr/dynamic_descriptor.h"
#include "core/expr/number_descriptors.h"
#include "core/expr/text_descriptor.h"
#include "core/expr/variable_descriptors.h"
#include "core/variables/anti_recursion.h"
#include "core/variables/variable_exceptions.h"
#include "core/variables/variable_fixture.h"

namespace quillon {
namespace {

using testing_support::AddVar;
using testing_support::MakeNamespace;

// Trees are built by hand here, as the parser would build them for the text under test.
class EvaluatorTest : public ::testing::Test {
 protected:
  // Positions count from 1 and the end is the first position after the node: in "a %A% b" the
  // reference fills 3 to 5 and gets 3 and 6. An end of zero or less stays unset, which stands for
  // a reference that was not closed.
  template <class N>
  static std::shared_ptr<N> Place(std::shared_ptr<N> node, int start, int end) {
    node->SetStartTextPosition(TTextPosition(start, 1, start));
    if (end > 0) node->SetEndTextPosition(TTextPosition(end, 1, end));
    return node;
  }

  // A null variable makes an unresolved reference: it has the name "Missing" but no descriptor.
  // The name node is child 0, so member calls follow from child 1.
  std::shared_ptr<TVariableExpressionNode> VarRef(const std::shared_ptr<IVariable>& variable, int start, int end,
                                                  bool expand = true) {
    auto node = Place(std::make_shared<TVariableExpressionNode>(), start, end);
    node->GetChildNodes().Add(std::make_shared<TVariableNameNode>(variable ? variable->GetName() : "Missing"));
    node->SetVariable(variable);
    if (variable) node->SetDescriptor(std::make_shared<TVariableDescriptor>(variable, guard, false));
    node->SetExpandExpression(expand);
    return node;
  }

  // A call of member name on the variable's descriptor, appended to ref, with literal arguments.
  static void Call(const std::shared_ptr<TVariableExpressionNode>& ref, const std::string& name,
                   const std::vector<TOrvenelNodePtr>& arguments) {
    IDescriptorPtr function;
    // The member is looked up on the variable itself, so this helper cannot add the second call of
    // a chain; that one needs the descriptor of the call before it. A failed ASSERT_TRUE leaves
    // this helper, not the test that called it.
    ASSERT_TRUE(ref->GetDescriptor()->TryGetMember(name, function)) << name;
    auto call = std::make_shared<TFunctionExpressionNode>(name);
    call->SetDescriptor(function);
    for (const auto& argument : arguments) {
      auto parameter = std::make_shared<TParameterNode>();
      // A null argument becomes a parameter without children, the form of an empty argument as in
      // "(2,,1)".
      if (argument) parameter->GetChildNodes().Add(argument);
      call->GetChildNodes().Add(parameter);
    }
    ref->GetChildNodes().Add(call);
  }

  // The evaluator's pieces joined, and how many there were.
  std::string Run(const std::shared_ptr<TSourceASTNode>& source, std::string_view text, size_t* count = nullptr) {
    // The last two flags select default texts and password masking; both are off here.
    TOrvenelEvaluator evaluator(expander, local, guard, false, false);
    std::string joined;
    const auto pieces = evaluator.Evaluate(source, text);
    for (const auto& piece : pieces) joined += piece->ToString();
    if (count) *count = pieces.size();
    return joined;
  }

  // Nested texts expand with this stand-in: "%A%" reads A again through the evaluator.
  TVariableExpanderFunc expander = [this](bool, const std::shared_ptr<IVariableNameSpace>&,
                                         const TAntiRecursionPtr& antiRecursion, const std::string& value,
                                         bool) -> std::string {
    // Any other text comes back unchanged, so just this one reference can nest.
    if (value != "%A%") return value;
    // The guard passed in goes on to the nested evaluator. With a new guard the second read of A
    // would not be recognised as recursion, and the reads would go on without end.
    TOrvenelEvaluator nested(expander, local, antiRecursion, false, false);
    return nested.VariableValue(*local->GetVariable("A"), false, true)->ToString();
  };
  std::shared_ptr<TVariableNamespace> local = MakeNamespace("Local", TVariableScope::vtLocal);
  std::shared_ptr<TSourceASTNode> source = std::make_shared<TSourceASTNode>();
  std::shared_ptr<TVariableAntiRecursion> guard = std::make_shared<TVariableAntiRecursion>();
};

TEST_F(EvaluatorTest, LiteralTextStaysBetweenReferences) {
  auto a = AddVar(*local, "A", TVariant("alpha"));
  // "a %A% b %%c"
  source->GetChildNodes().Add(VarRef(a, 3, 6));
  source->GetChildNodes().Add(Place(std::make_shared<TEscapedNode>("%"), 9, 11));
  size_t count = 0;
  EXPECT_EQ(Run(source, "a %A% b %%c", &count), "a alpha b %c");
  // The pieces are "a ", "alpha", " b ", "%" and "c": literal text before, between and after the
  // nodes counts as pieces of its own.
  EXPECT_EQ(count, 5u);
  // A tree without children gives no pieces at all, even for a text that is not empty, so a caller
  // has to deal with plain text itself.
  EXPECT_EQ(Run(std::make_shared<TSourceASTNode>(), "plain", &count), "");
  EXPECT_EQ(count, 0u);
}

TEST_F(EvaluatorTest, InvalidReferencesKeepTheirTextAndOpenOnesSwallowTheRest) {
  auto a = AddVar(*local, "A", TVariant("alpha"));
  // "%A% %ns.%% tail": the second reference failed and is marked invalid.
  auto invalid = Place(std::make_shared<TVariableExpressionNode>(), 5, 10);
  invalid->SetIsInvalid(true);
  source->GetChildNodes().Add(VarRef(a, 1, 4));
  source->GetChildNodes().Add(invalid);
  EXPECT_EQ(Run(source, "%A% %ns.%% tail"), "alpha %ns.%% tail");

  // "x %A.y z": matching stopped inside the reference, which has no end.
  auto open = VarRef(a, 3, -1);
  auto other = std::make_shared<TSourceASTNode>();
  other->GetChildNodes().Add(open);
  EXPECT_EQ(Run(other, "x %A.y z"), "x alpha");
  // Unresolved names evaluate to themselves; ranges beyond the text are cut at its end.
  auto missing = std::make_shared<TSourceASTNode>();
  // The text has ten characters, so the end at 99 must be cut. The "(" before the reference stays,
  // while the percent signs go with the reference.
  missing->GetChildNodes().Add(VarRef(nullptr, 2, 99));
  EXPECT_EQ(Run(missing, "(%Missing%"), "(Missing");
}

TEST_F(EvaluatorTest, FunctionArgumentsAreAppliedBeforeTheValueIsRead) {
  auto a = AddVar(*local, "A", TVariant("hello world"));
  auto b = AddVar(*local, "B", TVariant("5"));
  // "%A.SubString(1,%B%).ToUpper%"
  auto ref = VarRef(a, 1, 29);
  // The length comes from a nested reference: B gives "5", so SubString(1,5) of "hello world" is
  // "hello".
  Call(ref, "SubString", {std::make_shared<TLiteralNode>("1"), VarRef(b, 16, 19)});
  auto subString = std::dynamic_pointer_cast<TFunctionExpressionNode>(ref->GetChildNodes().Item(1));
  IDescriptorPtr upper;
  // ToUpper is looked up before SubString has its arguments. The result is right only if ToUpper
  // reads SubString's value later, once the evaluator has applied them.
  ASSERT_TRUE(subString->GetDescriptor()->TryGetMember("ToUpper", upper));
  auto call = std::make_shared<TFunctionExpressionNode>("ToUpper");
  call->SetDescriptor(upper);
  ref->GetChildNodes().Add(call);
  source->GetChildNodes().Add(ref);
  EXPECT_EQ(Run(source, "%A.SubString(1,%B%).ToUpper%"), "HELLO");
}

TEST_F(EvaluatorTest, AnEmptyArgumentEndsTheListAndAnEscapeCannotEndOne) {
  auto a = AddVar(*local, "A", TVariant("hello"));
  auto ref = VarRef(a, 1, 20);
  // The list ends at the empty second argument and the 1 after it is dropped. Were it moved up,
  // SubString(2,1) would give "e".
  Call(ref, "SubString", {std::make_shared<TLiteralNode>("2"), nullptr, std::make_shared<TLiteralNode>("1")});
  source->GetChildNodes().Add(ref);
  EXPECT_EQ(Run(source, "%A.SubString(2,,1)%"), "hello");  // one argument: the whole text

  auto bad = VarRef(a, 1, 10);
  // An escape is fine as a piece of the text itself but has no value as an argument, so evaluation
  // raises.
  Call(bad, "SubString", {std::make_shared<TEscapedNode>("%")});
  auto other = std::make_shared<TSourceASTNode>();
  other->GetChildNodes().Add(bad);
  try {
    Run(other, "%A.SubString(%%)%");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Unknown node type passed to GetValueOf IASTFunctionParameterNode.");
  }
  auto object = Place(std::make_shared<TObjectExpressionNode>(), 1, 5);
  // A parameter directly under an object expression is not a member that could supply a
  // descriptor, so this raises too.
  object->GetChildNodes().Add(std::make_shared<TParameterNode>());
  auto third = std::make_shared<TSourceASTNode>();
  third->GetChildNodes().Add(object);
  EXPECT_THROW(Run(third, "%O.x%"), Exception);
}

TEST_F(EvaluatorTest, ObjectExpressionsTakeTheDescriptorOfTheirLastMember) {
  // The end fits "%Obj.Part%", which has ten characters; for the shorter "%Obj%" it lies beyond
  // the text.
  auto object = Place(std::make_shared<TObjectExpressionNode>(), 1, 11);
  auto name = std::make_shared<TObjectNameNode>("Obj");
  name->SetDescriptor(std::make_shared<TTextDescriptor>("whole"));
  object->GetChildNodes().Add(name);
  source->GetChildNodes().Add(object);
  EXPECT_EQ(Run(source, "%Obj%"), "whole");
  auto property = std::make_shared<TObjectPropertyNode>();
  property->SetDescriptor(std::make_shared<TTextDescriptor>("part"));
  // The source holds this same node, so the second run sees the added property, whose descriptor
  // now wins over the name's.
  object->GetChildNodes().Add(property);
  EXPECT_EQ(Run(source, "%Obj.Part%"), "part");
}

// Here expand says whether the variable's text is handed to the expander, and mask whether a
// password is hidden.
struct ValueCase {
  TVariableType type;
  TVariant value;
  std::string format;
  bool mask;
  bool expand;
  std::string text;
  std::string typeName;  // of the descriptor
};

class VariableValueTest : public EvaluatorTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(VariableValueTest, FollowsTheVariablesType) {
  const ValueCase& c = GetParam();
  AddVar(*local, "Other", TVariant("other"));
  auto variable = AddVar(*local, "V", c.value, c.type, c.format);
  // This expander knows one text, so "other" in a result shows that the evaluator called it and
  // "%Other%" that it did not.
  TOrvenelEvaluator evaluator(
      [](bool, const std::shared_ptr<IVariableNameSpace>&, const TAntiRecursionPtr&, const std::string& value, bool) {
        return value == "%Other%" ? std::string("other") : value;
      },
      local, guard, false, c.mask);
  IDescriptorPtr value = evaluator.VariableValue(*variable, false, c.expand);
  EXPECT_EQ(value->ToString(), c.text);
  EXPECT_EQ(value->GetObjectTypeName(), c.typeName);
  EXPECT_EQ(guard->Depth(), 0u);
}

// A format turns the value into text: 42 with "%.4d" gives "0042" and the type string instead of
// integer. A variant takes the type of what it holds, and an empty one reads as an empty string.
// The two rows for "%Other%" as btString differ in expand alone.
INSTANTIATE_TEST_SUITE_P(
    Types, VariableValueTest,
    ::testing::Values(ValueCase{TVariableType::btInteger, TVariant(int64_t(42)), "", false, true, "42", "integer"},
                      ValueCase{TVariableType::btInteger, TVariant(int64_t(42)), "%.4d", false, true, "0042", "string"},
                      ValueCase{TVariableType::btDouble, TVariant(2.5), "", false, true, "2.5", "float"},
                      ValueCase{TVariableType::btBoolean, TVariant(false), "", false, true, "False", "boolean"},
                      ValueCase{TVariableType::btDateTime, TVariant::FromDate(EncodeDate(2024, 2, 29)), "", false,
                                true, "2/29/2024", "datetime"},
                      ValueCase{TVariableType::btVariant, TVariant(int64_t(7)), "", false, true, "7", "integer"},
                      ValueCase{TVariableType::btVariant, TVariant(), "", false, true, "", "string"},
                      ValueCase{TVariableType::btPassword, TVariant("%Other%"), "", true, true, "*****", "string"},
                      ValueCase{TVariableType::btPassword, TVariant("%Other%"), "", false, true, "other", "string"},
                      ValueCase{TVariableType::btString, TVariant("%Other%"), "", false, true, "other", "string"},
                      ValueCase{TVariableType::btString, TVariant("%Other%"), "", false, false, "%Other%",
                                "string"}));

TEST_F(EvaluatorTest, DefaultsReadTheDefaultText) {
  auto variable = AddVar(*local, "V", TVariant("default"));
  // Changes the current text and leaves the default, so the two can be told apart.
  variable->SetAsString("current");
  TOrvenelEvaluator current(expander, local, guard, false, false);
  TOrvenelEvaluator defaults(expander, local, guard, true, false);
  EXPECT_EQ(current.VariableValue(*variable, false, true)->ToString(), "current");
  EXPECT_EQ(current.VariableValue(*variable, true, true)->ToString(), "default");
  // Either switch is enough: here the evaluator's own flag selects defaults although the argument
  // is false, while the line above does it by the argument alone.
  EXPECT_EQ(defaults.VariableValue(*variable, false, false)->ToString(), "default");
}

TEST_F(EvaluatorTest, ATextThatLeadsBackToItsVariableRaisesAndLeavesTheGuardEmpty) {
  auto a = AddVar(*local, "A", TVariant("%A%"));
  TOrvenelEvaluator evaluator(expander, local, guard, false, false);
  try {
    // Reading A hands "%A%" to the expander, which reads A again under the same guard, and that
    // second read raises.
    evaluator.VariableValue(*a, false, true);
    FAIL() << "no exception";
  } catch (const EVariableRecursionException& e) {
    EXPECT_STREQ(e.what(), "Recursive Variable reference found : A");
  }
  // The exception passed through the outer read as well, so that level must have been undone on
  // the way out.
  EXPECT_EQ(guard->Depth(), 0u);
}

}  // namespace
}  // namespace quillon
