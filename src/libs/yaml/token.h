// The tokens the YAML lexer hands to the parser.
#pragma once

#include <string>
#include <string_view>

namespace quillon::yaml {

// `Eof` is spelled "EOF" in messages (the C library owns the macro name).
enum class TYAMLTokenKind {
  Eof,
  NewLine,
  Indent,
  Key,
  Value,
  SequenceItem,
  Colon,
  Comma,
  LBracket,
  RBracket,
  LBrace,
  RBrace,
  QuotedString,
  Literal,
  Folded,
  Directive,
  DocStart,
  DocEnd,
  Anchor,
  Alias,
  Tag,
  Comment,
  SetItem,
};

// The kind's name as messages show it ("Colon", "NewLine", "EOF").
std::string_view TokenKindName(TYAMLTokenKind kind);

struct TYAMLToken {
  TYAMLTokenKind TokenKind = TYAMLTokenKind::Eof;
  std::string Prefix;  // the named handle of a Tag token
  std::string Value;
  int Line = 0;    // 1-based position of the token's first character
  int Column = 0;
  int IndentLevel = 0;
  int EndLine = 0;  // the reader's line right after the token's last character
};

}  // namespace quillon::yaml
