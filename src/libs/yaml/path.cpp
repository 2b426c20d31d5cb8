/*
 * Turns a path text into a chain of operators and walks a document tree with it. The constructor
 * parses the whole text, linking each operator to the one behind it through Next, and a walk that
 * runs off the end of the chain has found a match. The state of a query lives in a TRun that the
 * visitor carries through its recursion, so the parsed chain isn't changed by running it. Filters
 * call back in through FirstMatchWithin and share the visit counter of the outer query, which
 * keeps one limit over all the nested work.
 */
#include "libs/yaml/path.h"

#include <algorithm>
#include <limits>

#include "libs/yaml/exceptions.h"
#include "libs/yaml/node_access.h"
#include "libs/yaml/path_internal.h"
#include "libs/yaml/sequence.h"

namespace quillon::yaml {

// Callers rely on this never returning: after a failed bounds check they go straight on to read
// text[pos].
void RaisePathError(const char* message) { throw EYAMLPathError(message); }

namespace {

constexpr const char* kMustStartWithRoot = "A YAML path must start with a root ($) operator.";
constexpr const char* kMultipleRoots = "Multiple root operators ($) in YAML path.";
constexpr const char* kDotOrBracket = "Operator in YAML path must start with dot (.) or bracket ([).";
constexpr const char* kMissingName = "Child operator in YAML path is missing a member name.";
constexpr const char* kMissingEndQuote = "Missing end quote in YAML path.";
constexpr const char* kQuoteMismatch = "Quote mismatch in YAML path.";
constexpr const char* kMissingBracket = "Missing close bracket (]) in YAML path.";
constexpr const char* kTooManySlice = "Too many slice arguments in YAML path.";
constexpr const char* kSliceEnd = "Invalid slice end value in YAML path.";
constexpr const char* kSliceStep = "Invalid slice step value in YAML path.";
constexpr const char* kBetweenBrackets = "Invalid text between brackets in YAML path.";
constexpr const char* kInvalidIndex = "Invalid index in YAML path.";
constexpr const char* kNegativeIndex = "Negative array index in YAML path not allowed.";
constexpr const char* kDescentLast = "Recursive descent operator (..) in YAML path must be followed by another operator.";
constexpr const char* kInvalidFilter = "Invalid filter expression in YAML path.";
constexpr const char* kMissingParen = "Missing closing parenthesis in filter expression.";

bool IsQuote(char c) { return c == '\'' || c == '"'; }

// Control characters count as blanks along with the space. The cast matters where char is signed:
// bytes of multi-byte UTF-8 characters would be negative there and be skipped as blanks.
void SkipWhitespace(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && static_cast<unsigned char>(text[pos]) <= ' ') ++pos;
}

// An optional "-" and digits, with blanks around; pos is left alone when there is none.
bool ParseInteger(std::string_view text, std::size_t& pos, std::int32_t& value) {
  std::size_t p = pos;
  SkipWhitespace(text, p);
  bool negative = false;
  if (p < text.size() && text[p] == '-') {
    negative = true;
    ++p;
  }
  const std::size_t digits = p;
  std::int64_t magnitude = 0;
  while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
    magnitude = magnitude * 10 + (text[p] - '0');
    // Checking after each digit keeps the 64-bit magnitude far from overflow. The limit applies
    // before the sign, so -2147483647 is the lowest value accepted and -2147483648 raises.
    if (magnitude > std::numeric_limits<std::int32_t>::max()) RaisePathError(kInvalidIndex);
    ++p;
  }
  // A lone "-" ends here as well as text without digits. Since only p has moved, the caller can go
  // on to try another form from the same place, as "[:3]" needs.
  if (p == digits) return false;
  SkipWhitespace(text, p);
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  pos = p;
  return true;
}

bool IsKind(const std::shared_ptr<IYAMLValue>& node, TYAMLValueType type) { return node->GetValueType() == type; }

}  // namespace

TYAMLPathProcessor::TYAMLPathProcessor(std::string_view expression) { Parse(expression); }

TYAMLPathProcessor::~TYAMLPathProcessor() = default;

// The operators are held by unique_ptr, so the raw Next pointers stay valid when the vector grows
// and moves its elements.
TYAMLPathProcessor::TOperator& TYAMLPathProcessor::AddOperator(TOperatorType type) {
  auto op = std::make_unique<TOperator>();
  op->OperatorType = type;
  if (!operators_.empty()) operators_.back()->Next = op.get();
  operators_.push_back(std::move(op));
  return *operators_.back();
}

void TYAMLPathProcessor::Parse(std::string_view text) {
  std::size_t pos = 0;
  SkipWhitespace(text, pos);
  if (pos >= text.size() || text[pos] != '$') RaisePathError(kMustStartWithRoot);
  ++pos;
  // A bare "$" skips this loop and leaves the chain empty, which InternalMatch turns into a match
  // of the root itself.
  while (pos < text.size()) {
    SkipWhitespace(text, pos);
    // Blanks may stand before an operator but not at the end of the path: "$[0] .a" parses, "$[0]
    // " raises.
    if (pos >= text.size()) RaisePathError(kDotOrBracket);
    const char c = text[pos];
    if (c == '$') RaisePathError(kMultipleRoots);
    if (c == '.') {
      ++pos;
      ParseDotOperator(text, pos);
    } else if (c == '[') {
      ++pos;
      ParseBracketOperator(text, pos);
    } else {
      RaisePathError(kDotOrBracket);
    }
  }
  // Descend reads its Next operator without a null check, so a chain must not end in a recursive
  // descent.
  if (!operators_.empty() && operators_.back()->OperatorType == TOperatorType::RecursiveDescent)
    RaisePathError(kDescentLast);
}

void TYAMLPathProcessor::ParseDotOperator(std::string_view text, std::size_t& pos) {
  if (pos >= text.size()) RaisePathError(kMissingName);
  if (text[pos] == '*') {
    ++pos;
    AddOperator(TOperatorType::Wildcard);
    return;
  }
  if (text[pos] == '.') {
    // The second dot starts the operator that follows.
    AddOperator(TOperatorType::RecursiveDescent);
    // The position stays on the second dot. For "$..a" the loop in Parse then reads ".a" as an
    // ordinary child name, giving RecursiveDescent followed by ChildName.
    return;
  }
  const std::size_t start = pos++;
  while (pos < text.size() && text[pos] != '$' && text[pos] != '.' && text[pos] != '[') ++pos;
  // Blanks don't end a name: "$.first name[0]" asks for the key "first name".
  AddOperator(TOperatorType::ChildName).Name = std::string(text.substr(start, pos - start));
}

// Entered just past the "[" and left just past the "]". The first character that isn't blank picks
// a filter, a quoted name or a wildcard; anything else is read as an integer, and the character
// behind it decides between index, list and slice.
void TYAMLPathProcessor::ParseBracketOperator(std::string_view text, std::size_t& pos) {
  auto closeBracket = [&](const char* message) {
    SkipWhitespace(text, pos);
    if (pos >= text.size() || text[pos] != ']') RaisePathError(message);
    ++pos;
  };
  SkipWhitespace(text, pos);
  if (pos >= text.size()) RaisePathError(kBetweenBrackets);
  const char c = text[pos];
  if (c == '?') {
    ++pos;
    SkipWhitespace(text, pos);
    if (pos >= text.size() || text[pos] != '(') RaisePathError(kInvalidFilter);
    ++pos;
    // Moves pos over the whole expression, including parentheses opened inside it, and stops at
    // the ")" that belongs to the "(" consumed above.
    auto filter = ParseFilterExpression(text, pos);
    SkipWhitespace(text, pos);
    if (pos >= text.size() || text[pos] != ')') RaisePathError(kMissingParen);
    ++pos;
    closeBracket(kMissingBracket);
    AddOperator(TOperatorType::Filter).FilterExpression = std::move(filter);
    return;
  }
  if (IsQuote(c)) {
    ++pos;
    if (pos < text.size() && text[pos] == '*') {
      ++pos;
      // A quoted star means the same as a bare one, so ['*'] selects the children and not a key
      // called "*". Anything between the star and the quote raises.
      if (pos >= text.size() || !IsQuote(text[pos])) RaisePathError(kMissingEndQuote);
      if (text[pos] != c) RaisePathError(kQuoteMismatch);
      ++pos;
      closeBracket(kMissingBracket);
      AddOperator(TOperatorType::Wildcard);
      return;
    }
    const std::size_t start = pos;
    while (pos < text.size() && !IsQuote(text[pos])) ++pos;
    if (pos >= text.size()) RaisePathError(kMissingEndQuote);
    if (pos == start) RaisePathError(kMissingName);
    // The scan stops at either kind of quote and knows no escapes, so a quoted name can't contain
    // a quote: ['a"b'] raises here.
    if (text[pos] != c) RaisePathError(kQuoteMismatch);
    std::string name(text.substr(start, pos - start));
    ++pos;
    closeBracket(kMissingBracket);
    AddOperator(TOperatorType::ChildName).Name = std::move(name);
    return;
  }
  if (c == '*') {
    ++pos;
    closeBracket(kMissingBracket);
    AddOperator(TOperatorType::Wildcard);
    return;
  }
  // The zero remains when no integer is found, which makes "[:2]" start at the first item.
  std::int32_t start = 0;
  if (ParseInteger(text, pos, start)) {
    if (pos < text.size() && text[pos] == ']') {
      if (start < 0) RaisePathError(kNegativeIndex);
      ++pos;
      AddOperator(TOperatorType::ChildIndex).Index = start;
      return;
    }
    if (pos < text.size() && text[pos] == ',') {
      std::vector<std::int32_t> indices{start};
      while (pos < text.size() && text[pos] == ',') {
        ++pos;
        std::int32_t next;
        if (!ParseInteger(text, pos, next)) RaisePathError(kInvalidIndex);
        indices.push_back(next);
      }
      if (pos >= text.size() || text[pos] != ']') RaisePathError(kInvalidIndex);
      ++pos;
      // ParseInteger accepts a minus sign, so the sign is tested separately, and only once the
      // list is known to be well formed: "[-1,x]" reports the invalid index, not the negative one.
      for (std::int32_t index : indices) {
        if (index < 0) RaisePathError(kNegativeIndex);
      }
      AddOperator(TOperatorType::IndexList).Indices = std::move(indices);
      return;
    }
  }
  if (pos >= text.size() || text[pos] != ':') RaisePathError(kBetweenBrackets);
  ++pos;
  // Collects the numbers until the bracket is known to be closed. A stop or step left out keeps
  // the value a new TOperator has: "[1::2]" sets the start to 1 and the step to 2 only.
  TOperator slice;
  slice.Start = start;
  std::int32_t value;
  if (ParseInteger(text, pos, value)) {
    slice.Stop = value;
  } else {
    SkipWhitespace(text, pos);
    if (pos >= text.size() || (text[pos] != ':' && text[pos] != ']')) RaisePathError(kSliceEnd);
  }
  if (pos < text.size() && text[pos] == ':') {
    ++pos;
    if (ParseInteger(text, pos, value)) {
      slice.Step = value;
    } else {
      SkipWhitespace(text, pos);
      if (pos < text.size() && text[pos] == ':') RaisePathError(kTooManySlice);
      if (pos >= text.size() || text[pos] != ']') RaisePathError(kSliceStep);
    }
    if (pos < text.size() && text[pos] == ':') RaisePathError(kTooManySlice);
  }
  closeBracket(kMissingBracket);
  TOperator& op = AddOperator(TOperatorType::Slice);
  op.Start = slice.Start;
  op.Stop = slice.Stop;
  op.Step = slice.Step;
}

namespace {

// Walks depth first, passing the operator still to be applied along with the node it applies to. A
// node of the wrong kind for its operator ends that branch quietly; it isn't an error.
class TVisitor {
 public:
  using TNode = std::shared_ptr<IYAMLValue>;
  using TOperator = TYAMLPathProcessor::TOperator;
  using TType = TYAMLPathProcessor::TOperatorType;

  explicit TVisitor(TYAMLPathProcessor::TRun& run) : run_(run) {}

  bool Done() const { return run_.SingleMatch && run_.MatchCount > 0; }

  void Visit(const TOperator* op, const TNode& node) {
    if (Done()) return;
    // Counts arrivals, not distinct nodes, so a node reached twice costs two. The counter is
    // reached through a pointer because nested filter queries add to the same one.
    if (++*run_.Visited > TYAMLPathProcessor::kMaxVisitedNodes) {
      throw EYAMLPathError("YAML path query visits more than " + std::to_string(TYAMLPathProcessor::kMaxVisitedNodes) +
                           " nodes.");
    }
    if (!op) {
      AddMatch(node);
      return;
    }
    switch (op->OperatorType) {
      case TType::ChildName: {
        if (!IsKind(node, TYAMLValueType::vtMapping)) return;
        std::shared_ptr<IYAMLValue> value;
        if (node->TryGetValue(op->Name, value)) Visit(op->Next, value);
        return;
      }
      case TType::ChildIndex: {
        if (!IsKind(node, TYAMLValueType::vtSequence)) return;
        const TItemsView items(node);
        // The parser refuses negative indexes, so the cast keeps the value. An index past the end
        // yields no match.
        if (static_cast<std::size_t>(op->Index) < items.size()) Visit(op->Next, items[op->Index]);
        return;
      }
      case TType::RecursiveDescent: Descend(op, node); return;
      case TType::Wildcard:
        if (IsKind(node, TYAMLValueType::vtSequence)) {
          for (const auto& item : TItemsView(node)) Visit(op->Next, item);
        } else if (IsKind(node, TYAMLValueType::vtMapping)) {
          for (const auto& entry : TEntriesView(node)) Visit(op->Next, entry.second);
        }
        return;
      case TType::IndexList: {
        if (!IsKind(node, TYAMLValueType::vtSequence)) return;
        const TItemsView items(node);
        // The order and the repeats of the list are kept: [2,0,2] visits item 2, item 0 and item 2
        // again.
        for (std::int32_t index : op->Indices) {
          if (static_cast<std::size_t>(index) < items.size()) Visit(op->Next, items[index]);
        }
        return;
      }
      case TType::Slice: Slice(op, node); return;
      case TType::Filter:
        if (IsKind(node, TYAMLValueType::vtSequence)) {
          for (const auto& item : TItemsView(node)) {
            // Tested before the filter runs, since evaluating it costs visits and could exceed the
            // limit although the single match has already been found.
            if (Done()) return;
            if (EvaluateFilterExpression(op->FilterExpression.get(), item, run_.Root, *run_.Visited))
              Visit(op->Next, item);
          }
        } else if (IsKind(node, TYAMLValueType::vtMapping)) {
          for (const auto& entry : TEntriesView(node)) {
            if (Done()) return;
            if (EvaluateFilterExpression(op->FilterExpression.get(), entry.second, run_.Root, *run_.Visited))
              Visit(op->Next, entry.second);
          }
        }
        return;
    }
  }

 private:
  void AddMatch(const TNode& node) {
    // Query supplies a sequence to collect into; FirstMatchWithin doesn't, and takes its result
    // from FirstMatch.
    if (run_.Matches) run_.Matches->AddValue(node);
    if (!run_.FirstMatch) run_.FirstMatch = node;
    ++run_.MatchCount;
  }

  // ".." finds the following name or index at every depth, but not inside a value that has
  // itself matched it.
  void Descend(const TOperator* op, const TNode& node) {
    const TOperator* next = op->Next;
    if (IsKind(node, TYAMLValueType::vtSequence)) {
      const TItemsView items(node);
      for (std::size_t i = 0; i < items.size() && !Done(); ++i) {
        if (next->OperatorType == TType::ChildIndex && static_cast<std::size_t>(next->Index) == i) {
          Visit(next, node);
        } else {
          Visit(op, items[i]);
        }
      }
    } else if (IsKind(node, TYAMLValueType::vtMapping)) {
      const bool byName = next->OperatorType == TType::ChildName;
      for (const auto& [key, value] : TEntriesView(node)) {
        if (Done()) return;
        if (byName && key == next->Name) {
          // The comparison has used up the name, so the visit continues with the operator after
          // it. In {a: {a: 1}, b: {a: 2}}, "$..a" gives {a: 1} and 2.
          Visit(next->Next, value);
        } else {
          Visit(op, value);
        }
      }
    }
  }

  void Slice(const TOperator* op, const TNode& node) {
    if (!IsKind(node, TYAMLValueType::vtSequence)) return;
    const TItemsView items(node);
    // The arithmetic is done in 64 bits so that adding a 32-bit start or step to a position can't
    // overflow.
    const std::int64_t n = static_cast<std::int64_t>(items.size());
    std::int64_t start = op->Start;
    std::int64_t stop = op->Stop;
    std::int64_t step = op->Step;
    if (start < 0) {
      // A negative start counts from the back. With 5 items, [-3:-2] becomes 2 to 3 and yields
      // item 2; a stop of -1 stands for the end.
      start = n + start;
      stop = stop == -1 ? n : n + stop;
    } else if (stop == -1 || start >= stop) {
      stop = n;
    }
    // Bounds outside the sequence are cut to it: with 5 items, [1:9] runs from 1 to 5 and [-9:-2]
    // from 0 to 3.
    stop = std::min(stop, n);
    start = std::max<std::int64_t>(start, 0);
    // A step of 0 would never advance the loop, and a negative one would run below index 0.
    if (step <= 0) step = 1;
    for (std::int64_t i = start; i < stop && !Done(); i += step) Visit(op->Next, items[static_cast<std::size_t>(i)]);
  }

  TYAMLPathProcessor::TRun& run_;
};

std::shared_ptr<IYAMLValue> NullNode() {
  return TYAMLValue::Create(nullptr, {}, std::string(), TYAMLValueType::vtNull);
}

}  // namespace

// The caller must have set run.Visited, as the first visit already increments through it.
void TYAMLPathProcessor::InternalMatch(const std::shared_ptr<IYAMLValue>& root, bool single, TRun& run) const {
  run.Root = root;
  run.SingleMatch = single;
  TVisitor visitor(run);
  visitor.Visit(operators_.empty() ? nullptr : operators_.front().get(), root);
}

std::shared_ptr<IYAMLSequence> TYAMLPathProcessor::Query(const std::shared_ptr<IYAMLValue>& root) {
  std::size_t visited = 0;
  TRun run;
  run.Visited = &visited;
  run.Matches = TYAMLSequence::Create(root);
  InternalMatch(root, false, run);
  return run.Matches;
}

bool TYAMLPathProcessor::QuerySingle(const std::shared_ptr<IYAMLValue>& root, std::shared_ptr<IYAMLValue>& match) {
  std::size_t visited = 0;
  return FirstMatchWithin(root, visited, match);
}

// Adds to the visited count it is given without resetting it; QuerySingle passes a fresh zero, a
// filter passes the count of the outer run. On failure match still receives a null node, so
// callers may use it without testing the result.
bool TYAMLPathProcessor::FirstMatchWithin(const std::shared_ptr<IYAMLValue>& root, std::size_t& visited,
                                          std::shared_ptr<IYAMLValue>& match) const {
  TRun run;
  run.Visited = &visited;
  InternalMatch(root, true, run);
  match = run.FirstMatch ? run.FirstMatch : NullNode();
  return run.MatchCount > 0;
}

std::shared_ptr<IYAMLSequence> TYAMLPathProcessor::Query(const std::shared_ptr<IYAMLValue>& root,
                                                         std::string_view expression) {
  // Has to come before the constructor, which raises on a text without a "$".
  if (expression.empty()) return TYAMLSequence::Create(nullptr);
  TYAMLPathProcessor processor(expression);
  return processor.Query(root);
}

bool TYAMLPathProcessor::QuerySingle(const std::shared_ptr<IYAMLValue>& root, std::string_view expression,
                                     std::shared_ptr<IYAMLValue>& match) {
  if (expression.empty()) {
    match = NullNode();
    return false;
  }
  TYAMLPathProcessor processor(expression);
  return processor.QuerySingle(root, match);
}

}  // namespace quillon::yaml
