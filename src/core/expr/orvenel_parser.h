// The parser of the expression language: turns a property text into a Source tree of variable,
// object and escape nodes, asking the resolver what each name denotes as it goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/expr/base_parser.h"
#include "core/expr/object_type_resolver.h"
#include "core/expr/orvenel_ast.h"
#include "core/expr/orvenel_types.h"
#include "core/expr/reference_form_options.h"

namespace quillon {

class IVariableAntiRecursion;

// The values keep their numbers; tools built on the language rely on them.
enum class TOrvenelParserErrorType : uint8_t {
  ExpectedPercent,
  ExpectedCommaOrOpenParen,
  ExpectedCommaOrCloseParen,
  ExpectedPeriodOrClosingToken,
  ExpectedOpenParenthesis,
  ExpectedCloseParenthesis,
  ExpectedClosingToken,
  ExpectedPeriodOrPercentOrOpenBracket,
  ExpectedText,
  ExpectedPeriod,
  EmptyVariableReference,
  Unclosed,
  WhitespaceNotAllowed,
  InvalidChar,
  UnexpectedLineEnding,
  UnexpectedEscape,
  UnknownNameSpaceOrObject,
  UnknownVariableOrObject,
  UnknownVariable,
  UnknownObject,
  UnknownProperty,
  // References inside function arguments nested deeper than TOrvenelParser::kMaxNestingDepth.
  NestingTooDeep,
};

// Which reference forms count as plain text: "$(...)" and "%...%" (both read by default).
class IOrvenelParserOptions : public virtual IReferenceFormOptions {
 public:
  static constexpr std::string_view IID = "{79EC9C3D-AB70-4DC0-89AE-11B5FE292EC1}";
};

class TOrvenelParserOptions : public TReferenceFormOptions<IOrvenelParserOptions> {};

using TOrvenelParseResult = TParseResult<TOrvenelASTNodeType, TOrvenelParserErrorType>;

// Parses many texts one after the other (Parse from the framework); one thread at a time.
// Errors never raise: they are recorded in the result, and parsing stops at the first
// reference that fails. The tree's root is a TSourceASTNode.
//
// After a variable, members are looked up on its value: a member that is a function gives a
// FunctionExpression child of the VariableExpression node, any other member an ObjectProperty
// child carrying its descriptor (%VAR.Length%, %BUILDDATE.Day%). The expression's value is that
// of its last child.
class TOrvenelParser : public TBaseParser<TTokenKind, TOrvenelASTNodeType, TOrvenelParserErrorType> {
 public:
  // References nested inside function arguments (%A.F(%B.F(...)%)%) deeper than this fail with
  // NestingTooDeep instead of exhausting the stack.
  static constexpr int kMaxNestingDepth = 256;
  // A variable name with dots is looked up again after every part; beyond this many bytes it is
  // no longer, so that a long chain of unknown members costs linear time, not quadratic.
  static constexpr std::size_t kMaxDottedNameLength = 1024;

  // Each may be empty: no options reads both forms, no resolver leaves every name unresolved.
  TOrvenelParser(std::shared_ptr<IOrvenelParserOptions> options, std::shared_ptr<IObjectTypeResolver> resolver,
                 std::shared_ptr<IVariableAntiRecursion> antiRecursion);
  ~TOrvenelParser() override;

  // Receives each reference or escape at the top of the text as soon as it is parsed, after
  // which the tree lets go of it, so that a long text never stands as one large tree. A
  // reference that ends the parse with an error stays in the tree. Empty: the tree keeps all.
  using TTopLevelSink = std::function<void(const TOrvenelASTNodeBase& node)>;
  void SetTopLevelSink(TTopLevelSink sink) { sink_ = std::move(sink); }

  static std::unique_ptr<TOrvenelParser> CreateParser(std::shared_ptr<IOrvenelParserOptions> options,
                                                      std::shared_ptr<IObjectTypeResolver> resolver,
                                                      std::shared_ptr<IVariableAntiRecursion> antiRecursion);

  // The message text of an error type; %s-places filled from the token text and the extra text.
  // Raises Exception "GetErrorString - Undefined error type [n]." for a value outside the enum.
  std::string GetErrorString(TOrvenelParserErrorType errorType, const std::string& tokenText,
                             const std::string& extra) const override;

 protected:
  std::unique_ptr<Lexer> CreateLexer(TTextReader& reader) override;
  void DoParse(ParseData& parseData) override;

 private:
  using NodePtr = TOrvenelNodePtr;
  using VariableNodePtr = std::shared_ptr<TVariableExpressionNode>;

  bool MatchSource();
  bool MatchPercentExpression(const NodePtr& parent, TTextPosition start);
  bool MatchDollarExpression(const NodePtr& parent, TTextPosition start);
  // The inside of a "%...%" or "$(...)" reference, from its opening tokens to its terminator,
  // one nesting level deeper; unclosed is reported when the terminator is missing.
  bool MatchReference(const NodePtr& parent, TTextPosition start, int openingTokens, TTokenKind terminator,
                      TOrvenelParserErrorType unclosed);
  bool MatchExpression(const NodePtr& parent, TTextPosition start, TTokenKind terminator);
  bool MatchVariableNamespaceExpression(const VariableNodePtr& node, TTokenKind terminator);
  bool MatchVariableExpression(const VariableNodePtr& node, TTokenKind terminator, IDescriptorPtr descriptor);
  bool MatchNamespacedVariableExpression(const std::string& name, bool resolved, TTokenKind terminator,
                                         const VariableNodePtr& node,
                                         const std::shared_ptr<TVariableNameNode>& nameNode);
  bool MatchObjectExpression(const std::shared_ptr<TObjectExpressionNode>& node, TTokenKind terminator,
                             IDescriptorPtr descriptor);
  bool MatchPropertiesAndFunctions(const std::shared_ptr<TObjectExpressionNode>& node, TTokenKind terminator);
  bool MatchCall(const std::shared_ptr<TFunctionExpressionNode>& function);
  bool MatchFunctionExpression(const std::shared_ptr<TFunctionExpressionNode>& function, TTokenKind closer);
  bool MatchFunctionExpressionParameters(const std::shared_ptr<TFunctionExpressionNode>& function, TTokenKind closer);
  bool MatchParameter(const NodePtr& parameter, TTokenKind closer, TTokenKind comma);
  void MatchLiteralExpression(const NodePtr& parameter);
  bool MatchQuotedTextExpression(const NodePtr& parameter, TTokenKind quote, TTokenKind closer);
  void EatAnyWhiteSpace();
  // Skips to just before the terminator or the end; whether the current token is either.
  bool RecoverFromError(TTokenKind terminator);
  bool ReportAndRecover(TOrvenelParserErrorType errorType, TTokenKind terminator, const std::string& extra = {});
  bool Resolve(std::string_view name, TOrvenelASTNodeType& hint, IDescriptorPtr& descriptor);
  void HandOverTopLevelNodes();

  std::shared_ptr<IOrvenelParserOptions> options_;
  std::shared_ptr<IObjectTypeResolver> resolver_;
  std::shared_ptr<IVariableAntiRecursion> antiRecursion_;
  std::shared_ptr<TSourceASTNode> sourceNode_;
  int depth_ = 0;
  TTopLevelSink sink_;
};

}  // namespace quillon
