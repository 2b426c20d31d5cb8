#include "core/project/formats/dsl_lexer.h"

#include <cstddef>
#include <string_view>

#include "core/expr/text_reader.h"

namespace quillon {
namespace {

using K = TDSLTokenKind;

bool EndsWord(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Moves the reader past the bytes from where it stands that keep the test true. A project file
// is mostly indentation and names, so the run is scanned in the text itself rather than byte
// by byte through the reader; no byte it passes is a line end, so the line count stands.
template <class Test>
void SkipWhile(TTextReader& reader, Test keeps) {
  const std::string_view text = reader.Content();
  if (reader.Offset() < 1) return;
  std::size_t at = std::size_t(reader.Offset() - 1);
  const std::size_t from = at;
  while (at < text.size() && keeps(text[at])) ++at;
  if (at != from) reader.SetOffset(int(at) + 1);
}

}  // namespace

TToken<TDSLTokenKind> TDSLLexer::Next() {
  TTextReader& reader = Reader();
  const char c = reader.Current();
  // A NUL ends the text: the reader stays in front of it, so every further call ends here too.
  if (c == '\0') return CreateToken(K::tkEOF, false);
  reader.Read();
  switch (c) {
    case ' ':
    case '\t':
      SkipWhile(reader, IsBlank);
      return CreateToken(K::tkWhiteSpace, false, "White Space");
    case '\r':
    case '\n':
      if (c == '\r' && reader.Current() == '\n') reader.Read();
      return CreateToken(K::tkLineEnd, true, "CRLF");
    case '"':
      return scriptMode_ ? Word() : QuotedText();
    case '+':
      return CreateToken(K::tkPlus, false);
    case '=':
      return CreateToken(K::tkEquals, false);
    case '>':
      return CreateToken(K::tkGreaterThan, false);
    default:
      return Word();
  }
}

TToken<TDSLTokenKind> TDSLLexer::Word() {
  TTextReader& reader = Reader();
  SkipWhile(reader, [](char c) { return !EndsWord(c); });
  const int start = State().TokenStartOffset;
  const std::string_view word = reader.SubString(start, reader.Offset() - start);
  // "project" counts only as the very first word of the text.
  const K kind = GetKeyword(word, State().TokenIndex == 1);
  // Only words switch script mode, so the switch is here.
  if (kind == K::tkBeginScript) {
    scriptMode_ = true;
  } else if (kind == K::tkEndScript) {
    scriptMode_ = false;
  }
  return CreateToken(kind, false);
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
