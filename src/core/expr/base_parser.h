// The base of recursive-descent parsers over token kinds TKind, node types TNode and error kinds
// TError: a concrete parser supplies its lexer, its grammar (DoParse) and its error texts; the
// base supplies the token stream with save and restore, and error records with their context.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/expr/base_lexer.h"
#include "core/expr/parse_error_context.h"
#include "core/expr/parse_result.h"
#include "core/expr/text_reader.h"

namespace quillon {

template <class TKind, class TNode, class TError>
class TBaseParser {
 public:
  using Lexer = TBaseLexer<TKind>;
  using Token = TToken<TKind>;
  using ParseData = TParseResult<TNode, TError>;
  using TTokenTestProc = std::function<bool(TKind)>;

  TBaseParser() = default;
  TBaseParser(const TBaseParser&) = delete;
  TBaseParser& operator=(const TBaseParser&) = delete;
  virtual ~TBaseParser() = default;

  // Parses from where the reader stands. Errors are collected in the result, never raised.
  // Tokens live no longer than the parse: the next parse starts without current or previous.
  ParseData Parse(TTextReader& reader) {
    ParseData result;
    const int start = reader.Offset();
    parseData_ = &result;
    current_ = Token();
    prev_ = Token();
    stack_.clear();
    try {
      lexer_ = CreateLexer(reader);
      DoParse(result);
    } catch (...) {
      Finish();
      throw;
    }
    result.SetRange(TTextRange(start, reader.Offset()));
    Finish();
    return result;
  }
  ParseData Parse(TTextReader& reader, int offset, int line) {
    reader.SetOffset(offset);
    reader.SetLine(line);
    return Parse(reader);
  }
  ParseData Parse(std::string_view text) {
    TTextReader reader{std::string(text)};
    return Parse(reader);
  }

 protected:
  virtual std::unique_ptr<Lexer> CreateLexer(TTextReader& reader) = 0;
  virtual void DoParse(ParseData& parseData) = 0;
  virtual std::string GetErrorString(TError errorType, const std::string& tokenText,
                                     const std::string& extra) const = 0;

  // Reports at the current token, up to where the lexer stands.
  virtual void ReportError(TError errorType) { ReportError(errorType, std::string()); }
  virtual void ReportError(TError errorType, const std::string& extra) {
    ReportError(errorType, current_.StartPosition(), lexer_->TextPosition(),
                ParseErrorExcerpt(current_.ToDisplayString()), extra);
  }
  // Records "[Expression Error]: <text> [<context>]". Errors never go backwards: one that
  // starts before the end of the last recorded error is dropped.
  virtual void ReportError(TError errorType, const TTextPosition& start, const TTextPosition& end,
                           const std::string& tokenText, const std::string& extra) {
    if (parseData_ == nullptr) return;
    auto& errors = parseData_->GetErrors();
    if (errors.GetCount() > 0 &&
        errors.GetItem(errors.GetCount() - 1)->GetTextPositionRange().EndPosition().Offset() > start.Offset())
      return;
    const std::string context =
        ParseErrorContext(lexer_ != nullptr ? lexer_->Source() : std::string_view(), prev_.StartOffset(),
                          prev_.EndOffset(), current_.StartOffset(), current_.EndOffset());
    errors.Add(TParseError<TError>(
        "[Expression Error]: " + GetErrorString(errorType, tokenText, extra) + " " + context, start, end,
        errorType));
  }

  // The current token moves to the previous one, and the next token becomes current.
  const Token& AdvanceToNext() {
    if (current_.IsValid()) prev_ = current_;
    current_ = lexer_->Next();
    return current_;
  }
  // Skips tokens, without keeping a previous one, until the look-ahead is of the kind (true) or
  // the lexer is at its end (false).
  bool AdvanceToNext(TKind kind) {
    do {
      current_ = lexer_->Next();
      if (lexer_->PeekNextID() == kind) return true;
    } while (!lexer_->IsAtEnd());
    return false;
  }
  // Advances when the current token is of the kind.
  bool AdvanceToNextIf(TKind kind) {
    if (!current_.IsTokenKind(kind)) return false;
    AdvanceToNext();
    return true;
  }
  // Advances when the test accepts the look-ahead's kind.
  bool AdvanceToNextIf(const TTokenTestProc& test) {
    if (!test || !test(lexer_->PeekNextID())) return false;
    AdvanceToNext();
    return true;
  }
  bool Expect(TKind kind) const { return current_.IsTokenKind(kind); }
  Token LookAheadToken() { return lexer_->PeekNext(); }
  TKind GetPrevTokenKind() const { return prev_.IsValid() ? prev_.TokenKind() : lexer_->GetEndTokenID(); }
  std::string_view TokenString(const Token& token) const { return token.Text(); }
  bool IsAtEnd() const { return lexer_->IsAtEnd(); }
  bool IsAtStart() const { return lexer_->IsAtStart(); }

  // Saves the current token and the lexer's state; Pop restores them; Drop forgets them.
  void Push() {
    stack_.push_back(current_);
    lexer_->Push();
  }
  void Pop() {
    lexer_->Pop();
    if (stack_.empty()) return;
    current_ = std::move(stack_.back());
    stack_.pop_back();
  }
  void Drop() {
    lexer_->Drop();
    if (!stack_.empty()) stack_.pop_back();
  }

  const Token& CurrentToken() const { return current_; }
  const Token& PrevToken() const { return prev_; }
  Lexer& GetLexer() { return *lexer_; }
  const Lexer& GetLexer() const { return *lexer_; }
  // The result being filled; only during a parse.
  ParseData* CurrentParseData() { return parseData_; }

 private:
  void Finish() {
    parseData_ = nullptr;
    current_ = Token();
    prev_ = Token();
    stack_.clear();
    lexer_.reset();
  }

  ParseData* parseData_ = nullptr;
  std::unique_ptr<Lexer> lexer_;
  Token current_;
  Token prev_;
  std::vector<Token> stack_;
};

}  // namespace quillon
