// Walks a text one byte at a time for hand-written lexers, with a stack of saved positions for
// look-ahead. Shared by the expression language and the project text format.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class TStream;

// The text is UTF-8; offsets count its bytes from 1. Every character a lexer treats specially is
// ASCII, and no byte of a multi-byte UTF-8 sequence is, so lexers scan bytes safely; columns in
// UTF-16 units are the lexer's business. Reading past either end yields '\0' and never fails.
// Lines: a CR read forward counts a new line, an LF read backwards takes one back.
class TTextReader {
 public:
  explicit TTextReader(std::string text);
  // Positioned at offset with the given line number.
  TTextReader(std::string text, int offset, int line);
  // The bytes from the stream's position to its end: a UTF-8 or UTF-16 (either order) byte-order
  // mark selects the encoding and is skipped; text without a mark is in the ANSI code page.
  static TTextReader FromStream(TStream& stream);

  // Replaces the text: offset 1 (-1 for an empty text), line 1. Saved positions stay.
  void SetContent(std::string text);
  const std::string& Content() const { return text_; }
  int Length() const { return length_; }
  int Offset() const { return position_; }
  void SetOffset(int offset) { position_ = offset; }
  int Line() const { return line_; }
  void SetLine(int line) { line_ = line; }

  bool IsAtEnd() const { return position_ > length_; }
  bool IsAtStart() const { return position_ < 2; }
  bool HasStackEntries() const { return !stack_.empty(); }

  // Up to count bytes from the 1-based index; empty when the index is outside the text.
  std::string_view SubString(int index, int count) const;

  // The byte at the offset and advance; '\0' at the end. Lexers call these three once a byte
  // or more, so they are defined here, where the compiler can inline them.
  char Read() {
    if (length_ == 0 || position_ > length_) return '\0';
    const char c = Current();
    ++position_;
    if (c == '\r') ++line_;
    return c;
  }
  // The byte at the offset without moving.
  char Current() const {
    if (position_ < 1 || position_ > length_) return '\0';
    return text_[std::size_t(position_ - 1)];
  }
  char Peek() const { return Current(); }
  // The byte that the count-th Read from here would give; nothing moves. '\0' when count < 1.
  char Peek(int count) const {
    if (count < 1 || length_ == 0) return '\0';
    const long target = long(position_) + count - 1;
    if (target < 1 || target > length_) return '\0';
    return text_[std::size_t(target - 1)];
  }
  // The byte count places before the one read last ('\0' before the start).
  char PeekReverse(int count) const;
  char PeekReverse() const { return PeekReverse(1); }
  // The byte at the offset, then one place back; '\0' before the start.
  char ReadReverse();
  // Reads until c has been read (true) or the end is reached (false).
  bool ReadTo(char c);

  // Saves the offset and line; Pop restores the latest (false when none is saved); Drop
  // forgets it; PopAll restores the oldest and answers the last Pop's result.
  void Push() { stack_.push_back({position_, line_}); }
  bool Pop();
  void Drop();
  bool PopAll();

 private:
  struct TStackData {
    int Position;
    int Line;
  };

  std::string text_;
  int length_ = 0;
  int position_ = -1;
  int line_ = 1;
  std::vector<TStackData> stack_;
};

}  // namespace quillon
