// The parsed form of a text whose references are all plain variable names ("%NAME%", "$(NAME)",
// with or without "!") and escapes: where each one lies. Such a text needs neither lexer nor tree.
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace quillon {

// Immutable once made, so one outline serves any number of threads at once. It keeps offsets
// only: the text it was made from is passed again to read names.
class TReferenceOutline {
 public:
  enum class TPieceKind : unsigned char { Variable, Escape };

  // Offsets count bytes from 1, as the parser's node ranges do; End is just after the piece.
  struct TPiece {
    TPieceKind Kind;
    // For Variable, whether the variable's text is expanded further (no "!").
    bool Expand;
    int Start;
    int End;
    // Variable: the name. Escape: what it stands for ("%" or "$(").
    int NameStart;
    int NameLength;
  };

  // The outline of text when every reference in it is a plain name and nothing in it would be a
  // parse error; otherwise one that is not plain (IsPlain false), and the parser must read it.
  static std::shared_ptr<const TReferenceOutline> Scan(std::string_view text);

  // The pieces of text without an outline to keep: their count when the text is plain and they
  // fit, else -1. For a short text read once, walking it costs less than finding it in a table.
  static int ScanInto(std::string_view text, std::span<TPiece> pieces);

  bool IsPlain() const { return plain_; }
  const std::vector<TPiece>& Pieces() const { return pieces_; }
  // The name of a Variable piece or the value of an Escape piece, in text.
  static std::string_view NameIn(std::string_view text, const TPiece& piece) {
    return text.substr(std::size_t(piece.NameStart - 1), std::size_t(piece.NameLength));
  }

 private:
  bool plain_ = false;
  std::vector<TPiece> pieces_;
};

}  // namespace quillon
