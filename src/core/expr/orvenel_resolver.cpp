/*
 * Looks a name up among the members of the last object or variable reached, the top-level objects,
 * the namespaces and the variables, and reports the kind of the hit through the hint. Each hit
 * shapes the next look-up: an object, member or variable becomes the place where members are
 * sought, while a namespace narrows the search for variables. One expression's names must
 * therefore come in order, with Reset between unrelated expressions and PushState and PopState
 * around a nested one.
 */
#include "core/expr/orvenel_resolver.h"

#include <utility>

#include "core/expr/function_descriptor.h"
#include "core/expr/variable_descriptors.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

using Hint = TOrvenelASTNodeType;

TOrvenelResolver::TOrvenelResolver(std::shared_ptr<IVariableNameSpace> nameSpace,
                                   std::shared_ptr<IRootDescriptor> rootDescriptor, bool maskPasswords)
    : nameSpace_(std::move(nameSpace)), rootDescriptor_(std::move(rootDescriptor)), maskPasswords_(maskPasswords) {}

TOrvenelResolver::TOrvenelResolver(std::shared_ptr<IVariableNameSpace> nameSpace, TLazyRoot root, bool maskPasswords)
    : nameSpace_(std::move(nameSpace)), rootSource_(std::move(root.Source)), maskPasswords_(maskPasswords) {}

// The source is dropped only after it returns, so it runs once even if it gives an empty root,
// whereas one that throws is tried again at the next object look-up.
const std::shared_ptr<IRootDescriptor>& TOrvenelResolver::Root() {
  if (rootSource_) {
    rootDescriptor_ = rootSource_();
    rootSource_ = nullptr;
  }
  return rootDescriptor_;
}

bool TOrvenelResolver::Resolve(std::string_view name, const TAntiRecursionPtr& antiRecursion, Hint& nodeTypeHint,
                               IDescriptorPtr& descriptor) {
  descriptor.reset();
  const Hint asked = nodeTypeHint;
  switch (asked) {
    case Hint::ObjectName:
      if (ResolveObjectName(name, nodeTypeHint, descriptor)) return true;
      break;
    case Hint::ObjectProperty:
      if (ResolveObjectPropertyOrMethod(name, nodeTypeHint, descriptor)) return true;
      break;
    case Hint::VariableNamespace:
      if (ResolveVariableNamespace(name, antiRecursion, nodeTypeHint, descriptor)) return true;
      break;
    // A variable found here returns before any object look-up, so a lazy root stays unmade.
    case Hint::VariableName:
      if (ResolveVariable(name, antiRecursion, nodeTypeHint, descriptor)) return true;
      break;
    default:
      break;
  }
  // Whatever was asked first, the remaining places in their fixed order, up to the first hit.
  if (state_.prevDescriptor && ResolveObjectPropertyOrMethod(name, nodeTypeHint, descriptor)) return true;
  if (asked != Hint::ObjectName && ResolveObjectName(name, nodeTypeHint, descriptor)) return true;
  if (asked != Hint::VariableNamespace && ResolveVariableNamespace(name, antiRecursion, nodeTypeHint, descriptor))
    return true;
  // A variable asked for and missed is not retried here, though the failed namespace look-up above
  // has just cleared the namespace. After namespace N, an unknown X fails even if the whole chain
  // has an X; only the next look-up searches there.
  if (asked != Hint::VariableName && ResolveVariable(name, antiRecursion, nodeTypeHint, descriptor)) return true;
  return false;
}

bool TOrvenelResolver::ResolveObjectName(std::string_view name, Hint& hint, IDescriptorPtr& descriptor) {
  const auto& root = Root();
  if (!root || !root->TryGetMember(name, descriptor)) return false;
  state_.prevDescriptor = descriptor;
  hint = Hint::ObjectName;
  return true;
}

bool TOrvenelResolver::ResolveObjectPropertyOrMethod(std::string_view name, Hint& hint, IDescriptorPtr& descriptor) {
  if (!state_.prevDescriptor || !state_.prevDescriptor->TryGetMember(name, descriptor)) return false;
  state_.prevDescriptor = descriptor;
  // The hint tells the caller whether a call or a plain member follows.
  hint = AsFunctionDescriptor(descriptor) != nullptr ? Hint::FunctionExpression : Hint::ObjectProperty;
  return true;
}

bool TOrvenelResolver::ResolveVariableNamespace(std::string_view name, const TAntiRecursionPtr& antiRecursion,
                                                Hint& hint, IDescriptorPtr& descriptor) {
  if (!nameSpace_) return false;
  // Kept also when empty: a failed namespace look-up sends the next variable look-up back to
  // the whole chain.
  state_.resolvedNamespace = nameSpace_->ResolveNamespace(name);
  if (!state_.resolvedNamespace) return false;
  // The previous descriptor stays as it was, since a namespace only affects where variables are
  // sought.
  descriptor = std::make_shared<TVariableNamespaceDescriptor>(state_.resolvedNamespace, antiRecursion, maskPasswords_);
  hint = Hint::VariableNamespace;
  return true;
}

bool TOrvenelResolver::ResolveVariable(std::string_view name, const TAntiRecursionPtr& antiRecursion, Hint& hint,
                                       IDescriptorPtr& descriptor) {
  const auto& where = state_.resolvedNamespace ? state_.resolvedNamespace : nameSpace_;
  std::shared_ptr<IVariable> variable;
  if (!where || !where->TryResolveVariable(name, variable) || !variable) return false;
  descriptor = std::make_shared<TVariableDescriptor>(std::move(variable), antiRecursion, maskPasswords_);
  state_.prevDescriptor = descriptor;
  hint = Hint::VariableName;
  return true;
}

// False does not mean the name is unknown: a macro also gives false and an empty variable, and has
// to go through Resolve.
bool TOrvenelResolver::TryResolvePlainVariable(std::string_view name, std::shared_ptr<IVariable>& variable) {
  Reset();
  variable.reset();
  // The descriptor that Resolve makes reads the variable; for anything but a macro that read
  // is the one the evaluation makes again at once.
  if (!nameSpace_ || !nameSpace_->TryResolveVariable(name, variable) || !variable || variable->GetIsMacro()) {
    variable.reset();
    return false;
  }
  return true;
}

// Clears only the current state; states set aside by PushState remain.
void TOrvenelResolver::Reset() { state_ = State(); }

void TOrvenelResolver::PushState() {
  stack_.push_back(std::move(state_));
  state_ = State();
}

// Without a matching PushState the current state is kept.
void TOrvenelResolver::PopState() {
  if (stack_.empty()) return;
  state_ = std::move(stack_.back());
  stack_.pop_back();
}

}  // namespace quillon
