// What the parser asks about every name it meets in an expression: is it a member of the object
// reached so far, a top-level object, a variable namespace or a variable, and which descriptor
// stands for it.
#pragma once

#include <memory>
#include <string_view>

#include "core/expr/descriptor.h"
#include "core/expr/orvenel_types.h"

namespace quillon {

class IVariable;
class IVariableAntiRecursion;
class IVariableNameSpace;

class IObjectTypeResolver : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{62E25C3C-FDE3-40B1-915E-77D6E8C9BA86}";

  // Looks name up, first as nodeTypeHint says (ObjectName, ObjectProperty, VariableNamespace,
  // VariableName; any other hint has no first attempt), then as a member of the object reached
  // last, a top-level object, a namespace and a variable, stopping at the first success.
  // nodeTypeHint becomes what the name turned out to be: ObjectName, ObjectProperty,
  // FunctionExpression, VariableNamespace or VariableName. False, with descriptor empty, when
  // nothing has that name.
  virtual bool Resolve(std::string_view name, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                       TOrvenelASTNodeType& nodeTypeHint, IDescriptorPtr& descriptor) = 0;
  // Forgets the namespace and the object reached so far; each expression starts here.
  virtual void Reset() = 0;
  virtual void SetVariableNameSpace(const std::shared_ptr<IVariableNameSpace>& nameSpace) = 0;
  // Saves the state of the expression in progress and starts clean, for a nested reference;
  // PopState returns to the saved state (nothing when none is saved).
  virtual void PushState() = 0;
  virtual void PopState() = 0;
  // From a fresh start, the variable that Resolve asked for a VariableName would answer with,
  // when reading it has no effect of its own (it is no macro), without making its descriptor.
  // False otherwise, and Resolve is to be asked.
  virtual bool TryResolvePlainVariable(std::string_view /*name*/, std::shared_ptr<IVariable>& variable) {
    variable.reset();
    return false;
  }
};

using IObjectTypeResolverPtr = std::shared_ptr<IObjectTypeResolver>;

}  // namespace quillon
