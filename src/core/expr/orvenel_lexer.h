// The lexer of the expression language: words of text, the one-character tokens that the
// grammar gives meaning to (% $ ( ) . , ! quotes, brackets, backslash), blanks and line ends.
#pragma once

#include "core/expr/orvenel_types.h"
#include "core/expr/base_lexer.h"

namespace quillon {

// A word runs up to the next special character, blank or line end; "!" inside a word belongs
// to it. CR LF is one line end, a lone CR or LF another. At the end: tkEOF, display "EOF".
class TOrvenelLexer : public TBaseLexer<TTokenKind> {
 public:
  using TBaseLexer<TTokenKind>::TBaseLexer;

  bool IsNewLineToken(TTokenKind kind) const override { return kind == TTokenKind::tkLineEnd; }
  TTokenKind GetEndTokenID() const override { return TTokenKind::tkEOF; }
  TToken<TTokenKind> Next() override;

 private:
  TToken<TTokenKind> TextProc();
  TToken<TTokenKind> WhiteSpaceProc();
  TToken<TTokenKind> CRLFProc(char first);
};

}  // namespace quillon
