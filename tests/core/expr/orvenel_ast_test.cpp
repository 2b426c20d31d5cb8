/*
 * Builds syntax tree nodes by hand, without lexer, parser or resolver, and checks what each kind
 * keeps and reports. The tests add children through GetChildNodes, because adding is what triggers
 * the parents' own rules: the source checks the kind of node, and an expression remembers its name
 * node.
 */
#include "core/expr/orvenel_ast.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/base/exception.h"
#include "core/expr/text_descriptor.h"

namespace quillon {
namespace {

using T = TOrvenelASTNodeType;

// The first three children are of the accepted kinds. The literal raises, yet it counts as the
// fourth child afterwards.
TEST(OrvenelAST, SourceTakesOnlyReferencesAndEscapes) {
  auto source = std::make_shared<TSourceASTNode>();
  source->GetChildNodes().Add(std::make_shared<TVariableExpressionNode>());
  source->GetChildNodes().Add(std::make_shared<TObjectExpressionNode>());
  source->GetChildNodes().Add(std::make_shared<TEscapedNode>("%"));
  try {
    source->GetChildNodes().Add(std::make_shared<TLiteralNode>("text"));
    // FAIL returns from the test and does not throw, so the handler below cannot swallow it.
    FAIL() << "a literal was accepted";
  } catch (const EArgumentException& e) {
    EXPECT_STREQ(e.what(), "Only variable, object, or escapes can be added to the source node.");
  }
  EXPECT_EQ(source->GetChildNodeCount(), 4);  // appended before the check refused it
  EXPECT_TRUE(source->GetHasChildren());
  EXPECT_EQ(source->ToString(), "Source");
}

// Adding a namespace leaves the name node null; adding the variable name sets it. The text form
// still shows empty quotes, since it takes the name from a resolved variable and none is attached
// here.
TEST(OrvenelAST, ExpressionsRememberTheirNameNodes) {
  auto variable = std::make_shared<TVariableExpressionNode>();
  EXPECT_TRUE(variable->GetExpandExpression());
  variable->GetChildNodes().Add(std::make_shared<TNamespaceNode>("Project"));
  EXPECT_EQ(variable->GetNameNode(), nullptr);
  auto name = std::make_shared<TVariableNameNode>("Version");
  variable->GetChildNodes().Add(name);
  EXPECT_EQ(variable->GetNameNode(), name);
  EXPECT_EQ(variable->ToString(), "VariableExpression \"\"");

  auto object = std::make_shared<TObjectExpressionNode>();
  EXPECT_EQ(object->GetName(), "");
  auto objectName = std::make_shared<TObjectNameNode>("TQ");
  objectName->SetDescriptor(std::make_shared<TTextDescriptor>("x"));
  object->GetChildNodes().Add(objectName);
  object->GetChildNodes().Add(std::make_shared<TObjectPropertyNode>());
  EXPECT_EQ(object->GetName(), "TQ");
  EXPECT_EQ(object->GetNameNode()->GetDescriptor()->ToString(), "x");
}

TEST(OrvenelAST, NodeTypes) {
  // A plain name node reports itself as an object name, just like TObjectNameNode.
  EXPECT_EQ(TNameNode("n").GetNodeType(), T::ObjectName);
  EXPECT_EQ(TNamespaceNode("n").GetNodeType(), T::VariableNamespace);
  EXPECT_EQ(TVariableNameNode("n").GetNodeType(), T::VariableName);
  EXPECT_EQ(TObjectNameNode("n").GetNodeType(), T::ObjectName);
  EXPECT_EQ(TFunctionExpressionNode("SubString").GetName(), "SubString");
  EXPECT_EQ(TParameterNode().ToString(), "Parameter");
  EXPECT_EQ(TEscapedNode("$(").GetUnEscapedValue(), "$(");
  EXPECT_EQ(NodeTypeName(T::CollectionIndex), "CollectionIndex");
  EXPECT_EQ(NodeTypeName(T::Unknown), "Unknown");
}

// Each occurrence of the node's own quote character is dropped, also in the middle: it's between
// single quotes becomes its. The other kind of quote stays, and the quoted form keeps the text as
// given.
TEST(OrvenelAST, QuotedTextDropsItsQuotes) {
  const TQuotedTextNode single("it's", '\'');
  EXPECT_EQ(single.GetStringLiteral(), "its");
  EXPECT_EQ(single.GetQuotedStringLiteral(), "it's");
  EXPECT_EQ(single.GetNodeType(), T::Literal);
  const TQuotedTextNode doubled("say \"hi\" it's", '"');
  EXPECT_EQ(doubled.GetStringLiteral(), "say hi it's");
  EXPECT_EQ(doubled.GetQuoteChar(), '"');
}

TEST(OrvenelAST, InvalidMark) {
  TObjectExpressionNode node;
  EXPECT_FALSE(node.GetIsInvalid());
  node.SetIsInvalid(true);
  EXPECT_TRUE(node.GetIsInvalid());
  EXPECT_FALSE(node.GetHasChildren());
}

}  // namespace
}  // namespace quillon
