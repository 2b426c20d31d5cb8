#include "core/expr/reference_outline.h"

#include "core/expr/word_end.h"

namespace quillon {
namespace {

// The scanner of one text; every byte position is 0-based here, 1-based in the pieces.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // False as soon as something is more than a plain name or an escape.
  bool Run(std::vector<TReferenceOutline::TPiece>& pieces) {
    if (text_.find('\0') != std::string_view::npos) return false;
    std::size_t i = 0;
    while (i < text_.size()) {
      const char c = text_[i];
      if (c == '%') {
        if (At(i + 1) == '%') {
          pieces.push_back(Piece(TReferenceOutline::TPieceKind::Escape, true, i, i + 2, i, 1));
          i += 2;
        } else if (!Reference(i, i + 1, '%', pieces, i)) {
          return false;
        }
      } else if (c == '$') {
        // "$$(" stands for "$("; "$$" otherwise stays as it is, both bytes.
        if (At(i + 1) == '$') {
          if (At(i + 2) == '(') {
            pieces.push_back(Piece(TReferenceOutline::TPieceKind::Escape, true, i, i + 3, i + 1, 2));
            i += 3;
          } else {
            i += 2;
          }
        } else if (At(i + 1) == '(') {
          if (!Reference(i, i + 2, ')', pieces, i)) return false;
        } else {
          ++i;
        }
      } else {
        ++i;
      }
    }
    return true;
  }

 private:
  char At(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

  static TReferenceOutline::TPiece Piece(TReferenceOutline::TPieceKind kind, bool expand, std::size_t start,
                                         std::size_t end, std::size_t nameStart, std::size_t nameLength) {
    return {kind, expand, int(start + 1), int(end + 1), int(nameStart + 1), int(nameLength)};
  }

  // "[!]NAME" then the terminator, from inside; next is where scanning goes on after it.
  bool Reference(std::size_t start, std::size_t inside, char terminator,
                 std::vector<TReferenceOutline::TPiece>& pieces, std::size_t& next) {
    std::size_t name = inside;
    const bool expand = At(name) != '!';
    if (!expand) ++name;
    // "!" starts no word: a second one is a token of its own.
    if (EndsExpressionWord(At(name)) || At(name) == '!') return false;
    std::size_t end = name;
    while (!EndsExpressionWord(At(end))) ++end;
    if (At(end) != terminator) return false;
    pieces.push_back(Piece(TReferenceOutline::TPieceKind::Variable, expand, start, end + 1, name, end - name));
    next = end + 1;
    return true;
  }

  std::string_view text_;
};

}  // namespace

std::shared_ptr<const TReferenceOutline> TReferenceOutline::Scan(std::string_view text) {
  static const auto notPlain = std::make_shared<const TReferenceOutline>();
  auto outline = std::make_shared<TReferenceOutline>();
  if (!Scanner(text).Run(outline->pieces_)) return notPlain;
  outline->plain_ = true;
  return outline;
}

}  // namespace quillon
