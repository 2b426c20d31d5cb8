// The lexer of the text project format: words, quoted texts, "=", "+", ">", blanks and line
// ends, with a script mode between "beginscript" and "endscript" in which quotes are plain.
#pragma once

#include "core/expr/base_lexer.h"
#include "core/project/formats/dsl_types.h"

namespace quillon {

// Never fails: an unterminated quoted text runs to the end, and the end of the text, or a NUL
// character, gives tkEOF on every further call.
class TDSLLexer : public TBaseLexer<TDSLTokenKind> {
 public:
  using TBaseLexer<TDSLTokenKind>::TBaseLexer;

  bool IsNewLineToken(TDSLTokenKind kind) const override { return kind == TDSLTokenKind::tkLineEnd; }
  TDSLTokenKind GetEndTokenID() const override { return TDSLTokenKind::tkEOF; }
  TToken<TDSLTokenKind> Next() override;

  // Script mode belongs to the lexer, not to its saved state: peeking over "endscript" ends it.
  bool ScriptMode() const { return scriptMode_; }

 private:
  TToken<TDSLTokenKind> Word();
  TToken<TDSLTokenKind> QuotedText();

  bool scriptMode_ = false;
};

}  // namespace quillon
