// The base of hand-written lexers over token kinds T: a concrete lexer reads a token's bytes
// from the reader and calls CreateToken; the base keeps positions, lines, columns and the
// save/restore stack that look-ahead needs.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/unicode.h"
#include "core/expr/text_position.h"
#include "core/expr/text_reader.h"
#include "core/expr/token.h"

namespace quillon {

// Where the lexer stands; offsets are 1-based bytes, characters UTF-16 columns from 1.
struct TLexerState {
  int TokenIndex = 1;
  int TokenEndOffset = 0;
  int TokenStartOffset = 1;
  int TokenLine = 1;
  int TokenStartCharacter = 1;
  int CurrentLine = 1;
  int CurrentLineStartOffset = 1;
};

template <class T>
class TBaseLexer {
 public:
  // Lexes the reader's text from where the reader stands; the reader must outlive the lexer.
  explicit TBaseLexer(TTextReader& reader) : reader_(&reader) { Start(); }
  explicit TBaseLexer(std::string text)
      : ownedReader_(std::make_unique<TTextReader>(std::move(text))), reader_(ownedReader_.get()) {
    Start();
  }
  TBaseLexer(const TBaseLexer&) = delete;
  TBaseLexer& operator=(const TBaseLexer&) = delete;
  virtual ~TBaseLexer() = default;

  virtual bool IsNewLineToken(T kind) const = 0;
  virtual T GetEndTokenID() const = 0;
  // Reads the next token; at the end of the text, the end token on every call.
  virtual TToken<T> Next() = 0;
  // The token Next would give; nothing moves.
  virtual TToken<T> PeekNext() {
    Push();
    TToken<T> token;
    try {
      token = Next();
    } catch (...) {
      Pop();
      throw;
    }
    Pop();
    return token;
  }
  T PeekNextID() { return PeekNext().TokenKind(); }

  int CurrentLine() const { return state_.CurrentLine; }
  // The column of the last byte read.
  int CurrentChar() const { return ColumnOf(reader_->Offset()) - 1; }
  int Offset() const { return reader_->Offset(); }
  bool IsAtEnd() const { return reader_->IsAtEnd(); }
  bool IsAtStart() const { return reader_->IsAtStart(); }
  // Where the reader stands, its column being that of the last byte read.
  TTextPosition TextPosition() const {
    return TTextPosition(reader_->Offset(), state_.CurrentLine, ColumnOf(reader_->Offset()) - 1);
  }
  std::string_view SubString(int start, int count) const { return reader_->SubString(start, count); }
  std::string_view Source() const { return reader_->Content(); }

  // Saves the state and the reader's position; Pop restores the latest (nothing when none is
  // saved); Drop forgets it.
  void Push() {
    stack_.push_back(state_);
    reader_->Push();
  }
  void Pop() {
    if (stack_.empty()) return;
    state_ = stack_.back();
    stack_.pop_back();
    reader_->Pop();
  }
  void Drop() {
    if (!stack_.empty()) stack_.pop_back();
    reader_->Drop();
  }
  // Back to where the lexer started, the first token numbered 1.
  void Reset() {
    reader_->SetOffset(startOffset_);
    reader_->SetLine(startLine_);
    state_ = TLexerState{1, startOffset_ - 1, startOffset_, startLine_, 1, startLine_, startOffset_};
  }

 protected:
  TTextReader& Reader() { return *reader_; }

  // Makes the token from the token start to the reader's offset. A new-line token moves the
  // line count on, and the next token starts in column 1. displayText must live as long as the
  // program (a literal).
  TToken<T> CreateToken(T kind, bool isNewLine, std::string_view displayText = {}) {
    const int end = reader_->Offset();
    state_.TokenEndOffset = end;
    const TTextPosition start(state_.TokenStartOffset, state_.TokenLine, state_.TokenStartCharacter);
    int nextStartCharacter;
    int endCharacter;
    if (isNewLine) {
      // Both line starts move, so columns on later lines do not drift.
      ++state_.CurrentLine;
      state_.CurrentLineStartOffset = end;
      nextStartCharacter = 1;
      endCharacter = 1;
    } else {
      nextStartCharacter = ColumnOf(end);
      endCharacter = nextStartCharacter - 1;
    }
    TToken<T> token(state_.TokenIndex, TTextPositionRange(start, TTextPosition(end, state_.CurrentLine, endCharacter)),
                    kind, reader_->Content(), displayText);
    ++state_.TokenIndex;
    state_.TokenStartOffset = end;
    state_.TokenLine = state_.CurrentLine;
    state_.TokenStartCharacter = nextStartCharacter;
    return token;
  }
  // Leaves the byte just read out of the token (an opening quote, for instance).
  void IncTokenStart() {
    ++state_.TokenStartOffset;
    ++state_.TokenStartCharacter;
  }
  // For a line break inside a token: the line count moves on and columns restart after it.
  void IncLine() {
    ++state_.CurrentLine;
    state_.CurrentLineStartOffset = reader_->Offset();
  }
  const TLexerState& State() const { return state_; }

 private:
  void Start() {
    startOffset_ = reader_->Offset() < 1 ? 1 : reader_->Offset();
    startLine_ = reader_->Line();
    Reset();
  }

  // The 1-based column of the byte at offset, counted in UTF-16 units from the start of its
  // line. Counting goes on from the current token's start when it can, so a long line costs
  // linear time overall.
  int ColumnOf(int offset) const {
    int base = state_.CurrentLineStartOffset;
    int column = 1;
    if (state_.TokenStartOffset >= state_.CurrentLineStartOffset && offset >= state_.TokenStartOffset) {
      base = state_.TokenStartOffset;
      column = state_.TokenStartCharacter;
    }
    if (offset <= base) return column - (base - offset);
    const std::string_view source = reader_->Content();
    const std::size_t from = std::size_t(base - 1);
    if (from >= source.size()) return column + (offset - base);
    return column + int(Utf16Length(source.substr(from, std::size_t(offset - base))));
  }

  std::unique_ptr<TTextReader> ownedReader_;
  TTextReader* reader_;
  int startOffset_ = 1;
  int startLine_ = 1;
  TLexerState state_;
  std::vector<TLexerState> stack_;
};

}  // namespace quillon
