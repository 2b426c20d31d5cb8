/*
 * Runs texts through the parser with a table-driven resolver and compares the resulting trees and
 * errors. MakeResolver supplies the names, ParseWithResolver parses, and Dump and Messages flatten
 * the result into text for the two golden tables. Later tests use the parser directly where they
 * need its options, the resolver's log or its push and pop counters. Those cover nesting limits,
 * long inputs and exceptions raised in the middle of a parse.
 */
#include "core/expr/orvenel_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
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
  // The checks are independent, not alternatives, so a node that matches several of these types
  // shows the details of each.
  if (auto name = std::dynamic_pointer_cast<TNameNode>(node)) out += " " + name->GetName();
  if (auto function = std::dynamic_pointer_cast<TFunctionExpressionNode>(node)) out += " " + function->GetName();
  if (auto literal = std::dynamic_pointer_cast<TLiteralNode>(node)) out += " [" + literal->GetStringLiteral() + "]";
  if (auto escaped = std::dynamic_pointer_cast<TEscapedNode>(node)) out += " [" + escaped->GetUnEscapedValue() + "]";
  // Prints the value of the resolved descriptor, so VAR.Length shows "= 5" for "hello" and a wrong
  // lookup is visible in the tree. A question mark stands for a property without a descriptor.
  if (auto property = std::dynamic_pointer_cast<TObjectPropertyNode>(node))
    out += " = " + (property->GetDescriptor() ? property->GetDescriptor()->ToString() : std::string("?"));
  if (auto variable = std::dynamic_pointer_cast<TVariableExpressionNode>(node)) {
    // The "!" marks a reference that is not to be expanded. A missing arrow means that no variable
    // was attached.
    if (!variable->GetExpandExpression()) out += " !";
    if (variable->GetVariable()) out += " -> " + variable->GetVariableName();
  }
  if (std::dynamic_pointer_cast<TOrvenelASTNodeBase>(node)->GetIsInvalid()) out += " (invalid)";
  // Ranges start at 1 and their end is exclusive: in "x %VAR% y" the reference takes up columns 3
  // to 7 and prints as (3,8).
  out += " " + node->GetTextRange().ToString() + "\n";
  for (const auto& child : node->GetChildNodes()) Dump(child, indent + 1, out);
}

// A result without a tree gives an empty string, which differs from each expected tree in the
// tables.
std::string Dump(const TOrvenelParseResult& result) {
  std::string out;
  if (result.GetAST()) Dump(result.GetAST(), 0, out);
  return out;
}

// Keeps the order in which the errors were recorded, so the tables check that order too.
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
  // Makes a text variable. The name passed in is the variable's own, without a namespace: the one
  // stored under "Project.VAR2" calls itself VAR2.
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
  // A date and not text, so that the tests can read a member such as Day, which gives 29 here.
  resolver->variables["BUILDDATE"] = std::make_shared<FakeVariableDescriptor<TDateTimeDescriptor>>(
      "BUILDDATE", TVariableScope::vtSystem, EncodeDate(2024, 2, 29));
  // The namespaces have no members. Their variables are found through the combined key in the
  // variables table, not through these descriptors.
  resolver->namespaces["Project"] = std::make_shared<TDynamicDescriptor>();
  resolver->namespaces["Env"] = std::make_shared<TDynamicDescriptor>();
  auto object = std::make_shared<TDynamicDescriptor>();
  // Returns "m" whatever the arguments are, so the trees depend on how the arguments were parsed
  // and not on what a call does with them.
  object->RegisterMember("Member", std::make_shared<TFunctionDescriptor>(
                                       nullptr, "string", [](const IDescriptorPtr&, const std::vector<std::string>&) {
                                         return TValue("m");
                                       }));
  object->RegisterMember("Other", std::make_shared<TTextDescriptor>("member"));
  resolver->objects["Obj"] = object;
  // Shares its name with the member registered above but has another value, "top" against
  // "member", so the dump tells which of the two was found.
  resolver->objects["Other"] = std::make_shared<TTextDescriptor>("top");
  return resolver;
}

// Each call gets a new resolver, so no namespace, previous object or log carries over from one
// case to the next.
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

// The messages are compared first, so an unexpected error shows up by its text and not just as a
// different tree.
TEST_P(OrvenelParserTrees, Golden) {
  const auto result = ParseWithResolver(GetParam().text);
  EXPECT_EQ(Messages(result), std::vector<std::string>{});
  EXPECT_EQ(Dump(result), GetParam().tree);
}

// Text outside references makes no node, so plain text gives a bare Source. Parentheses can belong
// to a name, as in ProgramFiles(x86). Quotes keep a comma inside an argument and count in its
// range: 'b,c' covers columns 16 to 20 and prints as (16,21). An empty argument still makes a
// Parameter node, with an empty range such as (13,13). A function without parentheses is still a
// function node. Square brackets enclose arguments as parentheses do.
INSTANTIATE_TEST_SUITE_P(
    Table, OrvenelParserTrees,
    ::testing::Values(
        TreeCase{"plain text, no references", "Source (1,26)\n"},
        TreeCase{"", "Source (1,1)\n"},
        TreeCase{"%%", "Source (1,3)\n  Escaped [%] (1,3)\n"},
        TreeCase{"a$$(b", "Source (1,6)\n  Escaped [$(] (2,5)\n"},
        TreeCase{"$$ and $ stay text", "Source (1,19)\n"},
        TreeCase{"x %VAR% y",
                 "Source (1,10)\n  VariableExpression -> VAR (3,8)\n    VariableName VAR (4,7)\n"},
        TreeCase{"%!VAR%",
                 "Source (1,7)\n  VariableExpression ! -> VAR (1,7)\n    VariableName VAR (3,6)\n"},
        TreeCase{"$(VAR)",
                 "Source (1,7)\n  VariableExpression -> VAR (1,7)\n    VariableName VAR (3,6)\n"},
        TreeCase{"$(Path(x))",
                 "Source (1,11)\n  VariableExpression -> Path(x) (1,11)\n    VariableName Path(x) (3,10)\n"},
        TreeCase{"%ProgramFiles(x86)%",
                 "Source (1,20)\n"
                 "  VariableExpression -> ProgramFiles(x86) (1,20)\n"
                 "    VariableName ProgramFiles(x86) (2,19)\n"},
        TreeCase{"%Project.VAR2%",
                 "Source (1,15)\n"
                 "  VariableExpression -> VAR2 (1,15)\n"
                 "    VariableNamespace Project (2,9)\n"
                 "    VariableName VAR2 (10,14)\n"},
        TreeCase{"%!Project.VAR2%",
                 "Source (1,16)\n"
                 "  VariableExpression ! -> VAR2 (1,16)\n"
                 "    VariableNamespace Project (3,10)\n"
                 "    VariableName VAR2 (11,15)\n"},
        // Plain members after a variable, and members that are functions.
        TreeCase{"%VAR.Length%",
                 "Source (1,13)\n"
                 "  VariableExpression -> VAR (1,13)\n"
                 "    VariableName VAR (2,5)\n"
                 "    ObjectProperty = 5 (6,12)\n"},
        TreeCase{"%BUILDDATE.Day%",
                 "Source (1,16)\n"
                 "  VariableExpression -> BUILDDATE (1,16)\n"
                 "    VariableName BUILDDATE (2,11)\n"
                 "    ObjectProperty = 29 (12,15)\n"},
        TreeCase{"%VAR.ToUpper%",
                 "Source (1,14)\n"
                 "  VariableExpression -> VAR (1,14)\n"
                 "    VariableName VAR (2,5)\n"
                 "    FunctionExpression ToUpper (6,13)\n"},
        TreeCase{"%VAR.SubString(1,3).ToUpper.Length%",
                 "Source (1,36)\n"
                 "  VariableExpression -> VAR (1,36)\n"
                 "    VariableName VAR (2,5)\n"
                 "    FunctionExpression SubString (6,20)\n"
                 "      Parameter (16,17)\n"
                 "        Literal [1] (16,17)\n"
                 "      Parameter (18,19)\n"
                 "        Literal [3] (18,19)\n"
                 "    FunctionExpression ToUpper (21,28)\n"
                 "    ObjectProperty = 5 (29,35)\n"},
        TreeCase{"%Obj.Member(a, 'b,c', %X%)%",
                 "Source (1,28)\n"
                 "  ObjectExpression (1,28)\n"
                 "    ObjectName Obj (2,5)\n"
                 "    FunctionExpression Member (6,27)\n"
                 "      Parameter (13,14)\n"
                 "        Literal [a] (13,14)\n"
                 "      Parameter (16,21)\n"
                 "        Literal [b,c] (16,21)\n"
                 "      Parameter (23,26)\n"
                 "        VariableExpression -> X (23,26)\n"
                 "          VariableName X (24,25)\n"},
        TreeCase{"%Obj.Member('it\\'s', \"say \\\"hi\\\"\")%",
                 "Source (1,36)\n"
                 "  ObjectExpression (1,36)\n"
                 "    ObjectName Obj (2,5)\n"
                 "    FunctionExpression Member (6,35)\n"
                 "      Parameter (13,20)\n"
                 "        Literal [it's] (13,20)\n"
                 "      Parameter (22,34)\n"
                 "        Literal [say \"hi\"] (22,34)\n"},
        TreeCase{"%Obj.Member(,x)%",
                 "Source (1,17)\n"
                 "  ObjectExpression (1,17)\n"
                 "    ObjectName Obj (2,5)\n"
                 "    FunctionExpression Member (6,16)\n"
                 "      Parameter (13,13)\n"
                 "      Parameter (14,15)\n"
                 "        Literal [x] (14,15)\n"},
        TreeCase{"%Obj.Member[a%%b$$(c]%",
                 "Source (1,23)\n"
                 "  ObjectExpression (1,23)\n"
                 "    ObjectName Obj (2,5)\n"
                 "    FunctionExpression Member (6,22)\n"
                 "      Parameter (13,21)\n"
                 "        Literal [a] (13,14)\n"
                 "        Escaped [%] (14,16)\n"
                 "        Literal [b] (16,17)\n"
                 "        Escaped [$(] (17,20)\n"
                 "        Literal [c] (20,21)\n"},
        // A member named like a top-level object is the member.
        TreeCase{"%Obj.Other%",
                 "Source (1,12)\n"
                 "  ObjectExpression (1,12)\n"
                 "    ObjectName Obj (2,5)\n"
                 "    ObjectProperty = member (6,11)\n"},
        TreeCase{"%Other%",
                 "Source (1,8)\n  ObjectExpression (1,8)\n    ObjectName Other (2,7)\n"},
        TreeCase{"%%%VAR%",
                 "Source (1,8)\n"
                 "  Escaped [%] (1,3)\n"
                 "  VariableExpression -> VAR (3,8)\n"
                 "    VariableName VAR (4,7)\n"}));

// Carries a tree as well as messages, because a failed parse still returns the nodes built so far.
struct ErrorCase {
  std::string text;
  std::vector<std::string> messages;
  std::string tree;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class OrvenelParserErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(OrvenelParserErrors, Golden) {
  const auto result = ParseWithResolver(GetParam().text);
  EXPECT_EQ(Messages(result), GetParam().messages);
  EXPECT_EQ(Dump(result), GetParam().tree);
}

// The messages show the input with a marker, the bytes E2 80 B8, at the place of the error. An end
// of -1 appears on nodes that were still open when the parse stopped. Literals are split after the
// marker because a hex escape takes in each hex digit that follows it, so the "b" of "b)%]" would
// otherwise become part of the escape. An unclosed reference such as "%VAR" records two errors, in
// the order listed.
INSTANTIATE_TEST_SUITE_P(
    Table, OrvenelParserErrors,
    ::testing::Values(
        ErrorCase{"100%",
                  {"[Expression Error]: Empty Variable Reference. [100\xE2\x80\xB8" "%]"},
                  "Source (1,-1)\n"},
        ErrorCase{"50% done",
                  {"[Expression Error]: Variable\\Object \" \" does not exist! [50%\xE2\x80\xB8" " done]"},
                  "Source (1,-1)\n"},
        ErrorCase{"%My Var%",
                  {"[Expression Error]: Expected . or % but got \" \". [%My\xE2\x80\xB8" " Var%]"},
                  "Source (1,-1)\n  VariableExpression (1,8)\n    VariableName My (2,4)\n"},
        ErrorCase{"%VAR)%",
                  {"[Expression Error]: Expected . or % but got \")\". [%VAR\xE2\x80\xB8" ")%]"},
                  "Source (1,-1)\n  VariableExpression (1,6)\n    VariableName VAR (2,5)\n"},
        // Unresolved at the very end: recorded, and the parse goes on to the end; with more text
        // after it, recovery takes that text too and the parse ends there.
        ErrorCase{"%NOPE%",
                  {"[Expression Error]: Variable\\Object \"NOPE\" does not exist! [%NOPE\xE2\x80\xB8" "%]"},
                  "Source (1,7)\n  VariableExpression (1,7)\n    VariableName NOPE (2,6)\n"},
        ErrorCase{"%NOPE% and more %VAR%",
                  {"[Expression Error]: Variable\\Object \"NOPE\" does not exist! "
                   "[%NOPE\xE2\x80\xB8" "% and more %VAR%]"},
                  "Source (1,-1)\n  VariableExpression (1,17)\n    VariableName NOPE (2,6)\n"},
        // Recovery stops at a closing "%" that another reference follows.
        ErrorCase{"%A%%B%",
                  {"[Expression Error]: Variable\\Object \"A\" does not exist! [%A\xE2\x80\xB8" "%%B%]",
                   "[Expression Error]: Variable\\Object \"B\" does not exist! [%A%%B\xE2\x80\xB8" "%]"},
                  "Source (1,7)\n"
                  "  VariableExpression (1,4)\n"
                  "    VariableName A (2,3)\n"
                  "  VariableExpression (4,7)\n"
                  "    VariableName B (5,6)\n"},
        ErrorCase{"%VAR.Nope%",
                  {"[Expression Error]: Variable\\Object \"VAR.Nope\" does not exist! [%VAR.Nope\xE2\x80\xB8" "%]"},
                  "Source (1,11)\n  VariableExpression -> VAR (1,11)\n    VariableName VAR (2,5)\n"},
        ErrorCase{"%VAR.%",
                  {"[Expression Error]: Property \"%\" does not exist! [%VAR.\xE2\x80\xB8" "%]"},
                  "Source (1,7)\n  VariableExpression -> VAR (1,7)\n    VariableName VAR (2,5)\n"},
        ErrorCase{"%Obj.Nope%",
                  {"[Expression Error]: Property \"Nope\" does not exist! [%Obj.\xE2\x80\xB8" "Nope%]"},
                  "Source (1,-1)\n  ObjectExpression (1,-1)\n    ObjectName Obj (2,5)\n"},
        ErrorCase{"%Obj.Member(a b)%",
                  {"[Expression Error]: Expected , or ) but got \"b\". [%Obj.Member(a \xE2\x80\xB8" "b)%]"},
                  "Source (1,-1)\n"
                  "  ObjectExpression (1,-1)\n"
                  "    ObjectName Obj (2,5)\n"
                  "    FunctionExpression Member (6,12)\n"
                  "      Parameter (13,14)\n"
                  "        Literal [a] (13,14)\n"},
        ErrorCase{"%Obj.Member('a\\b')%",
                  {"[Expression Error]: Unexpected escape character [\\] [%Obj.Member('a\xE2\x80\xB8" "\\b')%]"},
                  "Source (1,-1)\n"
                  "  ObjectExpression (1,-1)\n"
                  "    ObjectName Obj (2,5)\n"
                  "    FunctionExpression Member (6,12)\n"},
        ErrorCase{"%Obj.Member('a\nb')%",
                  {"[Expression Error]: Unexpected line ending. [%Obj.Member('a\xE2\x80\xB8" "\nb')%]"},
                  "Source (1,-1)\n"
                  "  ObjectExpression (1,-1)\n"
                  "    ObjectName Obj (2,5)\n"
                  "    FunctionExpression Member (6,12)\n"},
        ErrorCase{"%Obj.Member(a.b)%",
                  {"[Expression Error]: Variable\\Object \".\" does not exist! [%Obj.Member(a\xE2\x80\xB8" ".b)%]"},
                  "Source (1,-1)\n"
                  "  ObjectExpression (1,-1)\n"
                  "    ObjectName Obj (2,5)\n"
                  "    FunctionExpression Member (6,12)\n"},
        ErrorCase{"%Obj.Member(a%",
                  {"[Expression Error]: Empty Variable Reference. [%Obj.Member(a\xE2\x80\xB8" "%]"},
                  "Source (1,-1)\n"
                  "  ObjectExpression (1,-1)\n"
                  "    ObjectName Obj (2,5)\n"
                  "    FunctionExpression Member (6,12)\n"},
        ErrorCase{"%Project.%",
                  {"[Expression Error]: Variable\\Object \"%\" does not exist! [%Project.\xE2\x80\xB8" "%]"},
                  "Source (1,11)\n  VariableExpression (invalid) (1,11)\n    VariableNamespace Project (2,9)\n"},
        ErrorCase{"$(VAR",
                  {"[Expression Error]: Expected . or ) but got \"EOF\". [$(VAR\xE2\x80\xB8" "]",
                   "[Expression Error]: Expected ) but got \"EOF\". [$(VAR\xE2\x80\xB8" "]"},
                  "Source (1,-1)\n  VariableExpression -> VAR (1,6)\n    VariableName VAR (3,6)\n"},
        ErrorCase{"%VAR",
                  {"[Expression Error]: Expected . or % but got \"EOF\". [%VAR\xE2\x80\xB8" "]",
                   "[Expression Error]: Expected % or . or ( but got \"EOF\". [%VAR\xE2\x80\xB8" "]"},
                  "Source (1,-1)\n  VariableExpression -> VAR (1,5)\n    VariableName VAR (2,5)\n"},
        ErrorCase{"%!%",
                  {"[Expression Error]: Variable\\Object \"%\" does not exist! [%!\xE2\x80\xB8" "%]"},
                  "Source (1,4)\n"},
        // A name longer than the context's 50 characters still shows whole before the marker.
        ErrorCase{"%AVeryLongVariableNameThatDoesNotExistAnywhereAtAll12345%",
                  {"[Expression Error]: Variable\\Object \"AVeryLongVariableNameThatDoesNotExistAnywhereAtAll12345\" "
                   "does not exist! [AVeryLongVariableNameThatDoesNotExistAnywhereAtAll12345\xE2\x80\xB8" "%]"},
                  "Source (1,58)\n  VariableExpression (1,58)\n"
                  "    VariableName AVeryLongVariableNameThatDoesNotExistAnywhereAtAll12345 (2,57)\n"}));

// Error positions are those users see: line and UTF-16 column of the offending token.
TEST(OrvenelParser, ErrorsKeepLineAndColumn) {
  // The offending token is the blank after "My". On its line two spaces, the percent sign and two
  // letters come before it, so it stands in column 6. The offset counts bytes from 1: the euro
  // sign takes three, which puts the blank at 15, where counting characters would give 13.
  const auto result = ParseWithResolver("\xE2\x82\xAC line\n  %My Var%");
  // Stops the test here when the count differs, since the lines below read the first error.
  ASSERT_EQ(result.GetErrors().GetCount(), 1);
  const TTextPosition& start = result.GetErrors().GetItem(0)->GetTextPositionRange().StartPosition();
  EXPECT_EQ(start.Line(), 2);
  EXPECT_EQ(start.Character(), 6);
  EXPECT_EQ(start.Offset(), 15);
  EXPECT_EQ(result.GetErrors().GetItem(0)->GetErrorType(), E::ExpectedPeriodOrClosingToken);
}

// The blanks between the references make no nodes, so the four references are children 0 to 3. The
// unresolved one comes last so that its recovery has no other reference to take in.
TEST(OrvenelParser, ExpandFlagAndVariables) {
  const auto result = ParseWithResolver("%VAR% %!VAR% %Env.HOME% %NOPE%");
  const auto& source = result.GetAST();
  ASSERT_EQ(source->GetChildNodeCount(), 4);
  // Gives null for a child that is not a variable expression.
  const auto node = [&](int i) {
    return std::dynamic_pointer_cast<TVariableExpressionNode>(source->GetChildNodes().Item(i));
  };
  EXPECT_TRUE(node(0)->GetExpandExpression());
  EXPECT_FALSE(node(1)->GetExpandExpression());
  EXPECT_EQ(node(0)->ToString(), "VariableExpression \"VAR\"");
  EXPECT_EQ(node(0)->GetDisplayText(), "Variable : VAR (project)");
  // An environment variable read through its namespace is taken by its default text.
  auto home = Supports<IVariableDescriptor>(node(2)->GetDescriptor());
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(home->GetUseDefault());
  // The name comes without its namespace: HOME, although the text says Env.HOME.
  EXPECT_EQ(node(2)->GetVariableName(), "HOME");
  EXPECT_FALSE(Supports<IVariableDescriptor>(node(0)->GetDescriptor())->GetUseDefault());
  // An unresolved reference keeps its node but has no variable, and its text forms then show an
  // empty name.
  EXPECT_EQ(node(3)->GetVariable(), nullptr);
  EXPECT_EQ(node(3)->ToString(), "VariableExpression \"\"");
  EXPECT_EQ(node(3)->GetDisplayText(), "Variable : ");
}

// The text holds a percent reference, a dollar reference and an escaped percent sign, which makes
// three nodes. Ignoring percent forms removes the first and the last and leaves 1; ignoring dollar
// forms leaves 2; ignoring both leaves 0. An ignored form is plain text and not an error.
TEST(OrvenelParser, OptionsTurnFormsIntoText) {
  struct Case {
    bool ignorePercent, ignoreDollar;
    int children;
  };
  for (const Case& c : {Case{false, false, 3}, Case{true, false, 1}, Case{false, true, 2}, Case{true, true, 0}}) {
    auto options = std::make_shared<TOrvenelParserOptions>();
    options->SetIgnorePercentExpressions(c.ignorePercent);
    options->SetIgnoreDollarExpressions(c.ignoreDollar);
    TOrvenelParser parser(options, MakeResolver(), nullptr);
    const auto result = parser.Parse("%VAR% $(VAR) %%");
    EXPECT_FALSE(result.GetHasErrors());
    EXPECT_EQ(result.GetAST()->GetChildNodeCount(), c.children) << c.ignorePercent << c.ignoreDollar;
  }
}

// Without a resolver nothing resolves, and nothing crashes.
TEST(OrvenelParser, WithoutResolver) {
  // All three arguments may be null. An escape needs no lookup and still parses without errors,
  // while a name is reported as not existing.
  TOrvenelParser parser(nullptr, nullptr, nullptr);
  EXPECT_EQ(Messages(parser.Parse("%VAR%")),
            std::vector<std::string>{
                "[Expression Error]: Variable\\Object \"VAR\" does not exist! [%VAR\xE2\x80\xB8%]"});
  EXPECT_FALSE(parser.Parse("%%").GetHasErrors());
  EXPECT_TRUE(parser.Parse("%a.b(c)%").GetHasErrors());
}

// Wraps the text from the inside out: a depth of 2 gives "%Obj.Member(%Obj.Member(x)%)%". A depth
// of 0 is the plain "x" with no reference at all.
std::string Nested(int depth) {
  std::string text = "x";
  for (int i = 0; i < depth; ++i) text = "%Obj.Member(" + text + ")%";
  return text;
}

// Tests both sides of the limit: the largest allowed depth parses without errors, and one level
// more gives exactly one error. A change of kMaxNestingDepth also changes the number in the
// message checked below.
TEST(OrvenelParser, NestingIsCapped) {
  const auto deepest = ParseWithResolver(Nested(TOrvenelParser::kMaxNestingDepth));
  EXPECT_FALSE(deepest.GetHasErrors());
  ASSERT_EQ(deepest.GetAST()->GetChildNodeCount(), 1);

  const auto tooDeep = ParseWithResolver(Nested(TOrvenelParser::kMaxNestingDepth + 1));
  ASSERT_EQ(tooDeep.GetErrors().GetCount(), 1);
  EXPECT_EQ(tooDeep.GetErrors().GetItem(0)->GetErrorType(), E::NestingTooDeep);
  EXPECT_NE(tooDeep.GetErrors().GetItem(0)->GetErrorDescription().find(
                "References nested deeper than 256 levels."),
            std::string::npos);

  // A hostile text fails cleanly too, and the resolver's states stay balanced.
  std::string hostile;
  // None of these references is closed, so the parser has to give up at the limit. If it followed
  // them all it would recurse 100,000 levels deep.
  for (int i = 0; i < 100000; ++i) hostile += "%Obj.Member(";
  auto resolver = MakeResolver();
  TOrvenelParser parser(nullptr, resolver, nullptr);
  const auto result = parser.Parse(hostile);
  // One error in all: the levels that are left on the way out add none of their own.
  ASSERT_EQ(result.GetErrors().GetCount(), 1);
  EXPECT_EQ(result.GetErrors().GetItem(0)->GetErrorType(), E::NestingTooDeep);
  // The number of pushes shows that the parse went no deeper than the limit, and the equal number
  // of pops that each saved state was restored although the parse failed.
  EXPECT_EQ(resolver->pushes, TOrvenelParser::kMaxNestingDepth);
  EXPECT_EQ(resolver->pops, resolver->pushes);
}

// Long names made of many parts are looked up a bounded number of times, each lookup of a
// bounded length, so hostile texts cost linear time.
TEST(OrvenelParser, LongNamesStayLinear) {
  // The name "VAR.a.a..." runs to about 40,000 characters and has 20,001 parts. Looking up each
  // longer prefix in full would cost quadratic time.
  std::string dotted = "%VAR";
  for (int i = 0; i < 20000; ++i) dotted += ".a";
  auto resolver = MakeResolver();
  TOrvenelParser parser(nullptr, resolver, nullptr);
  const auto result = parser.Parse(dotted + "%");
  ASSERT_EQ(result.GetErrors().GetCount(), 1);
  EXPECT_EQ(result.GetErrors().GetItem(0)->GetErrorType(), E::UnknownVariableOrObject);
  std::size_t longest = 0;
  for (const std::string& entry : resolver->log) longest = std::max(longest, entry.size());
  // A log entry holds the kind and a colon before the name, so the limit on the name has the
  // length of that prefix added to it.
  EXPECT_LE(longest, TOrvenelParser::kMaxDottedNameLength + std::string("VariableName:").size());

  // Each "(a" could belong to the name, as in Path(x), and none is closed. A lookup after each
  // part would fill the log with thousands of entries.
  std::string parenthesised = "$(a";
  for (int i = 0; i < 20000; ++i) parenthesised += "(a";
  // The resolver is used again, so its log is emptied to count the second parse alone.
  resolver->log.clear();
  parser.Parse(parenthesised);
  EXPECT_EQ(resolver->log.size(), 2u);  // the first word, then the whole name once
}

// A chain of 30,000 member calls (240 KB) is one flat reference: parsed in one pass, without
// recursion as deep as the chain, every call inside the text.
TEST(OrvenelParser, ALongChainOfMemberCallsStaysFlat) {
  constexpr int kCalls = 30000;
  std::string text = "%VAR";
  for (int i = 0; i < kCalls; ++i) text += ".ToUpper";
  text += "%";
  auto resolver = MakeResolver();
  TOrvenelParser parser(nullptr, resolver, nullptr);
  const auto result = parser.Parse(text);
  EXPECT_FALSE(result.GetHasErrors()) << ::testing::PrintToString(Messages(result));
  ASSERT_EQ(result.GetAST()->GetChildNodes().Count(), 1);
  const auto reference = result.GetAST()->GetChildNodes().Item(0);
  // One child for the variable name and one for each call, all side by side. Child 0 is the name,
  // which makes kCalls the index of the last call.
  ASSERT_EQ(reference->GetChildNodes().Count(), kCalls + 1);
  const auto last = reference->GetChildNodes().Item(kCalls);
  // Offsets start at 1. The text has 4 + 240,000 + 1 = 240,005 characters, and the last ToUpper
  // takes the 7 before the closing percent sign. It therefore starts at 239,998 and has its
  // exclusive end at 240,005, the position of that sign.
  EXPECT_EQ(last->GetStartOffset(), int(text.size()) - 7);
  EXPECT_EQ(last->GetEndTextPosition().Offset(), int(text.size()));
}

// A resolver that raises (a recursive variable, say) stops the parse; its state is restored.
TEST(OrvenelParser, ResolverExceptionsPassThrough) {
  // Raises for the one name BAD and passes all others on, so the outer Obj.Member resolves
  // normally and the exception comes from within its argument.
  class Raising : public FakeResolver {
   public:
    bool Resolve(std::string_view name, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion, N& hint,
                 IDescriptorPtr& descriptor) override {
      if (name == "BAD") throw Exception("resolver failed");
      return FakeResolver::Resolve(name, antiRecursion, hint, descriptor);
    }
  };
  auto resolver = std::make_shared<Raising>();
  // Copies just the objects, because the texts below use no variable or namespace that has to
  // resolve.
  resolver->objects = MakeResolver()->objects;
  TOrvenelParser parser(nullptr, resolver, nullptr);
  EXPECT_THROW(parser.Parse("%Obj.Member(%BAD%)%"), Exception);
  // Both states pushed before the exception are popped while it passes through. Without that, the
  // next parse would start with a leftover state on the stack.
  EXPECT_EQ(resolver->pushes, 2);
  EXPECT_EQ(resolver->pops, 2);
  // The parser is usable again afterwards.
  EXPECT_FALSE(parser.Parse("%Obj.Member(a)%").GetHasErrors());
}

// The parser resets the resolver for each reference and brackets nested ones.
TEST(OrvenelParser, ResolverSeesNamesInOrder) {
  auto resolver = MakeResolver();
  TOrvenelParser parser(nullptr, resolver, nullptr);
  parser.Parse("%VAR.Length% %Obj.Member(%X%)%");
  // The log shows what the parser asks for, not what it gets: the first name of a reference is
  // asked for as a namespace and a name after a dot as a function, even though VAR is a variable
  // and Length a plain property. The reference inside an argument asks for a variable name first.
  // Each name is looked up once, as the resolver falls back to the other kinds by itself.
  EXPECT_EQ(resolver->log, (std::vector<std::string>{"VariableNamespace:VAR", "FunctionExpression:Length",
                                                     "VariableNamespace:Obj", "FunctionExpression:Member",
                                                     "VariableName:X"}));
}

// Calls GetErrorString directly with "t" as the text that was found and "x" as the further text
// that some messages insert, so the expected strings show which of the two each message uses.
// Several messages use neither.
TEST(OrvenelParser, ErrorStrings) {
  const TOrvenelParser parser(nullptr, nullptr, nullptr);
  const struct {
    E type;
    const char* text;
  } cases[] = {
      {E::ExpectedPercent, "Expected % or . or ( but got \"t\"."},
      {E::ExpectedCommaOrOpenParen, "Expected , or ( but got \"t\"."},
      {E::ExpectedCommaOrCloseParen, "Expected , or ) but got \"t\"."},
      {E::ExpectedPeriodOrClosingToken, "Expected . or x but got \"t\"."},
      {E::ExpectedOpenParenthesis, "Expected ( but got \"t\"."},
      {E::ExpectedCloseParenthesis, "Expected ) but got \"t\"."},
      {E::ExpectedClosingToken, "Expected x but got \"t\"."},
      {E::ExpectedPeriodOrPercentOrOpenBracket, "Expected Period or Percent but got \"t\"."},
      {E::ExpectedText, "Expected text but got [t]"},
      {E::ExpectedPeriod, "Expected . but got \"t\"."},
      {E::EmptyVariableReference, "Empty Variable Reference."},
      {E::Unclosed, "Unclosed Variable reference."},
      {E::WhitespaceNotAllowed, "Whitespace not allowed in variable/object/property names."},
      {E::InvalidChar, "Invalid Characters(s) - \"x\"."},
      {E::UnexpectedLineEnding, "Unexpected line ending."},
      {E::UnexpectedEscape, "Unexpected escape character [t]"},
      {E::UnknownNameSpaceOrObject, "NameSpace\\Variable \"t\" does not exist!"},
      {E::UnknownVariableOrObject, "Variable\\Object \"t\" does not exist!"},
      {E::UnknownVariable, "Variable \"t\" does not exist!"},
      {E::UnknownObject, "Object \"t\" does not exist!"},
      {E::UnknownProperty, "Property \"t\" does not exist!"},
      {E::NestingTooDeep, "References nested deeper than 256 levels."},
  };
  // Prints the number of the error type on failure, which tells which row of the table went wrong.
  for (const auto& c : cases) EXPECT_EQ(parser.GetErrorString(c.type, "t", "x"), c.text) << int(c.type);
  try {
    // 99 is not among the error types listed above; such a value raises an exception that names
    // the number and does not return an empty text. FAIL returns without throwing, so the handler
    // below cannot catch it.
    parser.GetErrorString(E(99), "t", "x");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "GetErrorString - Undefined error type [99].");
  }
}

}  // namespace
}  // namespace quillon
