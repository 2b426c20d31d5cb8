// The nodes of an expression's syntax tree: a Source root holding one node per reference found
// in the text (variable, object or escape), with names, members, calls and their arguments
// below. Literal text between references is not in the tree; node ranges place it.
#pragma once

#include <memory>
#include <string>

#include "core/expr/descriptor.h"
#include "core/expr/orvenel_types.h"
#include "core/expr/ast_node.h"

namespace quillon {

class IVariable;

using TOrvenelNodePtr = ASTNodePtr<TOrvenelASTNodeType>;

class TOrvenelASTNodeBase : public TASTNodeBase<TOrvenelASTNodeType> {
 public:
  bool GetIsInvalid() const { return isInvalid_; }
  void SetIsInvalid(bool value) { isInvalid_ = value; }
  bool GetHasChildren() const { return GetChildNodeCount() > 0; }
  // The node type's name ("VariableExpression").
  virtual std::string ToString() const { return std::string(NodeTypeName(GetNodeType())); }

 private:
  bool isInvalid_ = false;
};

// Holds only variable, object and escape nodes; any other child raises EArgumentException
// (after it has been appended).
class TSourceASTNode : public TOrvenelASTNodeBase {
 public:
  TOrvenelASTNodeType GetNodeType() const override { return TOrvenelASTNodeType::Source; }

 protected:
  void ChildAdded(const TOrvenelNodePtr& node) override;
};

class TNameNode : public TOrvenelASTNodeBase {
 public:
  explicit TNameNode(std::string name = {}) : name_(std::move(name)) {}
  TOrvenelASTNodeType GetNodeType() const override { return TOrvenelASTNodeType::ObjectName; }
  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};

class TNamespaceNode : public TNameNode {
 public:
  using TNameNode::TNameNode;
  TOrvenelASTNodeType GetNodeType() const override { return TOrvenelASTNodeType::VariableNamespace; }
};

class TVariableNameNode : public TNameNode {
 public:
  using TNameNode::TNameNode;
  TOrvenelASTNodeType GetNodeType() const override { return TOrvenelASTNodeType::VariableName; }
};

class TObjectNameNode : public TNameNode {
 public:
  using TNameNode::TNameNode;
  TOrvenelASTNodeType GetNodeType() const override { return TOrvenelASTNodeType::ObjectName; }
  const IDescriptorPtr& GetDescriptor() const { return descriptor_; }
  void SetDescriptor(IDescriptorPtr descriptor) { descriptor_ = std::move(descriptor); }

 private:
  IDescriptorPtr descriptor_;
};

// A reference to a variable: its name node (remembered when added), the descriptor and the
// variable the resolver found, and whether the variable's text is expanded further (not with
// a leading "!").
class TVariableExpressionNode : public TOrvenelASTNodeBase {
 public:
  TOrvenelASTNodeType GetNodeType() const override { return TOrvenelASTNodeType::VariableExpression; }
  const IDescriptorPtr& GetDescriptor() const { return descriptor_; }
  void SetDescriptor(IDescriptorPtr descriptor) { descriptor_ = std::move(descriptor); }
  const std::shared_ptr<TVariableNameNode>& GetNameNode() const { return nameNode_; }
  const std::shared_ptr<IVariable>& GetVariable() const { return variable_; }
  // The variable's name; empty without a variable.
  std::string GetVariableName() const;
  // "Variable : NAME (scope)".
  std::string GetDisplayText() const override;
  // VariableExpression "NAME".
  std::string ToString() const override;
  void SetVariable(std::shared_ptr<IVariable> variable) { variable_ = std::move(variable); }
  bool GetExpandExpression() const { return expandExpression_; }
  void SetExpandExpression(bool value) { expandExpression_ = value; }

 protected:
  void ChildAdded(const TOrvenelNodePtr& node) override;

 private:
  IDescriptorPtr descriptor_;
  std::shared_ptr<TVariableNameNode> nameNode_;
  std::shared_ptr<IVariable> variable_;
  bool expandExpression_ = true;
};

// An object reference: its name node (remembered when added), then its members and calls.
class TObjectExpressionNode : public TOrvenelASTNodeBase {
 public:
  TOrvenelASTNodeType GetNodeType() const override { return TOrvenelASTNodeType::ObjectExpression; }
  const std::shared_ptr<TObjectNameNode>& GetNameNode() const { return nameNode_; }
  // The name node's name; empty without one.
  std::string GetName() const { return nameNode_ ? nameNode_->GetName() : std::string(); }

 protected:
  void ChildAdded(const TOrvenelNodePtr& node) override;

 private:
  std::shared_ptr<TObjectNameNode> nameNode_;
};

class TObjectPropertyNode : public TOrvenelASTNodeBase {
 public:
  TOrvenelASTNodeType GetNodeType() const override { return TOrvenelASTNodeType::ObjectProperty; }
  const IDescriptorPtr& GetDescriptor() const { return descriptor_; }
  void SetDescriptor(IDescriptorPtr descriptor) { descriptor_ = std::move(descriptor); }

 private:
  IDescriptorPtr descriptor_;
};

// A call of a member function; its children are the arguments.
class TFunctionExpressionNode : public TOrvenelASTNodeBase {
 public:
  explicit TFunctionExpressionNode(std::string name = {}) : name_(std::move(name)) {}
  TOrvenelASTNodeType GetNodeType() const override { return TOrvenelASTNodeType::FunctionExpression; }
  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const IDescriptorPtr& GetDescriptor() const { return descriptor_; }
  void SetDescriptor(IDescriptorPtr descriptor) { descriptor_ = std::move(descriptor); }

 private:
  std::string name_;
  IDescriptorPtr descriptor_;
};

// One argument; its children are its parts: literals and nested references.
class TParameterNode : public TOrvenelASTNodeBase {
 public:
  TOrvenelASTNodeType GetNodeType() const override { return TOrvenelASTNodeType::Parameter; }
};

class TLiteralNode : public TOrvenelASTNodeBase {
 public:
  explicit TLiteralNode(std::string literal) : literal_(std::move(literal)) {}
  TOrvenelASTNodeType GetNodeType() const override { return TOrvenelASTNodeType::Literal; }
  const std::string& GetStringLiteral() const { return literal_; }

 private:
  std::string literal_;
};

// Quoted text: the literal is the text without any of its quote characters; the text as
// written is kept too.
class TQuotedTextNode : public TLiteralNode {
 public:
  TQuotedTextNode(const std::string& text, char quoteChar);
  char GetQuoteChar() const { return quoteChar_; }
  const std::string& GetQuotedStringLiteral() const { return quoted_; }

 private:
  char quoteChar_;
  std::string quoted_;
};

// "%%" or "$$(": what it stands for, "%" or "$(".
class TEscapedNode : public TOrvenelASTNodeBase {
 public:
  explicit TEscapedNode(std::string unescapedValue) : value_(std::move(unescapedValue)) {}
  TOrvenelASTNodeType GetNodeType() const override { return TOrvenelASTNodeType::Escaped; }
  const std::string& GetUnEscapedValue() const { return value_; }
  void SetUnEscapedValue(std::string value) { value_ = std::move(value); }

 private:
  std::string value_;
};

}  // namespace quillon
