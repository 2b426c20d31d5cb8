// The character source of the YAML lexer and the path-query parser: text from a string, a
// stream or a file, read one character at a time with line and column, look-ahead and one
// saved position. Text is UTF-8 inside; positions count UTF-16 code units, 1-based.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"

namespace quillon::yaml {

class IInputReader : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{F4D64EB1-939C-42DE-9C1A-EFD70FF60102}";

  virtual int GetPosition() const = 0;  // -1 for empty input
  virtual int GetLine() const = 0;      // -1 for empty input
  virtual int GetColumn() const = 0;    // -1 for empty input
  virtual char GetCurrent() const = 0;  // '\0' at the end
  virtual char GetPrevious() const = 0;  // '\0' at the start or at the end
  virtual bool GetIsEOF() const = 0;
  virtual char Read() = 0;               // the current character, then advances
  virtual char Skip(int count) = 0;      // advances count characters, answers the last passed
  virtual char PeekNext() = 0;
  virtual char Peek(int offset) = 0;     // 0: the current character; '\0' past the end
  virtual void SavePosition() = 0;
  virtual void RestorePosition() = 0;
  virtual void ClearSavedPosition() = 0;
};

// The reading engine the three readers share: a window of decoded UTF-8 text, refilled by
// the derived class, with position tracking. Its operations are final and inline so the
// lexer reads through it without a virtual call per character.
class TInputReader : public IInputReader {
 public:
  int GetPosition() const final { return position_; }
  int GetLine() const final { return line_; }
  int GetColumn() const final { return column_; }
  char GetCurrent() const final { return atEnd_ ? '\0' : buffer_[index_]; }
  char GetPrevious() const final { return atEnd_ ? '\0' : previous_; }
  bool GetIsEOF() const final { return atEnd_; }
  char Read() final {
    if (atEnd_) return '\0';
    const char c = buffer_[index_];
    Advance();
    return c;
  }
  char Skip(int count) final;
  char PeekNext() final { return Peek(1); }
  char Peek(int offset) final {
    if (atEnd_ || offset < 0) return '\0';
    const std::size_t at = index_ + static_cast<std::size_t>(offset);
    if (at < buffer_.size()) return buffer_[at];
    return Ensure(static_cast<std::size_t>(offset)) ? buffer_[index_ + static_cast<std::size_t>(offset)] : '\0';
  }
  void SavePosition() final;
  void RestorePosition() final;
  void ClearSavedPosition() final;

 protected:
  // How lines are counted: the string reader starts a line only after a line feed; the
  // stream reader also after a carriage return that no line feed follows.
  enum class TLineRule { LineFeedOnly, AnyBreak };
  TInputReader(TLineRule rule, bool nestedSaveIsError, bool movesPastEnd);

  // Appends decoded text to buffer_; false when the source has nothing more. On undecodable
  // input it appends what was good and sets the failure, which is raised when reading gets there.
  virtual bool Fill() { return false; }
  // Positions the reader on the first character (or at the end of empty input).
  void Start();
  void SetFailure(std::string message);
  // Drops consumed text the saved position no longer needs; Fill calls it before appending.
  void DiscardConsumed(std::size_t keepAtLeast);

  std::string buffer_;
  std::size_t index_ = 0;

 private:
  struct TState {
    std::size_t Index = 0;
    int Position = -1;
    int Line = -1;
    int Column = -1;
    char Previous = '\0';
    bool AtEnd = true;
  };

  void Advance() {
    const char prev = buffer_[index_];
    if (index_ + 1 < buffer_.size()) {
      ++index_;
      Track(prev, buffer_[index_]);
      previous_ = prev;
    } else {
      AdvanceAtWindowEnd();
    }
  }
  void Track(char prev, char current) {
    const auto p = static_cast<unsigned char>(prev);
    const int width = p < 0x80 ? 1 : (p & 0xC0) == 0x80 ? 0 : p >= 0xF0 ? 2 : 1;
    position_ += width;
    if (prev == '\n' || (anyBreak_ && prev == '\r' && current != '\n')) {
      ++line_;
      column_ = 1;
    } else if (anyBreak_ ? current != '\r' : prev != '\r') {
      column_ += width;
    }
  }
  void AdvanceAtWindowEnd();
  bool Ensure(std::size_t ahead);  // true when buffer_[index_ + ahead] exists

  bool anyBreak_;
  bool nestedSaveIsError_;
  bool movesPastEnd_;
  int position_ = -1;
  int line_ = -1;
  int column_ = -1;
  char previous_ = '\0';
  bool atEnd_ = true;
  bool hasFailure_ = false;
  std::string failureMessage_;
  bool hasSaved_ = false;
  TState saved_;
};

// Reads a text held in memory. A leading byte-order mark is skipped.
class TStringInputReader final : public TInputReader {
 public:
  explicit TStringInputReader(std::string text);
};

class TInputReaderFactory {
 public:
  static std::shared_ptr<TInputReader> CreateFromString(std::string text);
  // The stream is not owned and must outlive the reader.
  static std::shared_ptr<TInputReader> CreateFromStream(std::istream& stream);
  static std::shared_ptr<TInputReader> CreateFromFile(const std::string& fileName);
};

}  // namespace quillon::yaml
