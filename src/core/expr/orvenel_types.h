// The vocabulary of the expression language: its token kinds, the node types of its syntax
// trees, and the scopes and object kinds that tools built on the language name.
#pragma once

#include <cstdint>
#include <string_view>

namespace quillon {

enum class TTokenKind : uint8_t {
  tkText,
  tkSingleQuote,
  tkDoubleQuote,
  tkPercent,
  tkDollar,
  tkOpenBracket,
  tkCloseBracket,
  tkOpenParenthesis,
  tkCloseParenthesis,
  tkDot,
  tkComma,
  tkExclamation,
  tkEscape,
  tkWhiteSpace,
  tkLineEnd,
  tkEOF,
};

// CollectionExpression and CollectionIndex have no node class; SingleQuotedText,
// DoubleQuotedText and Unknown serve only as hints and markers.
enum class TOrvenelASTNodeType : uint8_t {
  Source,
  ObjectExpression,
  ObjectName,
  ObjectProperty,
  CollectionExpression,
  CollectionIndex,
  VariableNamespace,
  VariableExpression,
  VariableName,
  FunctionExpression,
  Parameter,
  Literal,
  SingleQuotedText,
  DoubleQuotedText,
  Escaped,
  Unknown,
};

// "VariableExpression", ... as the type is written above.
std::string_view NodeTypeName(TOrvenelASTNodeType type);

enum class TVariableReferenceScope : uint8_t { Local, Project, User, Application, Environment };

enum class TOrvenelObjectType : uint8_t { ActionListParam, PropertySet, FileSet, Collection, VariableReference, Invalid };

}  // namespace quillon
