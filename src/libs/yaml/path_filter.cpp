// Filter expressions of path queries: their grammar and their evaluation against a member.
#include <cctype>
#include <cmath>

#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/unicode.h"
#include "libs/yaml/exceptions.h"
#include "libs/yaml/path_internal.h"
#include "libs/yaml/text_forms.h"
#include "libs/yaml/value.h"

namespace quillon::yaml {

namespace {

constexpr const char* kMissingParen = "Missing closing parenthesis in filter expression.";
constexpr const char* kInvalidOperand = "Invalid operand in filter expression.";
constexpr const char* kMissingEndQuote = "Missing end quote in YAML path.";
constexpr const char* kInvalidOperator = "Invalid filter operator in YAML path.";

using TNode = std::shared_ptr<IYAMLValue>;

// A recursive descent parser with one method for each level of binding: "||" is loosest, then
// "&&", then "!", then parentheses and comparisons. "@.a || @.b && !@.c" becomes a or (b and (not
// c)). Lower levels return at the first text they can't use and leave it to the level above.
class TFilterParser {
 public:
  // Keeps a reference to the caller's position, so the path parser finds itself behind the
  // expression once parsing returns. The parser must not outlive that variable or the text.
  TFilterParser(std::string_view text, std::size_t& pos) : text_(text), pos_(pos) {}

  std::unique_ptr<TFilterExpression> ParseOr() {
    auto left = ParseAnd();
    SkipWhitespace();
    if (!Looking("||")) return left;
    pos_ += 2;
    // Recursing for the right side groups a chain from the right, a || (b || c). The operands are
    // still evaluated from left to right.
    return Logical(TFilterLogical::flOr, std::move(left), ParseOr());
  }

 private:
  std::unique_ptr<TFilterExpression> ParseAnd() {
    auto left = ParseNot();
    SkipWhitespace();
    if (!Looking("&&")) return left;
    pos_ += 2;
    return Logical(TFilterLogical::flAnd, std::move(left), ParseAnd());
  }

  std::unique_ptr<TFilterExpression> ParseNot() {
    SkipWhitespace();
    // "!=" is left alone here, so a stray one at the start of an operand raises in ParseOperand
    // and isn't taken for a negation.
    if (pos_ < text_.size() && text_[pos_] == '!' && !Looking("!=")) {
      ++pos_;
      // The negation covers a whole comparison: "!@.a == 1" means not (a equals 1). Recursing into
      // ParseNot allows "!!".
      return Logical(TFilterLogical::flNot, ParseNot(), nullptr);
    }
    return ParsePrimary();
  }

  std::unique_ptr<TFilterExpression> ParsePrimary() {
    SkipWhitespace();
    if (pos_ < text_.size() && text_[pos_] == '(') {
      ++pos_;
      auto inner = ParseOr();
      SkipWhitespace();
      if (pos_ >= text_.size() || text_[pos_] != ')') RaisePathError(kMissingParen);
      ++pos_;
      // A group is a complete condition and not an operand. In "(@.a) == 1" nothing here reads the
      // "==", and the bracket parser raises because it expects its ")" there.
      return inner;
    }
    return ParseComparison();
  }

  std::unique_ptr<TFilterExpression> ParseComparison() {
    auto comparison = std::make_unique<TFilterComparison>();
    comparison->LeftOperand = ParseOperand();
    SkipWhitespace();
    // With no operator behind it, an operand is a condition by itself and is judged by Truthy:
    // "[?(@.a)]" wants a value that counts as true, not merely a key that exists.
    if (AtOperandEnd(false)) {
      comparison->LeftOperand.IsTruthinessCheck = true;
    } else {
      comparison->Operator = ParseOperator();
      SkipWhitespace();
      // "empty" may stand without a right operand and then means "empty true". The literal node is
      // built here because ParseOperand, which otherwise makes it, doesn't run.
      if (comparison->Operator == TFilterOperator::foEmpty && AtOperandEnd(true)) {
        comparison->RightOperand.BoolValue = true;
        comparison->RightOperand.Literal = TYAMLValue::Create(nullptr, {}, "True", TYAMLValueType::vtBoolean);
      } else {
        comparison->RightOperand = ParseOperand();
      }
    }
    auto expression = std::make_unique<TFilterExpression>();
    expression->IsComparison = true;
    expression->Comparison = std::move(comparison);
    return expression;
  }

  TFilterOperator ParseOperator() {
    // The first symbol that fits wins, so ">=" and "<=" must stand before ">" and "<". Otherwise
    // ">= 3" would be read as ">" and leave "= 3", which is no valid operand.
    static constexpr std::pair<std::string_view, TFilterOperator> kSymbols[] = {
        {"==", TFilterOperator::foEquals},    {"!=", TFilterOperator::foNotEquals}, {">=", TFilterOperator::foGreaterEq},
        {"<=", TFilterOperator::foLessEq},    {"=~", TFilterOperator::foRegexMatch}, {">", TFilterOperator::foGreater},
        {"<", TFilterOperator::foLess}};
    for (const auto& [symbol, op] : kSymbols) {
      if (Looking(symbol)) {
        pos_ += symbol.size();
        return op;
      }
    }
    const std::string_view word = Word();
    static constexpr std::pair<std::string_view, TFilterOperator> kWords[] = {
        {"in", TFilterOperator::foIn},
        {"nin", TFilterOperator::foNotIn},
        {"contains", TFilterOperator::foContains},
        {"size", TFilterOperator::foSize},
        {"empty", TFilterOperator::foEmpty}};
    // The whole word is compared, so the operator needs a blank behind it: "size 3" is accepted,
    // "size3" raises.
    for (const auto& [name, op] : kWords) {
      if (SameText(word, name)) return op;
    }
    RaisePathError(kInvalidOperator);
  }

  TFilterOperand ParseOperand() {
    SkipWhitespace();
    if (pos_ >= text_.size()) RaisePathError(kInvalidOperand);
    TFilterOperand operand;
    const char c = text_[pos_];
    if (c == '@' || c == '$') {
      ++pos_;
      const bool root = c == '$';
      // Only a dot directly behind the sign starts a path. Without it the operand is the member or
      // the root itself, as in "@ > 5" for a list of numbers.
      if (pos_ < text_.size() && text_[pos_] == '.') {
        // The path keeps its leading dot and ends at the first blank, closing parenthesis or
        // operator character: "@.price<10" yields ".price". A nested path therefore can't hold
        // blanks or a filter of its own.
        const std::size_t start = pos_;
        while (pos_ < text_.size() && std::string_view(" )&|=!<>").find(text_[pos_]) == std::string_view::npos) ++pos_;
        operand.OperandType = TFilterOperandType::fotPath;
        operand.OnRoot = root;
        // The path processor insists on a leading "$", so one is put there for "@" too. OnRoot
        // remembers which node the path really starts from.
        operand.Path = "$" + std::string(text_.substr(start, pos_ - start));
        try {
          operand.Query = std::make_unique<TYAMLPathProcessor>(operand.Path);
        } catch (const EYAMLPathError&) {
          operand.Query.reset();  // a malformed nested path reads as null
        }
      } else {
        operand.OperandType = root ? TFilterOperandType::fotRootItem : TFilterOperandType::fotCurrentItem;
      }
      return operand;
    }
    operand.OperandType = TFilterOperandType::fotLiteral;
    if (c == '\'' || c == '"') {
      const std::size_t start = ++pos_;
      while (pos_ < text_.size() && text_[pos_] != '\'' && text_[pos_] != '"') ++pos_;
      if (pos_ >= text_.size()) RaisePathError(kMissingEndQuote);
      operand.StringValue = std::string(text_.substr(start, pos_ - start));
      ++pos_;
    } else if ((c >= '0' && c <= '9') || c == '-') {
      // The loop gathers characters that can occur in a number without checking their order; a
      // text the conversion doesn't accept raises below.
      const std::size_t start = pos_++;
      bool hasDot = false;
      while (pos_ < text_.size() && std::string_view("0123456789.eE+-").find(text_[pos_]) != std::string_view::npos) {
        hasDot = hasDot || text_[pos_] == '.';
        ++pos_;
      }
      const std::string_view number = text_.substr(start, pos_ - start);
      operand.IsNumericLiteral = true;
      if (hasDot) {
        if (!TryTextToFloat(number, operand.NumericValue)) RaisePathError(kInvalidOperand);
      } else {
        std::int64_t integer;
        if (!TryTextToInt64(number, integer)) RaisePathError(kInvalidOperand);
        operand.NumericValue = static_cast<double>(integer);
      }
    } else if (c == 't' || c == 'f' || c == 'T' || c == 'F') {
      // An unquoted word starting with t or f has to be a boolean: tall raises, while small falls
      // to the next branch and becomes a text.
      const std::string_view word = Word();
      if (SameText(word, "true")) {
        operand.BoolValue = true;
      } else if (!SameText(word, "false")) {
        RaisePathError(kInvalidOperand);
      }
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') {
      const std::size_t start = pos_;
      while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) ++pos_;
      operand.StringValue = std::string(text_.substr(start, pos_ - start));
    } else {
      RaisePathError(kInvalidOperand);
    }
    // The node is built once while parsing and reused for each member the filter is tested on.
    operand.Literal = LiteralNode(operand);
    return operand;
  }

  // A literal's node: text, number (integral values as integers, so 2.0 equals 2) or boolean.
  static TNode LiteralNode(const TFilterOperand& operand) {
    if (!operand.StringValue.empty())
      return TYAMLValue::Create(nullptr, {}, operand.StringValue, TYAMLValueType::vtString);
    if (operand.IsNumericLiteral) {
      const double value = operand.NumericValue;
      if (std::trunc(value) != value)
        return TYAMLValue::Create(nullptr, {}, FloatToText(value), TYAMLValueType::vtFloat);
      // Being an integer node, the literal is compared with integer nodes as integers, without a
      // detour through floating point.
      return TYAMLValue::Create(nullptr, {}, std::to_string(static_cast<std::int64_t>(value)),
                                TYAMLValueType::vtInteger);
    }
    return TYAMLValue::Create(nullptr, {}, operand.BoolValue ? "True" : "False", TYAMLValueType::vtBoolean);
  }

  // For flNot the right side is null, and evaluation doesn't touch it there.
  static std::unique_ptr<TFilterExpression> Logical(TFilterLogical op, std::unique_ptr<TFilterExpression> left,
                                                    std::unique_ptr<TFilterExpression> right) {
    auto expression = std::make_unique<TFilterExpression>();
    expression->LogicalOp = op;
    expression->Left = std::move(left);
    expression->Right = std::move(right);
    return expression;
  }

  // Doesn't skip leading blanks, and returns an empty view when it stands on a delimiter. Callers
  // match the result against fixed words, so an empty one raises.
  std::string_view Word() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && std::string_view("\t )]").find(text_[pos_]) == std::string_view::npos) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  // The end of an operand list: ")", the end, "&&", "||" (and "]" where `bracket` allows).
  bool AtOperandEnd(bool bracket) const {
    if (pos_ >= text_.size()) return true;
    return text_[pos_] == ')' || (bracket && text_[pos_] == ']') || Looking("&&") || Looking("||");
  }

  // At the end of the text substr gives an empty view and the answer is false. A position beyond
  // the end would make substr throw, so pos_ must never pass text_.size().
  bool Looking(std::string_view what) const { return text_.substr(pos_).starts_with(what); }
  void SkipWhitespace() {
    while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= ' ') ++pos_;
  }

  std::string_view text_;
  std::size_t& pos_;
};

bool IsCollectionNode(const TNode& node) { return node->IsSequence() || node->IsMapping() || node->IsSet(); }

// Null, false, zero, empty text and empty collections count as false. A path without a match
// resolves to a null node, so "[?(@.stock)]" drops members with stock 0 as well as those without a
// stock.
bool Truthy(const TNode& node) {
  switch (node->GetValueType()) {
    case TYAMLValueType::vtNull: return false;
    case TYAMLValueType::vtBoolean: return node->AsBoolean();
    case TYAMLValueType::vtInteger: return node->AsInteger() != 0;
    case TYAMLValueType::vtFloat: return node->AsFloat() != 0;
    case TYAMLValueType::vtString: return !node->AsString().empty();
    case TYAMLValueType::vtSequence:
    case TYAMLValueType::vtMapping:
    case TYAMLValueType::vtSet: return node->GetCount() > 0;
    default: return true;
  }
}

// Expects a numeric node. Integers beyond 2^53 may be rounded by the conversion, so two integers
// are compared without it.
double NumberOf(const TNode& node) {
  return node->IsInteger() ? static_cast<double>(node->AsInteger()) : node->AsFloat();
}

bool ValuesEqual(const TNode& left, const TNode& right) {
  const TYAMLValueType lt = left->GetValueType();
  const TYAMLValueType rt = right->GetValueType();
  if (lt == TYAMLValueType::vtNull && rt == TYAMLValueType::vtNull) return true;
  if (lt == rt) {
    switch (lt) {
      case TYAMLValueType::vtBoolean: return left->AsBoolean() == right->AsBoolean();
      case TYAMLValueType::vtInteger: return left->AsInteger() == right->AsInteger();
      // The tolerance absorbs rounding, so 0.30000000000000004 equals 0.3. It is absolute and
      // doesn't grow with the size of the values.
      case TYAMLValueType::vtFloat: return std::fabs(left->AsFloat() - right->AsFloat()) < 1e-10;
      case TYAMLValueType::vtString: return left->AsString() == right->AsString();
      // Collections aren't compared by content: two sequences come out unequal here even with the
      // same items.
      default: return false;
    }
  }
  if (left->IsNumeric() && right->IsNumeric()) return std::fabs(NumberOf(left) - NumberOf(right)) < 1e-10;
  // Reached for different kinds that aren't both numbers. Their texts decide, so a string holding
  // 5 can equal the number 5.
  return left->AsString() == right->AsString();
}

// -1, 0 or 1: numbers by value, anything else by the ordinal order of the texts.
int Order(const TNode& left, const TNode& right) {
  if (left->IsNumeric() && right->IsNumeric()) {
    // As doubles, 9007199254740993 and 9007199254740992 would come out equal.
    if (left->IsInteger() && right->IsInteger()) {
      const std::int64_t a = left->AsInteger();
      const std::int64_t b = right->AsInteger();
      return a < b ? -1 : a > b ? 1 : 0;
    }
    const double a = NumberOf(left);
    const double b = NumberOf(right);
    return a < b ? -1 : a > b ? 1 : 0;
  }
  // Compares character codes, so as texts "10" sorts before "9" and "B" before "a".
  const int c = left->AsString().compare(right->AsString());
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool CompareYAMLValues(const TNode& left, const TNode& right, TFilterOperator op) {
  switch (op) {
    case TFilterOperator::foEquals: return ValuesEqual(left, right);
    case TFilterOperator::foNotEquals: return !ValuesEqual(left, right);
    case TFilterOperator::foGreater: return Order(left, right) > 0;
    case TFilterOperator::foLess: return Order(left, right) < 0;
    // Equality is taken from ValuesEqual so that its tolerance counts: a member of
    // 0.30000000000000004 satisfies "<= 0.3" although Order puts it above.
    case TFilterOperator::foGreaterEq: return Order(left, right) > 0 || ValuesEqual(left, right);
    case TFilterOperator::foLessEq: return Order(left, right) < 0 || ValuesEqual(left, right);
    case TFilterOperator::foContains: {
      const std::string& needle = right->AsString();
      // find reports an empty needle at position 0 of any text, so without the first test it would
      // be contained everywhere.
      return !needle.empty() && left->AsString().find(needle) != std::string::npos;
    }
    case TFilterOperator::foSize: {
      const std::int64_t size = right->AsInteger();
      // Collections are measured by their number of members, other nodes by the Utf16Length of
      // their text and not by its bytes.
      const std::int64_t actual = IsCollectionNode(left) ? left->GetCount()
                                                         : static_cast<std::int64_t>(Utf16Length(left->AsString()));
      return actual == size;
    }
    case TFilterOperator::foEmpty: {
      const bool empty = IsCollectionNode(left) ? left->GetCount() == 0 : left->AsString().empty();
      // The right operand chooses the direction: "@.tags empty false" keeps members whose tags
      // hold something.
      return right->AsBoolean() ? empty : !empty;
    }
    case TFilterOperator::foRegexMatch:
    case TFilterOperator::foIn:
    case TFilterOperator::foNotIn: return false;
  }
  return false;
}

TNode ResolveOperand(const TFilterOperand& operand, const TNode& current, const TNode& root, std::size_t& visited) {
  switch (operand.OperandType) {
    case TFilterOperandType::fotCurrentItem: return current;
    case TFilterOperandType::fotRootItem: return root;
    case TFilterOperandType::fotLiteral: return operand.Literal;
    case TFilterOperandType::fotPath: break;
  }
  TNode match;
  if (operand.Query) {
    try {
      // The returned flag can be ignored, as match receives a null node when nothing is found. The
      // outer visit count is passed on so that nested walks draw on the same limit.
      operand.Query->FirstMatchWithin(operand.OnRoot ? root : current, visited, match);
      return match;
    } catch (const EYAMLPathError&) {
      // This handler must stay ahead of the one for Exception, or an exceeded limit would be read
      // as null and the query would carry on.
      throw;  // the visit budget holds for nested queries too
    } catch (const Exception&) {
      // A model error inside a nested path reads as null.
    }
  }
  return TYAMLValue::Create(nullptr, {}, std::string(), TYAMLValueType::vtNull);
}

}  // namespace

// Expects pos just past the opening "(" and leaves it where the expression ends. Checking for the
// ")" is the caller's task.
std::unique_ptr<TFilterExpression> ParseFilterExpression(std::string_view text, std::size_t& pos) {
  TFilterParser parser(text, pos);
  return parser.ParseOr();
}

bool EvaluateFilterExpression(const TFilterExpression* expression, const TNode& current, const TNode& root,
                              std::size_t& visited) {
  if (!expression) return false;
  if (expression->IsComparison) {
    const TFilterComparison& comparison = *expression->Comparison;
    const TNode left = ResolveOperand(comparison.LeftOperand, current, root, visited);
    // Has to return before the right operand is resolved, because the parser doesn't fill that one
    // in for a truthiness check.
    if (comparison.LeftOperand.IsTruthinessCheck) return Truthy(left);
    const TNode right = ResolveOperand(comparison.RightOperand, current, root, visited);
    return CompareYAMLValues(left, right, comparison.Operator);
  }
  switch (expression->LogicalOp) {
    // The right side is skipped when the left one settles the result, which also saves the visits
    // its paths would cost.
    case TFilterLogical::flAnd:
      return EvaluateFilterExpression(expression->Left.get(), current, root, visited) &&
             EvaluateFilterExpression(expression->Right.get(), current, root, visited);
    case TFilterLogical::flOr:
      return EvaluateFilterExpression(expression->Left.get(), current, root, visited) ||
             EvaluateFilterExpression(expression->Right.get(), current, root, visited);
    // A missing value counts as false, so "!@.a" keeps the members that have no a.
    case TFilterLogical::flNot: return !EvaluateFilterExpression(expression->Left.get(), current, root, visited);
  }
  return false;
}

}  // namespace quillon::yaml
