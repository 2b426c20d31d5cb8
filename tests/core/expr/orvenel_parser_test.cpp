#include "core/expr/orvenel_parser.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/base/datetime.h"
#include "core/base/exception.h"
#include "core/expr/datetime_descriptor.h"
#include "core/expr/dynamic_descriptor.h"
#include "core/expr/fake_resolver.h"
#include "core/expr/function_descriptor.h"
#include "core/expr/text_descriptor.h"

namespace quillon {
namespace {

using testing_support::FakeResolver;
using testing_support::FakeVariableDescriptor;
using N = TOrvenelASTNodeType;
using E = TOrvenelParserErrorType;

// One line per node, children indented: the node type and what it carries.
void Dump(const TOrvenelNodePtr& node, int indent, std::string& out) {
  out.append(std::size_t(indent) * 2, ' ');
  out += NodeTypeName(node->GetNodeType());
  if (auto name = std::dynamic_pointer_cast<TNameNode>(node)) out += " " + name->GetName();
  if (auto function = std::dynamic_pointer_cast<TFunctionExpressionNode>(node)) out += " " + function->GetName();
  if (auto literal = std::dynamic_pointer_cast<TLiteralNode>(node)) out += " [" + literal->GetStringLiteral() + "]";
  if (auto escaped = std::dynamic_pointer_cast<TEscapedNode>(node)) out += " [" + escaped->GetUnEscapedValue() + "]";
  if (auto property = std::dynamic_pointer_cast<TObjectPropertyNode>(node))
    out += " = " + (property->GetDescriptor() ? property->GetDescriptor()->ToString() : std::string("?"));
  if (auto variable = std::dynamic_pointer_cast<TVariableExpressionNode>(node)) {
    if (!variable->GetExpandExpression()) out += " !";
    if (variable->GetVariable()) out += " -> " + variable->GetVariableName();
  }
  if (std::dynamic_pointer_cast<TOrvenelASTNodeBase>(node)->GetIsInvalid()) out += " (invalid)";
  out += " " + node->GetTextRange().ToString() + "\n";
  for (const auto& child : node->GetChildNodes()) Dump(child, indent + 1, out);
}

std::string Dump(const TOrvenelParseResult& result) {
  std::string out;
  if (result.GetAST()) Dump(result.GetAST(), 0, out);
  return out;
}

std::vector<std::string> Messages(const TOrvenelParseResult& result) {
  std::vector<std::string> out;
  for (const auto& error : result.GetErrors()) out.push_back(error.GetErrorDescription());
  return out;
}

// VAR is "hello", X is "x", BUILDDATE a date, Project.VAR2 a project variable, Path(x) and
// ProgramFiles(x86) variables with parentheses in their names, HOME an environment variable
// of the Env namespace. Obj is an object with a function Member and a member Other; Other is
// also a top-level object.
std::shared_ptr<FakeResolver> MakeResolver() {
  auto resolver = std::make_shared<FakeResolver>();
  const auto text = [](const std::string& name, const std::string& value,
                       TVariableScope scope = TVariableScope::vtProject) {
    return std::make_shared<FakeVariableDescriptor<TTextDescriptor>>(name, scope, value);
  };
  resolver->variables["VAR"] = text("VAR", "hello");
  resolver->variables["X"] = text("X", "x");
  resolver->variables["Path(x)"] = text("Path(x)", "p");
  resolver->variables["ProgramFiles(x86)"] = text("ProgramFiles(x86)", "/opt");
  resolver->variables["Project.VAR2"] = text("VAR2", "two");
  resolver->variables["Env.HOME"] = text("HOME", "/home", TVariableScope::vtEnvironment);
  resolver->variables["BUILDDATE"] = std::make_shared<FakeVariableDescriptor<TDateTimeDescriptor>>(
      "BUILDDATE", TVariableScope::vtSystem, EncodeDate(2024, 2, 29));
  resolver->namespaces["Project"] = std::make_shared<TDynamicDescriptor>();
  resolver->namespaces["Env"] = std::make_shared<TDynamicDescriptor>();
  auto object = std::make_shared<TDynamicDescriptor>();
  object->RegisterMember("Member", std::make_shared<TFunctionDescriptor>(
                                       nullptr, "string", [](const IDescriptorPtr&, const std::vector<std::string>&) {
                                         return TValue("m");
                                       }));
  object->RegisterMember("Other", std::make_shared<TTextDescriptor>("member"));
  resolver->objects["Obj"] = object;
  resolver->objects["Other"] = std::make_shared<TTextDescriptor>("top");
  return resolver;
}

TOrvenelParseResult ParseWithResolver(const std::string& text) {
  TOrvenelParser parser(nullptr, MakeResolver(), nullptr);
  return parser.Parse(text);
}

struct TreeCase {
  std::string text;
  std::string tree;
};

void PrintTo(const TreeCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class OrvenelParserTrees : public ::testing::TestWithParam<TreeCase> {};

TEST_P(OrvenelParserTrees, Golden) {
  const auto result = ParseWithResolver(GetParam().text);
  EXPECT_EQ(Messages(result), std::vector<std::string>{});
  EXPECT_EQ(Dump(result), GetParam().tree);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OrvenelParserTrees,
    ::testing::Values(
        TreeCase{"plain text, no references", "Source (1,26)\n"},
        TreeCase{"", "Source (1,1)\n"},
        TreeCase{"%%", "Source (1,3)\n  Escaped [%] (1,3)\n"},
        TreeCase{"a$$(b", "Source (1,6)\n  Escaped [$(] (2,5)\n"},
        TreeCase{"$$ and $ stay text", "Source (1,19)\n"}));

}  // namespace
}  // namespace quillon
