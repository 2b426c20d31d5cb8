// Variables and variable namespaces as the expression language sees them: a variable is read
// once into the value descriptor of its type; a namespace offers its own variables as members.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/expr/base_descriptor.h"

namespace quillon {

class IVariable;
class IVariableAntiRecursion;
class IVariableNameSpace;

class IVariableDescriptor : public virtual IDescriptor {
 public:
  static constexpr std::string_view IID = "{79B784E9-4278-4A47-8E2D-F1379ACA90F3}";
  virtual std::shared_ptr<IVariable> Variable() const = 0;
  // Whether the engine takes the variable by its default text; false at creation. The
  // descriptor itself does not use it.
  virtual bool GetUseDefault() const = 0;
  virtual void SetUseDefault(bool value) = 0;
  IVariableDescriptor* AsVariableDescriptor() override { return this; }
};

class IVariableNameSpaceDescriptor : public virtual IDescriptor {
 public:
  static constexpr std::string_view IID = "{B2297C94-D613-400B-AED5-78E6EAE0A77F}";
  virtual std::shared_ptr<IVariableNameSpace> VariableNamespace() const = 0;
};

// Type "variable". Reads the variable once, on creation (raising on), into the descriptor of
// its type: text for strings and variants, a float for integers and doubles, a date-time, a
// Boolean, or for a password "****" when masking, else its text. Value and members are those
// of that descriptor, so later changes of the variable are not seen through it.
class TVariableDescriptor : public TBaseDescriptor, public virtual IVariableDescriptor {
 public:
  TVariableDescriptor(std::shared_ptr<IVariable> variable,
                      const std::shared_ptr<IVariableAntiRecursion>& antiRecursion, bool maskPasswords);

  std::shared_ptr<IVariable> Variable() const override { return variable_; }
  bool GetUseDefault() const override { return useDefault_; }
  void SetUseDefault(bool value) override { useDefault_ = value; }

  // The variable's comment.
  std::string GetDescription() const override;
  std::string GetObjectTypeName() const override { return "variable"; }
  // "variant", "string", "integer", "float", "datetime", "boolean" or "password".
  std::string GetReturnTypeName() const override;
  std::vector<std::string> GetMemberNames() const override { return actual_->GetMemberNames(); }
  TValue GetValue() const override { return actual_->GetValue(); }
  bool TryGetMember(std::string_view name, IDescriptorPtr& descriptor) override {
    return actual_->TryGetMember(name, descriptor);
  }
  std::string_view ClassName() const override { return "TVariableDescriptor"; }

 private:
  std::shared_ptr<IVariable> variable_;
  IDescriptorPtr actual_;
  bool useDefault_ = false;
};

// Type "namespace". Its members are the variables the namespace itself holds, not those of its
// parents; it has no value, and asking for one raises.
class TVariableNamespaceDescriptor : public TBaseDescriptor, public virtual IVariableNameSpaceDescriptor {
 public:
  TVariableNamespaceDescriptor(std::shared_ptr<IVariableNameSpace> nameSpace,
                               std::shared_ptr<IVariableAntiRecursion> antiRecursion, bool maskPasswords);

  std::shared_ptr<IVariableNameSpace> VariableNamespace() const override { return nameSpace_; }
  std::string GetObjectTypeName() const override { return "namespace"; }
  std::vector<std::string> GetMemberNames() const override;
  // Raises Exception "Namespace does not have a value.".
  TValue GetValue() const override;
  bool TryGetMember(std::string_view name, IDescriptorPtr& descriptor) override;
  std::string_view ClassName() const override { return "TVariableNamespaceDescriptor"; }

  // The namespace of a namespace descriptor; false and none for any other descriptor.
  static bool TryGetValue(const IDescriptorPtr& descriptor, std::shared_ptr<IVariableNameSpace>& nameSpace);

 private:
  std::shared_ptr<IVariableNameSpace> nameSpace_;
  std::shared_ptr<IVariableAntiRecursion> antiRecursion_;
  bool maskPasswords_;
};

}  // namespace quillon
