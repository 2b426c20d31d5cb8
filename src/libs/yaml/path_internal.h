// The parsed form of a path query shared by its parser, its filter evaluator and its runner:
// operators, filter expression trees and the state of one run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "libs/yaml/path.h"

namespace quillon::yaml {

enum class TFilterOperator {
  foEquals,
  foNotEquals,
  foGreater,
  foGreaterEq,
  foLess,
  foLessEq,
  foRegexMatch,
  foIn,
  foNotIn,
  foContains,
  foSize,
  foEmpty
};
enum class TFilterLogical { flAnd, flOr, flNot };
enum class TFilterOperandType { fotCurrentItem, fotRootItem, fotLiteral, fotPath };

struct TFilterOperand {
  TFilterOperandType OperandType = TFilterOperandType::fotLiteral;
  std::string StringValue;
  double NumericValue = 0;
  bool BoolValue = false;
  std::string Path;
  bool IsTruthinessCheck = false;
  bool IsNumericLiteral = false;
  // A literal's node, built once; a path operand's parsed query (none when the path is
  // malformed, which makes the operand null).
  std::shared_ptr<IYAMLValue> Literal;
  std::unique_ptr<TYAMLPathProcessor> Query;
  bool OnRoot = false;
};

struct TFilterComparison {
  TFilterOperand LeftOperand;
  TFilterOperator Operator = TFilterOperator::foEquals;
  TFilterOperand RightOperand;
};

struct TFilterExpression {
  bool IsComparison = false;
  std::unique_ptr<TFilterComparison> Comparison;
  TFilterLogical LogicalOp = TFilterLogical::flAnd;
  std::unique_ptr<TFilterExpression> Left;
  std::unique_ptr<TFilterExpression> Right;
};

struct TYAMLPathProcessor::TOperator {
  TOperatorType OperatorType = TOperatorType::ChildName;
  const TOperator* Next = nullptr;
  std::string Name;
  std::vector<std::int32_t> Indices;
  std::int32_t Index = 0;
  std::int32_t Start = 0;
  std::int32_t Stop = -1;
  std::int32_t Step = 1;
  std::unique_ptr<TFilterExpression> FilterExpression;
};

// One run of a query; nested queries of filters share the visit count of the outer run.
struct TYAMLPathProcessor::TRun {
  std::shared_ptr<IYAMLValue> Root;
  std::shared_ptr<IYAMLSequence> Matches;
  std::shared_ptr<IYAMLValue> FirstMatch;
  int MatchCount = 0;
  bool SingleMatch = false;
  std::size_t* Visited = nullptr;
};

// Parses a filter expression starting at pos (after "?(" and blanks).
std::unique_ptr<TFilterExpression> ParseFilterExpression(std::string_view text, std::size_t& pos);
bool EvaluateFilterExpression(const TFilterExpression* expression, const std::shared_ptr<IYAMLValue>& current,
                              const std::shared_ptr<IYAMLValue>& root, std::size_t& visited);
[[noreturn]] void RaisePathError(const char* message);

}  // namespace quillon::yaml
