// What a parse hands back: the stretch of text read, the syntax tree and the errors found, each
// error with its full message and where it lies.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "core/expr/ast_node.h"
#include "core/expr/text_position.h"

namespace quillon {

template <class TError>
class TParseError {
 public:
  TParseError(std::string description, const TTextPositionRange& range, TError type)
      : description_(std::move(description)), range_(range), type_(type) {}
  TParseError(std::string description, const TTextPosition& start, const TTextPosition& end, TError type)
      : TParseError(std::move(description), TTextPositionRange(start, end), type) {}

  const std::string& GetErrorDescription() const { return description_; }
  const TTextPositionRange& GetTextPositionRange() const { return range_; }
  TError GetErrorType() const { return type_; }

 private:
  std::string description_;
  TTextPositionRange range_;
  TError type_;
};

// The errors of one parse, in the order they were recorded.
template <class TError>
class TParseErrors {
 public:
  int GetCount() const { return int(errors_.size()); }
  // None for an index out of range.
  const TParseError<TError>* GetItem(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return &errors_[std::size_t(index)];
  }
  void Add(TParseError<TError> error) { errors_.push_back(std::move(error)); }
  auto begin() const { return errors_.begin(); }
  auto end() const { return errors_.end(); }

 private:
  std::vector<TParseError<TError>> errors_;
};

template <class TNode, class TError>
class TParseResult {
 public:
  const TTextRange& GetRange() const { return range_; }
  void SetRange(const TTextRange& range) { range_ = range; }
  const ASTNodePtr<TNode>& GetAST() const { return ast_; }
  void SetAST(ASTNodePtr<TNode> ast) { ast_ = std::move(ast); }
  TParseErrors<TError>& GetErrors() { return errors_; }
  const TParseErrors<TError>& GetErrors() const { return errors_; }
  bool GetHasErrors() const { return errors_.GetCount() > 0; }

 private:
  TTextRange range_;
  ASTNodePtr<TNode> ast_;
  TParseErrors<TError> errors_;
};

}  // namespace quillon
