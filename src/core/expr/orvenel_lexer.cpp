/*
 * Cuts expression text into tokens, one per call of Next. The first character read picks the kind;
 * one-character tokens are made at once, while words, blanks and line ends read on from there. The
 * character that ends a run is looked at but not taken, so the following call starts with it.
 */
#include "core/expr/orvenel_lexer.h"

#include "core/expr/word_end.h"

namespace quillon {

TToken<TTokenKind> TOrvenelLexer::Next() {
  const char c = Reader().Read();
  switch (c) {
    case '\0': return CreateToken(TTokenKind::tkEOF, false, "EOF");
    case '\t':
    case ' ': return WhiteSpaceProc();
    case '\n':
    case '\r': return CRLFProc(c);
    case '!': return CreateToken(TTokenKind::tkExclamation, false);
    case '"': return CreateToken(TTokenKind::tkDoubleQuote, false);
    case '$': return CreateToken(TTokenKind::tkDollar, false);
    case '%': return CreateToken(TTokenKind::tkPercent, false);
    case '\'': return CreateToken(TTokenKind::tkSingleQuote, false);
    case '(': return CreateToken(TTokenKind::tkOpenParenthesis, false);
    case ')': return CreateToken(TTokenKind::tkCloseParenthesis, false);
    case ',': return CreateToken(TTokenKind::tkComma, false);
    case '.': return CreateToken(TTokenKind::tkDot, false);
    case '[': return CreateToken(TTokenKind::tkOpenBracket, false);
    case '\\': return CreateToken(TTokenKind::tkEscape, false);
    case ']': return CreateToken(TTokenKind::tkCloseBracket, false);
    default: return TextProc();
  }
}

// Next has already taken the first character, so a word holds at least one.
TToken<TTokenKind> TOrvenelLexer::TextProc() {
  while (!EndsExpressionWord(Reader().Current())) Reader().Read();
  return CreateToken(TTokenKind::tkText, false);
}

TToken<TTokenKind> TOrvenelLexer::WhiteSpaceProc() {
  // Blanks and tabs in a row make one token, however wide the gap.
  for (char c = Reader().Current(); c == ' ' || c == '\t'; c = Reader().Current()) Reader().Read();
  return CreateToken(TTokenKind::tkWhiteSpace, false, " ");
}

TToken<TTokenKind> TOrvenelLexer::CRLFProc(char first) {
  // LF followed by CR gives two line ends, as nothing is looked for after LF.
  if (first == '\r' && Reader().Current() == '\n') Reader().Read();
  return CreateToken(TTokenKind::tkLineEnd, true, "CRLF");
}

}  // namespace quillon
