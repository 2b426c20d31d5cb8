/*
 * Expands a text by evaluating its references from left to right and joining their values with the
 * text between them. GetDescriptorsIn first tries ExpandPlainText on a cached outline and
 * otherwise runs the parser, whose nodes go to a TOrvenelTextBuilder as they are parsed. The
 * evaluator sends variables' own texts back through ExpanderFunc to Expand, which sets the current
 * parser aside, expands and restores it. The parser stack thus mirrors the nesting, and whether it
 * is empty decides if the ignore options apply. TryExpand turns exceptions into a message, and
 * ExpandExpression can turn that message into an exception again.
 */
#include "core/expr/expression_engine.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "core/expr/expansion_budget.h"
#include "core/expr/expression_evaluator.h"
#include "core/expr/orvenel_parser.h"
#include "core/expr/reference_marks.h"
#include "core/expr/reference_outline.h"
#include "core/expr/reference_outline_cache.h"
#include "core/expr/text_descriptor.h"
#include "core/utils/global_error.h"
#include "core/variables/anti_recursion.h"

namespace quillon {

namespace {

IDescriptorPtr Text(std::string text) { return std::make_shared<TTextDescriptor>(std::move(text)); }

// Sets a flag for one call and puts the previous value back, also when the call raises.
class FlagScope {
 public:
  FlagScope(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
  ~FlagScope() { flag_ = saved_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
  bool saved_;
};

// The pieces of a text joined as the parser's text builder joins them: a single piece stays as
// it is (a number stays a number); from the second on, one text, each piece read as text when
// the next arrives.
class PlainJoiner {
 public:
  void Literal(std::string_view text) {
    // An empty stretch must not count as a piece, or a lone number with nothing around it would
    // become text.
    if (text.empty()) return;
    TakeFirst();
    joined_ += text;
    ++count_;
  }
  void Value(IDescriptorPtr value) {
    if (count_++ == 0) {
      first_ = std::move(value);
      return;
    }
    TakeFirst();
    joined_ += value->ToString();
  }
  // A value that is text: as a single piece, its text descriptor.
  void TextValue(std::string text) {
    TakeFirst();
    if (count_++ == 0)
      joined_ = std::move(text);
    else
      joined_ += text;
  }
  std::vector<IDescriptorPtr> Finish() {
    if (count_ == 0) return {};
    if (first_) return {std::move(first_)};
    return {Text(std::move(joined_))};
  }

 private:
  // Turns a held first piece into text once another piece arrives: the integer 7 followed by "px"
  // is held as a descriptor, then read as "7", and the result is "7px".
  void TakeFirst() {
    if (!first_) return;
    joined_ = first_->ToString();
    first_.reset();
  }

  int count_ = 0;
  // Set only while the sole piece so far came as a descriptor. In that state joined_ is still
  // empty, so Finish can return one or the other without merging them.
  IDescriptorPtr first_;
  std::string joined_;
};

}  // namespace

// Without a given guard the engine makes its own, which Guard falls back on for calls that pass
// none.
TExpressionEngine::TExpressionEngine(const std::shared_ptr<IExpressionEngineOptions>& options,
                                     IObjectTypeResolverPtr resolver, std::shared_ptr<IVariableNameSpace> nameSpace,
                                     std::shared_ptr<IRootDescriptor> rootDescriptor, TAntiRecursionPtr antiRecursion,
                                     bool maskPasswordVars)
    : ignoreDollar_(options && options->GetIgnoreDollarExpressions()),
      ignorePercent_(options && options->GetIgnorePercentExpressions()),
      resolver_(std::move(resolver)),
      rootDescriptor_(std::move(rootDescriptor)),
      nameSpace_(std::move(nameSpace)),
      antiRecursion_(antiRecursion ? std::move(antiRecursion) : TVariableAntiRecursion::Create()),
      maskPasswordVars_(maskPasswordVars) {}

// Defined here because the header only forward-declares TOrvenelParser, and destroying a
// unique_ptr needs the complete type.
TExpressionEngine::~TExpressionEngine() = default;

std::unique_ptr<TOrvenelParser> TExpressionEngine::NewParser(bool withOptions) const {
  std::shared_ptr<IOrvenelParserOptions> options;
  if (withOptions && (ignoreDollar_ || ignorePercent_)) {
    options = std::make_shared<TOrvenelParserOptions>();
    options->SetIgnoreDollarExpressions(ignoreDollar_);
    options->SetIgnorePercentExpressions(ignorePercent_);
  }
  return std::make_unique<TOrvenelParser>(std::move(options), resolver_, antiRecursion_);
}

TOrvenelParser& TExpressionEngine::Parser() {
  // Nested texts are variables' values, which read both reference forms wherever they are used.
  if (!parser_) parser_ = NewParser(parserStack_.empty());
  return *parser_;
}

bool TExpressionEngine::TryExpand(const std::string& text, const TAntiRecursionPtr& antiRecursion,
                                  IDescriptorPtr& descriptor, std::string& errorMessage) {
  descriptor.reset();
  errorMessage.clear();
  // The parse of such a text finds nothing and gives the text back: skip it.
  if (!MayHoldReferences(text)) {
    descriptor = Text(text);
    return true;
  }
  // When this call runs inside another expansion, its bytes add to the outer count instead of
  // starting a new one.
  const TExpansionBudget::Scope budget;
  try {
    std::vector<IDescriptorPtr> pieces;
    GetDescriptorsIn(text, antiRecursion, pieces, errorMessage);
    if (pieces.empty()) {
      descriptor = Text(text);
    } else if (pieces.size() == 1) {
      descriptor = std::move(pieces.front());
    } else {
      std::string joined;
      for (const auto& piece : pieces) joined += piece->ToString();
      descriptor = Text(std::move(joined));
    }
    return errorMessage.empty();
  } catch (const EAccessViolation& e) {
    descriptor.reset();
    errorMessage = e.Message() + "\r\n" + GetStackTrace(false, false, false);
  } catch (const std::exception& e) {
    descriptor.reset();
    errorMessage = e.what();
  }
  return false;
}

bool TExpressionEngine::TryExpandDefaults(const std::string& text, const TAntiRecursionPtr& antiRecursion,
                                          IDescriptorPtr& descriptor, std::string& errorMessage) {
  // The flag stays set during nested expansions too, since Expand does not clear it, so the
  // evaluators made for variables' texts read defaults as well.
  FlagScope defaults(defaults_, true);
  return TryExpand(text, antiRecursion, descriptor, errorMessage);
}

IDescriptorPtr TExpressionEngine::ExpandExpression(const std::string& text, const TAntiRecursionPtr& antiRecursion,
                                                   bool throwIfNotParsable) {
  IDescriptorPtr descriptor;
  std::string errorMessage;
  // TryExpand runs whatever the flag says. Without the flag a failure is silent: the caller gets
  // the best-effort descriptor after parse errors and null after an exception.
  if (!TryExpand(text, antiRecursion, descriptor, errorMessage) && throwIfNotParsable)
    throw EInvalidExpressionException(errorMessage);
  return descriptor;
}

IDescriptorPtr TExpressionEngine::ExpandExpressionDefaults(const std::string& text,
                                                           const TAntiRecursionPtr& antiRecursion,
                                                           bool throwIfNotParsable) {
  FlagScope defaults(defaults_, true);
  return ExpandExpression(text, antiRecursion, throwIfNotParsable);
}

void TExpressionEngine::GetDescriptorsIn(const std::string& text, const TAntiRecursionPtr& antiRecursion,
                                         std::vector<IDescriptorPtr>& list, std::string& errorMessage) {
  list.clear();
  errorMessage.clear();
  // The nodes after a failed reference are evaluated too: that is the best-effort text.
  const TOrvenelEvaluator evaluator(ExpanderFunc(), nameSpace_, Guard(antiRecursion), defaults_, maskPasswordVars_);
  // Each reference is evaluated as soon as it is parsed and the pieces joined as they come, so
  // that a text full of references needs memory for the text and its result only.
  if (ReadsBothForms()) {
    // The outline is looked up by the text alone, with no options, so it fits only a level that
    // reads both forms.
    const std::shared_ptr<const TReferenceOutline> outline = TReferenceOutlineCache::Shared().Get(text);
    if (outline->IsPlain() && ExpandPlainText(*outline, text, evaluator, list)) return;
  }
  TOrvenelTextBuilder builder(evaluator, text, true);
  // This reference stays good while values re-enter the engine, because PushState moves the owning
  // pointer and not the parser it points to.
  TOrvenelParser& parser = Parser();
  parser.SetTopLevelSink([&builder](const TOrvenelASTNodeBase& node) { builder.Add(node); });
  // The parser outlives this call, but its sink refers to the local builder. Clearing the sink on
  // return and on an exception keeps a later parse from calling into a destroyed object.
  struct Unset {
    TOrvenelParser& parser;
    ~Unset() { parser.SetTopLevelSink(nullptr); }
  } unset{parser};
  const TOrvenelParseResult result = parser.Parse(text);
  for (const auto& error : result.GetErrors()) {
    if (!errorMessage.empty()) errorMessage += '|';
    errorMessage += error.GetErrorDescription();
  }
  if (!result.GetAST()) throw EAssertionFailed("Assertion failure");
  // Nodes still in the tree after the parse are added behind those the sink received. Text order
  // matters, because the builder only moves forward.
  for (const auto& child : result.GetAST()->GetChildNodes()) {
    if (const auto* node = dynamic_cast<const TOrvenelASTNodeBase*>(child.get())) builder.Add(*node);
  }
  list = builder.Finish();
}

IDescriptorPtr TExpressionEngine::ExpandVariable(const std::shared_ptr<IVariable>& variable,
                                                 const TAntiRecursionPtr& antiRecursion) {
  if (!variable) throw EAssertionFailed("Assertion failure");
  std::shared_ptr<IVariable> target = variable;
  // If x is already being expanded and overrides y, the value read is that of y.
  if (std::find(expandedVariables_.begin(), expandedVariables_.end(), variable) != expandedVariables_.end()) {
    std::shared_ptr<IVariable> overridden;
    if (!nameSpace_ || !nameSpace_->TryFindOverridden(variable, overridden) || !overridden) return Text({});
    target = std::move(overridden);
  }
  // The target is listed, not the variable asked for, so that y, reached again through this
  // method, steps on to the one it overrides in turn.
  expandedVariables_.push_back(target);
  // Calls nest strictly, so the last entry is this call's own when the destructor runs, also after
  // an exception.
  struct Remove {
    std::vector<std::shared_ptr<IVariable>>& list;
    ~Remove() { list.pop_back(); }
  } remove{expandedVariables_};
  const TOrvenelEvaluator evaluator(ExpanderFunc(), nameSpace_, Guard(antiRecursion), false, maskPasswordVars_);
  return evaluator.VariableValue(*target, false, true);
}

std::string TExpressionEngine::Expand(bool defaults, const std::shared_ptr<IVariableNameSpace>& /*nameSpace*/,
                                      const TAntiRecursionPtr& antiRecursion, const std::string& value,
                                      bool raiseExceptions) {
  // Most variable texts are plain: no parser needs to be set aside for them.
  if (!MayHoldReferences(value)) return value;
  PushState();
  IDescriptorPtr descriptor;
  try {
    descriptor = defaults ? ExpandExpressionDefaults(value, antiRecursion, raiseExceptions)
                          : ExpandExpression(value, antiRecursion, raiseExceptions);
  } catch (...) {
    // The outer level may be in the middle of a parse, so its parser has to be back before the
    // error travels on.
    PopState();
    throw;
  }
  PopState();
  return descriptor ? descriptor->ToString() : std::string();
}

TVariableExpanderFunc TExpressionEngine::ExpanderFunc() {
  return [this](bool defaults, const std::shared_ptr<IVariableNameSpace>& nameSpace,
                const TAntiRecursionPtr& antiRecursion, const std::string& value, bool raiseExceptions) {
    return Expand(defaults, nameSpace, antiRecursion, value, raiseExceptions);
  };
}

bool TExpressionEngine::ExpandPlainText(const TReferenceOutline& outline, const std::string& text,
                                        const TOrvenelEvaluator& evaluator, std::vector<IDescriptorPtr>& list) {
  if (!resolver_) return false;
  // The count on entry. If it was 100 and earlier references added 40 before a name fails, going
  // back to 100 keeps the parser's second reading from counting those 40 twice.
  const std::size_t spent = TExpansionBudget::Spent();
  PlainJoiner joiner;
  // The one-based position of the first character not yet taken. A piece with Start 3 and End 7
  // gives a literal of two characters from index 0, and the text after it begins at index 6.
  int placed = 1;
  for (const TReferenceOutline::TPiece& piece : outline.Pieces()) {
    joiner.Literal(std::string_view(text).substr(std::size_t(placed - 1), std::size_t(piece.Start - placed)));
    placed = piece.End;
    const std::string_view name = TReferenceOutline::NameIn(text, piece);
    if (piece.Kind == TReferenceOutline::TPieceKind::Escape) {
      joiner.Value(Text(std::string(name)));
      continue;
    }
    std::shared_ptr<IVariable> variable;
    if (resolver_->TryResolvePlainVariable(name, variable)) {
      std::string valueText;
      // A typed value comes back as a descriptor. Null means that the value is text and stands in
      // valueText, which saves wrapping it in a descriptor just to join it.
      if (IDescriptorPtr typed = evaluator.VariableValue(*variable, false, piece.Expand, valueText))
        joiner.Value(std::move(typed));
      else
        joiner.TextValue(std::move(valueText));
      continue;
    }
    IDescriptorPtr descriptor;
    if (!ResolvePlainName(name, descriptor)) {
      // The parser evaluates the references before this one again.
      TExpansionBudget::Rewind(spent);
      return false;
    }
    joiner.Value(evaluator.NamedVariableValue(descriptor, name, piece.Expand));
  }
  joiner.Literal(std::string_view(text).substr(std::size_t(placed - 1)));
  resolver_->Reset();
  // Assigned only on success, so after false the list is still as empty as GetDescriptorsIn left
  // it for the parser's result.
  list = joiner.Finish();
  return true;
}

bool TExpressionEngine::ResolvePlainName(std::string_view name, IDescriptorPtr& descriptor) {
  // As the parser asks about a reference's only name, from a fresh start. The parser keeps the
  // state between references aside too, but every reference and every nested text starts by
  // forgetting it, so nothing reads it.
  resolver_->Reset();
  // The resolver may change the hint. A name that turns out to be something other than a variable
  // is refused here, and the whole text goes to the parser.
  TOrvenelASTNodeType hint = TOrvenelASTNodeType::VariableName;
  return resolver_->Resolve(name, antiRecursion_, hint, descriptor) && hint == TOrvenelASTNodeType::VariableName &&
         descriptor != nullptr;
}

void TExpressionEngine::PushState() {
  // A null parser is pushed as well, because the depth of the stack is what tells Parser and
  // ReadsBothForms that a text is nested.
  parserStack_.push_back(std::move(parser_));
  parser_.reset();
}

void TExpressionEngine::PopState() {
  if (parserStack_.empty()) return;
  // The assignment destroys the nested level's parser, if it made one, and puts the outer one
  // back, which may be null.
  parser_ = std::move(parserStack_.back());
  parserStack_.pop_back();
}

}  // namespace quillon
