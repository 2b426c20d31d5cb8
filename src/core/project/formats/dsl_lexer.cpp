#include "core/project/formats/dsl_lexer.h"

namespace quillon {
namespace {

using K = TDSLTokenKind;

bool EndsWord(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; }

}  // namespace

TToken<TDSLTokenKind> TDSLLexer::Next() {
  TTextReader& reader = Reader();
  const char c = reader.Current();
  // A NUL ends the text: the reader stays in front of it, so every further call ends here too.
  if (c == '\0') return CreateToken(K::tkEOF, false);
  reader.Read();
  TToken<TDSLTokenKind> token;
  switch (c) {
    case ' ':
    case '\t':
      while (reader.Current() == ' ' || reader.Current() == '\t') reader.Read();
      token = CreateToken(K::tkWhiteSpace, false, "White Space");
      break;
    case '\r':
    case '\n':
      if (c == '\r' && reader.Current() == '\n') reader.Read();
      token = CreateToken(K::tkLineEnd, true, "CRLF");
      break;
    case '"':
      token = scriptMode_ ? Word() : QuotedText();
      break;
    case '+':
      token = CreateToken(K::tkPlus, false);
      break;
    case '=':
      token = CreateToken(K::tkEquals, false);
      break;
    case '>':
      token = CreateToken(K::tkGreaterThan, false);
      break;
    default:
      token = Word();
      break;
  }
  if (token.IsTokenKind(K::tkBeginScript)) {
    scriptMode_ = true;
  } else if (token.IsTokenKind(K::tkEndScript)) {
    scriptMode_ = false;
  }
  return token;
}

TToken<TDSLTokenKind> TDSLLexer::Word() {
  TTextReader& reader = Reader();
  while (!EndsWord(reader.Current())) reader.Read();
  const int start = State().TokenStartOffset;
  const std::string_view word = reader.SubString(start, reader.Offset() - start);
  // "project" counts only as the very first word of the text.
  return CreateToken(GetKeyword(word, State().TokenIndex == 1), false);
}

TToken<TDSLTokenKind> TDSLLexer::QuotedText() {
  TTextReader& reader = Reader();
  IncTokenStart();  // the opening quote belongs to no token
  int backslashes = 0;
  for (;;) {
    const char c = reader.Current();
    if (c == '\0') break;
    if (c == '"' && backslashes % 2 == 0) break;
    reader.Read();
    backslashes = c == '\\' ? backslashes + 1 : 0;
    // Line breaks inside the quotes count lines, so later positions stay right.
    if (c == '\n' || (c == '\r' && reader.Current() != '\n')) IncLine();
  }
  TToken<TDSLTokenKind> token = CreateToken(K::tkQuotedText, false);
  if (reader.Current() == '"') {
    reader.Read();
    IncTokenStart();  // nor does the closing one
  }
  return token;
}

}  // namespace quillon
