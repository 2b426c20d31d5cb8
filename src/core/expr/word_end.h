// Where a word of the expression language ends: the lexer and the plain-reference outline
// must agree on it byte for byte, or an outlined text would split a name the parser keeps whole.
#pragma once

namespace quillon {

// True for the blanks, line ends and the characters the grammar gives meaning to.
constexpr bool EndsExpressionWord(char c) {
  switch (c) {
    case '\0': case '\t': case '\n': case '\r': case ' ': case '"': case '$': case '%': case '\'':
    case '(': case ')': case ',': case '.': case '[': case '\\': case ']':
      return true;
    default:
      return false;
  }
}

}  // namespace quillon
