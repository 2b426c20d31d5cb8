/*
 * Holds the node behaviour that goes beyond storing a field. Adding a child runs the parent's
 * ChildAdded, which may refuse it or pick out the name node, so later readers need not search the
 * children. Display texts come from the variable that was set on the node, not from the name as
 * written.
 */
#include "core/expr/orvenel_ast.h"

#include <algorithm>

#include "core/base/exception.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

// The table is indexed by the enum's numeric value, so its order must follow TOrvenelASTNodeType;
// a value past its end gives "Unknown".
std::string_view NodeTypeName(TOrvenelASTNodeType type) {
  static constexpr std::string_view kNames[] = {
      "Source",        "ObjectExpression", "ObjectName",         "ObjectProperty",
      "CollectionExpression", "CollectionIndex", "VariableNamespace", "VariableExpression",
      "VariableName",  "FunctionExpression", "Parameter",        "Literal",
      "SingleQuotedText", "DoubleQuotedText", "Escaped",         "Unknown",
  };
  const auto index = static_cast<std::size_t>(type);
  return index < std::size(kNames) ? kNames[index] : std::string_view("Unknown");
}

void TSourceASTNode::ChildAdded(const TOrvenelNodePtr& node) {
  if (node->IsType(TOrvenelASTNodeType::VariableExpression) || node->IsType(TOrvenelASTNodeType::ObjectExpression) ||
      node->IsType(TOrvenelASTNodeType::Escaped))
    return;
  throw EArgumentException("Only variable, object, or escapes can be added to the source node.");
}

void TVariableExpressionNode::ChildAdded(const TOrvenelNodePtr& node) {
  // A namespace node derives from TNameNode, not TVariableNameNode, so the cast passes over it.
  if (auto name = std::dynamic_pointer_cast<TVariableNameNode>(node)) nameNode_ = std::move(name);
}

std::string TVariableExpressionNode::GetVariableName() const {
  // Empty until a variable is set, even when the name node already holds the name as written.
  return variable_ ? variable_->GetName() : std::string();
}

std::string TVariableExpressionNode::GetDisplayText() const {
  std::string text = "Variable : " + GetVariableName();
  if (!variable_) return text;
  switch (variable_->GetVariableScope()) {
    case TVariableScope::vtLocal: return text + " (local)";
    case TVariableScope::vtParameters: return text + " (action-list parameter)";
    case TVariableScope::vtProject: return text + " (project)";
    case TVariableScope::vtSystem: return text + " (application)";
    case TVariableScope::vtEnvironment: return text + " (environment)";
    default: return text;
  }
}

std::string TVariableExpressionNode::ToString() const {
  return std::string(NodeTypeName(GetNodeType())) + " \"" + GetVariableName() + "\"";
}

void TObjectExpressionNode::ChildAdded(const TOrvenelNodePtr& node) {
  if (!node->IsType(TOrvenelASTNodeType::ObjectName)) return;
  if (auto name = std::dynamic_pointer_cast<TObjectNameNode>(node)) nameNode_ = std::move(name);
}

// The base is built first, so the literal is worked out here: 'a''b' with a single quote as
// quoteChar gives ab, while quoted_ keeps the text unchanged.
TQuotedTextNode::TQuotedTextNode(const std::string& text, char quoteChar)
    : TLiteralNode([&] {
        std::string literal = text;
        literal.erase(std::remove(literal.begin(), literal.end(), quoteChar), literal.end());
        return literal;
      }()),
      quoteChar_(quoteChar),
      quoted_(text) {}

}  // namespace quillon
