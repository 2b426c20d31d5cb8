// The name resolver of one expansion: walks the names of an expression from the namespace chain
// and the project's top-level objects, remembering the namespace and the object reached so far.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "core/expr/object_type_resolver.h"

namespace quillon {

class IVariableNameSpace;

// One thread, one expansion; takes no locks of its own (the namespaces lock themselves).
class TOrvenelResolver : public IObjectTypeResolver {
 public:
  // maskPasswords passes on to the variable and namespace descriptors it creates. Either of
  // nameSpace and rootDescriptor may be empty: names are then not found there.
  TOrvenelResolver(std::shared_ptr<IVariableNameSpace> nameSpace, std::shared_ptr<IRootDescriptor> rootDescriptor,
                   bool maskPasswords);
  // The root is made by rootSource when a name is first looked up among the objects: most
  // expansions name variables only, and making the root costs more than expanding them.
  struct TLazyRoot {
    std::function<std::shared_ptr<IRootDescriptor>()> Source;
  };
  TOrvenelResolver(std::shared_ptr<IVariableNameSpace> nameSpace, TLazyRoot root, bool maskPasswords);

  bool Resolve(std::string_view name, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
               TOrvenelASTNodeType& nodeTypeHint, IDescriptorPtr& descriptor) override;
  void Reset() override;
  void SetVariableNameSpace(const std::shared_ptr<IVariableNameSpace>& nameSpace) override { nameSpace_ = nameSpace; }
  void PushState() override;
  void PopState() override;
  bool TryResolvePlainVariable(std::string_view name, std::shared_ptr<IVariable>& variable) override;

 private:
  struct State {
    std::shared_ptr<IVariableNameSpace> resolvedNamespace;
    IDescriptorPtr prevDescriptor;
  };

  bool ResolveObjectName(std::string_view name, TOrvenelASTNodeType& hint, IDescriptorPtr& descriptor);
  bool ResolveObjectPropertyOrMethod(std::string_view name, TOrvenelASTNodeType& hint, IDescriptorPtr& descriptor);
  bool ResolveVariableNamespace(std::string_view name, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                                TOrvenelASTNodeType& hint, IDescriptorPtr& descriptor);
  bool ResolveVariable(std::string_view name, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                       TOrvenelASTNodeType& hint, IDescriptorPtr& descriptor);

  std::shared_ptr<IVariableNameSpace> nameSpace_;
  const std::shared_ptr<IRootDescriptor>& Root();

  std::shared_ptr<IRootDescriptor> rootDescriptor_;
  std::function<std::shared_ptr<IRootDescriptor>()> rootSource_;  // emptied once it made the root
  State state_;
  std::vector<State> stack_;
  bool maskPasswords_;
};

}  // namespace quillon
