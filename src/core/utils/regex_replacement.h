// A replacement text parsed once against a pattern's groups ($1, ${name}, $&, \U1, ...) and
// then expanded for each match without parsing it again.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/utils/perl_regex.h"

namespace quillon {

class TRegExReplacement {
 public:
  TRegExReplacement(std::string_view replacement, TPerlRegEx& engine);

  // Appends the replacement for the match whose groups are spans in text.
  void AppendTo(std::string& out, std::string_view text, const TRegExSpans& spans) const;

 private:
  enum class Kind { Literal, Group, Before, After, Whole, LastGroup };
  enum class Case { AsIs, Upper, Lower, Capitalized };
  struct Piece {
    Kind kind;
    Case letterCase;
    std::size_t offset;  // Literal: the text at literals_[offset, offset + length)
    std::size_t length;
    int group;
  };

  void AddLiteral(std::string_view text);
  void AddGroup(int group, Case letterCase);
  void Add(Kind kind) { pieces_.push_back({kind, Case::AsIs, 0, 0, 0}); }
  // A group number of one or two digits at text[i]; two only when that group exists. Answers
  // the characters used (0 when there is no digit) and the number (-1 when it does not exist).
  std::size_t ReadNumber(std::string_view text, std::size_t i, int& group) const;

  int captureCount_;
  std::string literals_;
  std::vector<Piece> pieces_;
};

}  // namespace quillon
