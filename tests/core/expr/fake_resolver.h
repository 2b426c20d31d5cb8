// A name resolver for parser tests: top-level objects, namespaces and variables from tables,
// tried in the order the engine's resolver tries them, stopping at the first success; every
// lookup is logged.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/names.h"
#include "core/expr/function_descriptor.h"
#include "core/expr/object_type_resolver.h"
#include "core/expr/variable_descriptors.h"
#include "core/variables/variable.h"

namespace quillon::testing_support {

// A variable's value descriptor D that also answers as the variable.
template <class D>
class FakeVariableDescriptor : public D, public virtual IVariableDescriptor {
 public:
  // The arguments after the scope go to D's constructor. The variable made here gets just the name
  // and scope; the value is the one that D holds.
  template <class... Args>
  FakeVariableDescriptor(const std::string& name, TVariableScope scope, Args&&... args)
      : D(std::forward<Args>(args)...), variable_(std::make_shared<TVariable>()) {
    variable_->SetName(name);
    variable_->SetVariableScope(scope);
  }
  std::shared_ptr<IVariable> Variable() const override { return variable_; }
  bool GetUseDefault() const override { return useDefault_; }
  void SetUseDefault(bool value) override { useDefault_ = value; }

 private:
  std::shared_ptr<TVariable> variable_;
  bool useDefault_ = false;
};

// Keeps the state of one reference between lookups: the namespace named last and the descriptor
// found last, on which the next member is looked up. Reset has to run between separate references,
// or the second would continue the first.
class FakeResolver : public IObjectTypeResolver {
 public:
  using N = TOrvenelASTNodeType;

  NameMap<IDescriptorPtr> objects;
  NameMap<IDescriptorPtr> namespaces;
  // Keyed by name, or by namespace + "." + name for a variable of a namespace.
  NameMap<IDescriptorPtr> variables;
  // Entries read "kind:name", where the kind is the one the caller asked for, not the one that was
  // found.
  std::vector<std::string> log;
  int pushes = 0;
  int pops = 0;

  // Tries the hinted kind first, then a member of the previous descriptor, an object, a namespace
  // and a variable. For VAR hinted as a namespace, the namespace and object lookups fail, the
  // variable lookup succeeds, and the hint comes back as VariableName.
  bool Resolve(std::string_view name, const std::shared_ptr<IVariableAntiRecursion>&, N& hint,
               IDescriptorPtr& descriptor) override {
    log.push_back(std::string(NodeTypeName(hint)) + ":" + std::string(name));
    descriptor.reset();
    const N given = hint;
    if ((given == N::ObjectName && TryObject(name, hint, descriptor)) ||
        (given == N::ObjectProperty && TryMember(name, hint, descriptor)) ||
        (given == N::VariableNamespace && TryNamespace(name, hint, descriptor)) ||
        (given == N::VariableName && TryVariable(name, hint, descriptor)))
      return true;
    if (previous_ && TryMember(name, hint, descriptor)) return true;
    if (given != N::ObjectName && TryObject(name, hint, descriptor)) return true;
    if (given != N::VariableNamespace && TryNamespace(name, hint, descriptor)) return true;
    return given != N::VariableName && TryVariable(name, hint, descriptor);
  }
  void Reset() override {
    namespace_.clear();
    previous_.reset();
  }
  void SetVariableNameSpace(const std::shared_ptr<IVariableNameSpace>&) override {}
  // Saves the outer reference's state and clears it, so that a reference nested in an argument
  // starts fresh and cannot match members of the outer object.
  void PushState() override {
    ++pushes;
    stack_.emplace_back(namespace_, previous_);
    Reset();
  }
  void PopState() override {
    // Counted before the check for an empty stack, so a pop without a push still shows as a
    // difference between the two counters.
    ++pops;
    if (stack_.empty()) return;
    std::tie(namespace_, previous_) = stack_.back();
    stack_.pop_back();
  }

 private:
  template <class Map>
  static IDescriptorPtr Find(const Map& map, std::string_view key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
  }
  bool TryObject(std::string_view name, N& hint, IDescriptorPtr& descriptor) {
    descriptor = Find(objects, name);
    if (!descriptor) return false;
    previous_ = descriptor;
    hint = N::ObjectName;
    return true;
  }
  bool TryMember(std::string_view name, N& hint, IDescriptorPtr& descriptor) {
    if (!previous_ || !previous_->TryGetMember(name, descriptor)) return false;
    // The member becomes the base of the next lookup, which is what lets a chain such as
    // VAR.ToUpper.Length advance.
    previous_ = descriptor;
    hint = Supports<IFunctionDescriptor>(descriptor) ? N::FunctionExpression : N::ObjectProperty;
    return true;
  }
  bool TryNamespace(std::string_view name, N& hint, IDescriptorPtr& descriptor) {
    descriptor = Find(namespaces, name);
    // A failed lookup clears the namespace. A variable inside a namespace therefore has to be
    // asked for with the VariableName hint, which tries the variable before this line can run.
    namespace_ = descriptor ? std::string(name) : std::string();
    if (!descriptor) return false;
    hint = N::VariableNamespace;
    return true;
  }
  bool TryVariable(std::string_view name, N& hint, IDescriptorPtr& descriptor) {
    // After the namespace Project, the name VAR2 is looked up as "Project.VAR2".
    const std::string key = namespace_.empty() ? std::string(name) : namespace_ + "." + std::string(name);
    descriptor = Find(variables, key);
    if (!descriptor) return false;
    previous_ = descriptor;
    hint = N::VariableName;
    return true;
  }

  std::string namespace_;
  IDescriptorPtr previous_;
  std::vector<std::pair<std::string, IDescriptorPtr>> stack_;
};

}  // namespace quillon::testing_support
