/*
 * Turns parsed references and variables into descriptors and cuts the text around them into
 * pieces. TOrvenelTextBuilder takes nodes in text order, copies the stretches between them by
 * offset and asks the evaluator for the value of each valid node. The evaluator first hands
 * function calls their parameters, then takes the value of the node's last child, going down
 * through nested expressions where needed. Variables end in VariableValue, which gives either a
 * typed descriptor or text, and ExpandText sends such text through the expander callback under the
 * nesting limit, the recursion guard and the byte budget.
 */
#include "core/expr/expression_evaluator.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/expr/boolean_descriptor.h"
#include "core/expr/datetime_descriptor.h"
#include "core/expr/expansion_budget.h"
#include "core/expr/function_descriptor.h"
#include "core/expr/number_descriptors.h"
#include "core/expr/text_descriptor.h"
#include "core/expr/variable_descriptors.h"
#include "core/variables/anti_recursion.h"
#include "core/variables/remembered_lookup.h"
#include "core/variables/step_secret_scope.h"
#include "core/variables/variable_exceptions.h"

namespace quillon {

namespace {

using NodeType = TOrvenelASTNodeType;

IDescriptorPtr TextValue(std::string text) { return std::make_shared<TTextDescriptor>(std::move(text)); }

// A variant variable takes the kind of the value it holds.
TVariableType KindOfVariant(uint16_t varType) {
  switch (varType) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64: case varUInt64:
      return TVariableType::btInteger;
    case varSingle: case varDouble: case varCurrency:
      return TVariableType::btDouble;
    case varDate:
      return TVariableType::btDateTime;
    case varOleStr: case varString: case varUString:
      return TVariableType::btString;
    case varBoolean:
      return TVariableType::btBoolean;
    // Types not listed stay variants, for which VariableValue gives the empty text.
    default:
      return TVariableType::btVariant;
  }
}

// The node types whose value a reference or an argument can end with.
bool HasValueType(const TOrvenelASTNodeBase* node) {
  // A missing child counts as having no value, so an object expression without children raises
  // instead of giving nothing.
  if (node == nullptr) return false;
  switch (node->GetNodeType()) {
    case NodeType::VariableName: case NodeType::FunctionExpression: case NodeType::ObjectName:
    case NodeType::ObjectProperty: case NodeType::ObjectExpression: case NodeType::VariableExpression:
    case NodeType::Literal:
      return true;
    default:
      return false;
  }
}

// Counted per thread because the levels may pass through other engines (a macro resets
// through its namespace).
constexpr int kMaxNestedVariables = 256;
thread_local int nestedVariables = 0;

// Null stands both for a node without children and for a last child of some other class, so
// callers have one case to test.
const TOrvenelASTNodeBase* LastChild(const TOrvenelASTNodeBase& node) {
  const int count = node.GetChildNodeCount();
  if (count == 0) return nullptr;
  return dynamic_cast<const TOrvenelASTNodeBase*>(node.GetChildNodes().Item(count - 1).get());
}

}  // namespace

// A guard is made when none is given, because VariableValue and ExpandText use antiRecursion_
// without testing it.
TOrvenelEvaluator::TOrvenelEvaluator(TVariableExpanderFunc expander, std::shared_ptr<IVariableNameSpace> nameSpace,
                                     TAntiRecursionPtr antiRecursion, bool defaults, bool maskPasswords)
    : expander_(std::move(expander)),
      nameSpace_(std::move(nameSpace)),
      antiRecursion_(antiRecursion ? std::move(antiRecursion) : TVariableAntiRecursion::Create()),
      defaults_(defaults),
      maskPasswords_(maskPasswords) {}

std::vector<IDescriptorPtr> TOrvenelEvaluator::Evaluate(const TOrvenelNodePtr& source, std::string_view text) const {
  // A tree without nodes gives no pieces, not one literal piece, even when the text is not empty.
  if (!source || source->GetChildNodeCount() == 0) return {};
  TOrvenelTextBuilder builder(*this, text, false);
  for (const auto& child : source->GetChildNodes()) {
    if (const auto* node = dynamic_cast<const TOrvenelASTNodeBase*>(child.get())) builder.Add(*node);
  }
  return builder.Finish();
}

IDescriptorPtr TOrvenelEvaluator::ValueOfTopLevelNode(const TOrvenelASTNodeBase& node) const {
  switch (node.GetNodeType()) {
    case NodeType::VariableExpression:
      return ValueOfVariableExpression(static_cast<const TVariableExpressionNode&>(node));
    case NodeType::ObjectExpression:
      return ValueOfObjectExpression(static_cast<const TObjectExpressionNode&>(node));
    case NodeType::Escaped:
      return TextValue(static_cast<const TEscapedNode&>(node).GetUnEscapedValue());
    // Null adds nothing to the output, yet the builder still moves past the node, so the node's
    // source text is dropped.
    default:
      return nullptr;
  }
}

void TOrvenelEvaluator::ApplyParameters(const TOrvenelASTNodeBase& node) const {
  for (const auto& child : node.GetChildNodes()) {
    if (!child->IsType(NodeType::FunctionExpression)) continue;
    const auto* call = dynamic_cast<const TFunctionExpressionNode*>(child.get());
    IFunctionDescriptor* function = call ? AsFunctionDescriptor(call->GetDescriptor()) : nullptr;
    if (!function) continue;
    std::vector<std::string> params;
    for (const auto& argument : call->GetChildNodes()) {
      const auto* parameter = dynamic_cast<const TParameterNode*>(argument.get());
      if (parameter == nullptr) continue;
      IDescriptorPtr value = ValueOfParameter(*parameter);
      // The list ends at the first argument without a value: for the arguments 1, empty and 3 the
      // function receives just "1".
      if (!value) break;
      params.push_back(value->ToString());
    }
    // Called with an empty list too, so a call without arguments does not keep parameters set
    // earlier.
    function->SetParameters(std::move(params));
  }
}

IDescriptorPtr TOrvenelEvaluator::ValueOfVariableExpression(const TVariableExpressionNode& node) const {
  // The parameters have to be set first, because the value of a function call is its own
  // descriptor, returned as it stands.
  ApplyParameters(node);
  return ValueOfLastChild(node, &node);
}

IDescriptorPtr TOrvenelEvaluator::ValueOfObjectExpression(const TObjectExpressionNode& node) const {
  ApplyParameters(node);
  if (!HasValueType(LastChild(node)))
    throw Exception("Unknown node type passed to GetValueOf IASTObjectExpressionNode.");
  return ValueOfLastChild(node, nullptr);
}

IDescriptorPtr TOrvenelEvaluator::ValueOfParameter(const TParameterNode& node) const {
  // An empty argument has no value, which ends the argument list.
  if (node.GetChildNodeCount() == 0) return nullptr;
  if (!HasValueType(LastChild(node)))
    throw Exception("Unknown node type passed to GetValueOf IASTFunctionParameterNode.");
  return ValueOfLastChild(node, nullptr);
}

IDescriptorPtr TOrvenelEvaluator::ValueOfLastChild(const TOrvenelASTNodeBase& node,
                                                   const TVariableExpressionNode* owner) const {
  const TOrvenelASTNodeBase* last = LastChild(node);
  if (last == nullptr) return nullptr;
  switch (last->GetNodeType()) {
    case NodeType::VariableName: {
      // Only a variable expression passes itself as owner. In an object expression or an argument,
      // or when the owner holds no variable, the name itself becomes the text.
      if (owner != nullptr && owner->GetVariable()) {
        const IVariableDescriptor* descriptor = AsVariableDescriptor(owner->GetDescriptor());
        return VariableValue(*owner->GetVariable(), descriptor && descriptor->GetUseDefault(),
                             owner->GetExpandExpression());
      }
      const auto* name = dynamic_cast<const TNameNode*>(last);
      return TextValue(name ? name->GetName() : std::string());
    }
    case NodeType::FunctionExpression: {
      const auto* call = dynamic_cast<const TFunctionExpressionNode*>(last);
      return call ? call->GetDescriptor() : nullptr;
    }
    case NodeType::ObjectName: {
      const auto* name = dynamic_cast<const TObjectNameNode*>(last);
      return name ? name->GetDescriptor() : nullptr;
    }
    case NodeType::ObjectProperty: {
      const auto* property = dynamic_cast<const TObjectPropertyNode*>(last);
      return property ? property->GetDescriptor() : nullptr;
    }
    case NodeType::ObjectExpression: {
      const auto* object = dynamic_cast<const TObjectExpressionNode*>(last);
      // Nested expressions go back through their own method, so that function calls inside them
      // get their parameters as well.
      return object ? ValueOfObjectExpression(*object) : nullptr;
    }
    case NodeType::VariableExpression: {
      const auto* variable = dynamic_cast<const TVariableExpressionNode*>(last);
      return variable ? ValueOfVariableExpression(*variable) : nullptr;
    }
    case NodeType::Literal: {
      const auto* literal = dynamic_cast<const TLiteralNode*>(last);
      return literal ? TextValue(literal->GetStringLiteral()) : nullptr;
    }
    // Reached only from a variable expression, because the other two callers have already raised
    // for the types that HasValueType refuses.
    default:
      return nullptr;
  }
}

// The counterpart of the owner case in ValueOfLastChild for names resolved without a parse tree. A
// descriptor that holds no variable gives the name as text.
IDescriptorPtr TOrvenelEvaluator::NamedVariableValue(const IDescriptorPtr& descriptor, std::string_view name,
                                                     bool expand) const {
  if (const IVariableDescriptor* variableDescriptor = AsVariableDescriptor(descriptor)) {
    if (const std::shared_ptr<IVariable> variable = variableDescriptor->Variable())
      return VariableValue(*variable, variableDescriptor->GetUseDefault(), expand);
  }
  return TextValue(std::string(name));
}

IDescriptorPtr TOrvenelEvaluator::VariableValue(IVariable& variable, bool useDefault, bool expand) const {
  std::string text;
  if (IDescriptorPtr typed = VariableValue(variable, useDefault, expand, text)) return typed;
  return TextValue(std::move(text));
}

// The result has two forms: a descriptor for a typed value, or null with the value in text. The
// caller must test for null before using text, which is empty when a descriptor is returned.
IDescriptorPtr TOrvenelEvaluator::VariableValue(IVariable& variable, bool useDefault, bool expand,
                                                std::string& text) const {
  text.clear();
  const bool defaults = useDefault || defaults_;
  if (variable.GetHoldsSecret()) {
    // The guard is told of the secret even when the value is masked. The step scope is told only
    // when the real value is about to be read, and the masked return comes before any read of it.
    antiRecursion_->NoteSecretRead(variable.GetName());
    if (maskPasswords_) {
      text = "*****";
      return nullptr;
    }
    TStepSecretScope::NoteSecretRead();
  }
  TVariableType kind = variable.GetVariableType();
  // The type is asked for only when the variant can be converted. Otherwise the kind stays
  // btVariant and the result is the empty text.
  if (kind == TVariableType::btVariant && variable.CanConvertToString()) kind = KindOfVariant(variable.GetVariantType());
  switch (kind) {
    case TVariableType::btVariant:
      return nullptr;
    case TVariableType::btInteger:
    case TVariableType::btDouble:
    case TVariableType::btDateTime: {
      // A format string turns the number or date into text, so the result loses its type even when
      // it is the only piece.
      if (!variable.GetFormatString().empty()) {
        text = variable.GetAsString(expander_, antiRecursion_, true);
        return nullptr;
      }
      const TVariant value = variable.GetAsVariant(expander_, antiRecursion_, true);
      if (kind == TVariableType::btInteger) return std::make_shared<TIntegerDescriptor>(value.ToInt64());
      if (kind == TVariableType::btDouble) return std::make_shared<TNumericDescriptor>(value.ToDouble());
      return std::make_shared<TDateTimeDescriptor>(value.ToDouble());
    }
    case TVariableType::btBoolean:
      return std::make_shared<TBooleanDescriptor>(variable.GetAsVariant(expander_, antiRecursion_, true).ToBoolean());
    case TVariableType::btPassword:
    case TVariableType::btString:
      break;
  }
  // Unexpanded text bypasses ExpandText: it takes no nesting level or guard entry, and its size is
  // not counted here.
  if (!expand) {
    text = defaults ? variable.GetDefaultValue() : variable.GetAsString(expander_, antiRecursion_, true);
    return nullptr;
  }
  text = ExpandText(variable, defaults);
  return nullptr;
}

// Tested before counting, because a constructor that raises never runs its destructor. With 256
// levels open the next one is refused, and the count stays at 256.
TVariableNestingLevel::TVariableNestingLevel(const IVariable& variable) {
  if (!Allowed())
    throw Exception("Variable values nested more than " + std::to_string(kMaxNestedVariables) + " levels deep at " +
                    variable.GetName());
  ++nestedVariables;
}

TVariableNestingLevel::~TVariableNestingLevel() { --nestedVariables; }

bool TVariableNestingLevel::Allowed() noexcept { return nestedVariables < kMaxNestedVariables; }

namespace {

// The shared part of both TryReadPlainText overloads, which differ only in how they read the
// value. False means that text holds no usable value, either because the kind is not textual or
// because the read failed. Secrets are noted before that is known, so a false answer may still
// have left a note. Unlike in the evaluator, the guard may be null here.
template <class ReadText>
bool ReadPlainText(IVariable& variable, bool maskPasswords, const TAntiRecursionPtr& antiRecursion, std::string& text,
                   bool& masked, ReadText readText) {
  masked = false;
  if (variable.GetHoldsSecret()) {
    if (antiRecursion) antiRecursion->NoteSecretRead(variable.GetName());
    if (maskPasswords) {
      text = "*****";
      masked = true;
      return true;
    }
    TStepSecretScope::NoteSecretRead();
  }
  TVariableType kind = variable.GetVariableType();
  if (kind == TVariableType::btVariant && variable.CanConvertToString()) kind = KindOfVariant(variable.GetVariantType());
  if (kind != TVariableType::btString && kind != TVariableType::btPassword) return false;
  try {
    // An ordinary variable reads its value without the expander or the guard.
    text = readText();
  } catch (const std::exception&) {
    // A failed read is answered with false, and the error itself is dropped.
    return false;
  }
  return true;
}

}  // namespace

bool TOrvenelEvaluator::TryReadPlainText(IVariable& variable, bool maskPasswords,
                                         const TAntiRecursionPtr& antiRecursion, std::string& text, bool& masked) {
  return ReadPlainText(variable, maskPasswords, antiRecursion, text, masked,
                       [&] { return variable.GetAsString(nullptr, antiRecursion, true); });
}

// The variable must not be null, as it is dereferenced before anything is checked.
bool TOrvenelEvaluator::TryReadPlainText(const std::shared_ptr<IVariable>& variable, bool maskPasswords,
                                         const TAntiRecursionPtr& antiRecursion, std::string& text, bool& masked) {
  return ReadPlainText(*variable, maskPasswords, antiRecursion, text, masked,
                       [&] { return ReadTextRemembered(variable, antiRecursion); });
}

std::string TOrvenelEvaluator::ExpandText(IVariable& variable, bool defaults) const {
  // Taken before the guard, so that a refusal for depth leaves no key to pop.
  const TVariableNestingLevel level(variable);
  // A macro guards itself when it resets; pushing it here too would refuse its own reset.
  const bool guarded = !variable.GetIsMacro();
  std::string key;
  if (guarded) {
    // Read once and kept, so that the pop names exactly the key that was pushed.
    key = variable.GetRecursionKey();
    // If a names b and b names a, the key of a is still pushed when a is reached again; the push
    // is refused, and the error names a.
    if (!antiRecursion_->TryPushVariable(key))
      throw EVariableRecursionException("Recursive Variable reference found : " + variable.GetName());
  }
  std::string expanded;
  try {
    const std::string text =
        defaults ? variable.GetDefaultValue() : variable.GetAsString(expander_, antiRecursion_, true);
    // The callback gets the evaluator's own defaults_, not the local flag: a reference that asks
    // for a default reads this variable's default text, while the references inside that text
    // follow the evaluator. Each level counts its own result: a text of 10 bytes named twice by
    // another variable adds 10, 10 and then 20, so 40 in all.
    expanded = expander_ ? expander_(defaults_, nameSpace_, antiRecursion_, text, true) : text;
    // The name only for the message of an overrun: reading it costs a copy.
    if (!TExpansionBudget::TrySpend(expanded.size())) TExpansionBudget::Overrun(variable.GetName());
  } catch (...) {
    // The result of this pop is ignored, so that the original error is the one that goes on.
    if (guarded) antiRecursion_->TryPopVariable(key);
    throw;
  }
  // After a successful expansion a key that cannot be popped means pushes and pops no longer
  // match, which is raised instead of ignored.
  if (guarded && !antiRecursion_->TryPopVariable(key))
    throw EVariableRecursionException("Recursion protection failed : " + variable.GetName());
  return expanded;
}

// Positions are one-based and after_ is one past the last character, so for "abc" it is 4.
TOrvenelTextBuilder::TOrvenelTextBuilder(const TOrvenelEvaluator& evaluator, std::string_view text, bool joinAtOnce)
    : evaluator_(evaluator), text_(text), joinAtOnce_(joinAtOnce), after_(int(text.size()) + 1) {}

void TOrvenelTextBuilder::Add(const TOrvenelASTNodeBase& node) {
  // Whatever a tree claims, pieces are cut only inside the text and never overlap.
  const int start = std::max(node.GetStartOffset(), placed_);
  const int endOffset = node.GetEndTextPosition().Offset();
  // A reference whose matching failed midway has no end: the recovery consumed the rest.
  const int end = endOffset < start ? after_ : endOffset;
  // In a text of 10 characters with a node from 4 to 8, this adds characters 1 to 3. The node's
  // value follows, placed_ becomes 8, and Finish adds characters 8 to 10.
  Literal(placed_, start);
  // An invalid reference stays in the output as it was written, without being evaluated.
  if (node.GetIsInvalid()) {
    Literal(start, end);
  } else if (IDescriptorPtr value = evaluator_.ValueOfTopLevelNode(node)) {
    Put(std::move(value));
  }
  placed_ = std::max(placed_, end);
}

std::vector<IDescriptorPtr> TOrvenelTextBuilder::Finish() {
  Literal(placed_, after_);
  placed_ = after_;
  // Once joining has begun pieces_ is empty, and the text gathered so far becomes the single
  // result.
  if (joining_) {
    pieces_.clear();
    pieces_.push_back(TextValue(std::move(joined_)));
    joining_ = false;
  }
  return std::move(pieces_);
}

void TOrvenelTextBuilder::Literal(int from, int to) {
  from = std::clamp(from, 1, after_);
  // The order of the two clamps matters: std::clamp needs its lower bound not to exceed the upper,
  // and the line above has just brought from within after_.
  to = std::clamp(to, from, after_);
  // An empty stretch makes no piece, so that a typed value standing alone remains the only one.
  if (to <= from) return;
  const std::string_view piece = text_.substr(std::size_t(from - 1), std::size_t(to - from));
  if (joining_) {
    joined_ += piece;
    return;
  }
  Put(TextValue(std::string(piece)));
}

void TOrvenelTextBuilder::Put(IDescriptorPtr piece) {
  // When joining, the first piece is still kept as a descriptor. It is read as text only when a
  // second one comes: the integer 12 alone stays an integer, while 12 followed by 34 gives the
  // text "1234".
  if (!joinAtOnce_ || (!joining_ && pieces_.empty())) {
    pieces_.push_back(std::move(piece));
    return;
  }
  if (!joining_) {
    joined_ = pieces_.front()->ToString();
    pieces_.clear();
    joining_ = true;
  }
  joined_ += piece->ToString();
}

}  // namespace quillon
