#include "core/expr/reference_outline.h"

#include <array>
#include <span>
#include <vector>

#include "core/expr/word_end.h"

namespace quillon {
namespace {

// The scanner of one text; every byte position is 0-based here, 1-based in the pieces.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // False as soon as something is more than a plain name or an escape, or pieces refuses one.
  template <class Pieces>
  bool Run(Pieces& pieces) {
    std::size_t i = 0;
    while (i < text_.size()) {
      // Most of a text is neither: it is passed over a byte at a time with one look-up each.
      i = NextMark(i);
      if (i == text_.size()) break;
      const char c = text_[i];
      // A NUL anywhere is the parser's to refuse; the other bytes a scan passes over are a
      // reference's own or an escape's, and no NUL is either.
      if (c == '\0') return false;
      if (c == '%') {
        if (At(i + 1) == '%') {
          if (!pieces.Add(Piece(TReferenceOutline::TPieceKind::Escape, true, i, i + 2, i, 1))) return false;
          i += 2;
        } else if (!Reference(i, i + 1, '%', pieces, i)) {
          return false;
        }
      } else {
        // A "$". "$$(" stands for "$("; "$$" otherwise stays as it is, both bytes.
        if (At(i + 1) == '$') {
          if (At(i + 2) == '(') {
            if (!pieces.Add(Piece(TReferenceOutline::TPieceKind::Escape, true, i, i + 3, i + 1, 2))) return false;
            i += 3;
          } else {
            i += 2;
          }
        } else if (At(i + 1) == '(') {
          if (!Reference(i, i + 2, ')', pieces, i)) return false;
        } else {
          ++i;
        }
      }
    }
    return true;
  }

 private:
  // The bytes a scan stops at.
  static constexpr std::array<bool, 256> kMarks = [] {
    std::array<bool, 256> marks{};
    marks[static_cast<unsigned char>('%')] = true;
    marks[static_cast<unsigned char>('$')] = true;
    marks[0] = true;
    return marks;
  }();

  std::size_t NextMark(std::size_t i) const {
    const std::size_t size = text_.size();
    const char* data = text_.data();
    while (i < size && !kMarks[static_cast<unsigned char>(data[i])]) ++i;
    return i;
  }

  char At(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

  static TReferenceOutline::TPiece Piece(TReferenceOutline::TPieceKind kind, bool expand, std::size_t start,
                                         std::size_t end, std::size_t nameStart, std::size_t nameLength) {
    return {kind, expand, int(start + 1), int(end + 1), int(nameStart + 1), int(nameLength)};
  }

  // "[!]NAME" then the terminator, from inside; next is where scanning goes on after it.
  template <class Pieces>
  bool Reference(std::size_t start, std::size_t inside, char terminator, Pieces& pieces, std::size_t& next) {
    std::size_t name = inside;
    const bool expand = At(name) != '!';
    if (!expand) ++name;
    // "!" starts no word: a second one is a token of its own.
    if (EndsExpressionWord(At(name)) || At(name) == '!') return false;
    std::size_t end = name;
    while (!EndsExpressionWord(At(end))) ++end;
    if (At(end) != terminator) return false;
    next = end + 1;
    return pieces.Add(Piece(TReferenceOutline::TPieceKind::Variable, expand, start, end + 1, name, end - name));
  }

  std::string_view text_;
};

struct GrowingPieces {
  std::vector<TReferenceOutline::TPiece>& pieces;
  bool Add(const TReferenceOutline::TPiece& piece) {
    pieces.push_back(piece);
    return true;
  }
};

struct BoundedPieces {
  std::span<TReferenceOutline::TPiece> slots;
  std::size_t count = 0;
  bool Add(const TReferenceOutline::TPiece& piece) {
    if (count == slots.size()) return false;
    slots[count++] = piece;
    return true;
  }
};

}  // namespace

std::shared_ptr<const TReferenceOutline> TReferenceOutline::Scan(std::string_view text) {
  static const auto notPlain = std::make_shared<const TReferenceOutline>();
  auto outline = std::make_shared<TReferenceOutline>();
  GrowingPieces pieces{outline->pieces_};
  if (!Scanner(text).Run(pieces)) return notPlain;
  outline->plain_ = true;
  return outline;
}

int TReferenceOutline::ScanInto(std::string_view text, std::span<TPiece> pieces) {
  BoundedPieces bounded{pieces};
  if (!Scanner(text).Run(bounded)) return -1;
  return int(bounded.count);
}

}  // namespace quillon
