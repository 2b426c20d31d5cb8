// The vocabulary of the text project format: its token kinds, its keywords and the errors its
// parser reports.
#pragma once

#include <cstdint>
#include <string_view>

namespace quillon {

// The ordinals are those of the format's tools; tkDoubleQuote and tkUnknown are never produced.
enum class TDSLTokenKind : uint8_t {
  tkProject,
  tkDoubleQuote,
  tkEquals,
  tkText,
  tkQuotedText,
  tkBegin,
  tkBeginScript,
  tkEnd,
  tkEndScript,
  tkWhiteSpace,
  tkLineEnd,
  tkGreaterThan,
  tkPlus,
  tkEOF,
  tkUnknown,
};

enum class TDSLParserErrorType : uint8_t {
  ExpectedProject,
  ExpectedBegin,
  ExpectedScriptBegin,
  ExpectedEnd,
  ExpectedScriptEnd,
  ExpectedEquals,
  ExpectedLineEnd,
  ExpectedEqualsOrGreaterThanOrLineEnd,
  ExpectedText,
  ExpectedPropertyName,
  ProjectClassNotFound,
  // Objects nested deeper than TDSLParser::kMaxNestingDepth.
  NestingTooDeep,
  // A custom-property object refused a member given to it.
  PropertyRefused,
  // The text ends inside an object body: a file cut short.
  UnclosedObject,
  // A quoted value runs to the end of the text.
  UnclosedQuote,
  // A NUL character, which no file the writer makes holds.
  NulCharacter,
};

// The single node type of the format's syntax tree: the project.
enum class TDSLASTNodeType : uint8_t { Project };

// The keyword kind of a word, matched without regard to case; tkText for any other word.
// "project" is a keyword only where allowProject says so (the first word of a file).
TDSLTokenKind GetKeyword(std::string_view word, bool allowProject);

}  // namespace quillon
