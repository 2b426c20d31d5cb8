// A second face of a variable held by another namespace: everything goes to the variable,
// except the scope and the expansion callback, so a macro read through the proxy is evaluated
// in the proxy's namespace.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "core/serialization/serializable_object.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

// Values, flags and texts live in the variable, so a write through one proxy shows in the variable
// and in its other proxies. GetChangeStamp keeps the interface's answer of 0: a text read through
// a proxy has to be read again each time, even while the variable's own count stands still.
class TVariableProxy : public TSerializableObject, public IVariable, public IVariableInternals {
  QUILLON_CLASS(TVariableProxy, TSerializableObject)

 public:
  // A proxy with the variable's current scope and no callback.
  static std::shared_ptr<TVariableProxy> Create(std::shared_ptr<IVariable> variable);
  // Public because make_shared in Create needs it. Used directly, it leaves FVariable null, which
  // the forwarding methods must not meet.
  TVariableProxy() = default;

  const std::shared_ptr<IVariable>& Variable() const noexcept { return FVariable; }

  std::string GetName() const override { return FVariable->GetName(); }
  void SetName(const std::string& newValue) override { FVariable->SetName(newValue); }
  std::string GetGroupName() const override { return FVariable->GetGroupName(); }
  void SetGroupName(const std::string& newValue) override { FVariable->SetGroupName(newValue); }
  std::string GetDefaultValue() const override { return FVariable->GetDefaultValue(); }
  void SetDefaultValue(const std::string& newValue) override { FVariable->SetDefaultValue(newValue); }
  TVariableScope GetVariableScope() const override { return FVariableScope; }
  // Touches just the proxy. Created from a variable at vtProject, a proxy starts at vtProject;
  // given another scope here, it reports that one while the variable still reports vtProject. A
  // later scope change on the variable does not reach the proxy either.
  void SetVariableScope(TVariableScope value) override { FVariableScope = value; }
  TVariant GetAsVariant() override;
  void SetAsVariant(const TVariant& newValue) override { FVariable->SetAsVariant(newValue); }
  bool GetMakeEnv() const override { return FVariable->GetMakeEnv(); }
  void SetMakeEnv(bool value) override { FVariable->SetMakeEnv(value); }
  bool GetIsMacro() const override { return FVariable->GetIsMacro(); }
  void SetIsMacro(bool value) override { FVariable->SetIsMacro(value); }
  bool GetIsPersistent() const override { return FVariable->GetIsPersistent(); }
  void SetIsPersistent(bool value) override { FVariable->SetIsPersistent(value); }
  bool GetIsPassword() const override { return FVariable->GetIsPassword(); }
  bool GetHoldsSecret() const override { return FVariable->GetHoldsSecret(); }
  // The mark sits on the variable, so a value marked through one face is reported as secret
  // through the other.
  void SetSecretMark(bool value) override { FVariable->SetSecretMark(value); }
  bool GetCanonicalizePath() const override { return FVariable->GetCanonicalizePath(); }
  void SetCanonicalizePath(bool value) override { FVariable->SetCanonicalizePath(value); }
  // The caller's callback is used as given, even an empty one; the overload without arguments is
  // the one that supplies the proxy's own.
  void Reset(const TVariableExpanderFunc& expandExpressionFunc, const TAntiRecursionPtr& antiRecursion,
             bool raiseExceptions) override {
    FVariable->Reset(expandExpressionFunc, antiRecursion, raiseExceptions);
  }
  void Reset() override;
  uint16_t GetVariantType() const override { return FVariable->GetVariantType(); }
  std::shared_ptr<IVariable> Clone() const override;
  bool CanConvertToString() const override { return FVariable->CanConvertToString(); }
  std::string GetComment() const override { return FVariable->GetComment(); }
  void SetComment(const std::string& value) override { FVariable->SetComment(value); }
  TVariableType GetVariableType() const override { return FVariable->GetVariableType(); }
  void SetVariableType(TVariableType value) override { FVariable->SetVariableType(value); }
  std::string GetFormatString() const override { return FVariable->GetFormatString(); }
  void SetFormatString(const std::string& value) override { FVariable->SetFormatString(value); }
  // Changes the name kept by the variable itself, not one of the proxy's. The proxy's link to its
  // namespace is separate and set by SetVariableNamespace.
  void SetNamespace(const std::string& value) override { FVariable->SetNamespace(value); }
  std::string GetFullName() const override { return FVariable->GetFullName(); }
  // The variable's own key, so a guard that has stacked the variable recognises it when an
  // expression comes back to it through a proxy.
  std::string GetRecursionKey() const override { return FVariable->GetRecursionKey(); }
  std::string GetAsString(const TVariableExpanderFunc& variableExpanderFunc, const TAntiRecursionPtr& antiRecursion,
                          bool raiseExceptions) override {
    return FVariable->GetAsString(variableExpanderFunc, antiRecursion, raiseExceptions);
  }
  TVariant GetAsVariant(const TVariableExpanderFunc& variableExpanderFunc, const TAntiRecursionPtr& antiRecursion,
                        bool raiseExceptions) override {
    return FVariable->GetAsVariant(variableExpanderFunc, antiRecursion, raiseExceptions);
  }
  std::string GetAsString(const TAntiRecursionPtr& antiRecursion, bool raiseExceptions) override {
    return FVariable->GetAsString(antiRecursion, raiseExceptions);
  }
  // Supplies the proxy's callback, where the overload above takes the caller's; raises if that
  // callback is empty and the variable is a macro.
  TVariant GetAsVariant(const TAntiRecursionPtr& antiRecursion, bool raiseExceptions) override;
  std::string GetAsString() override { return FVariable->GetAsString(); }
  void SetAsString(const std::string& value) override { FVariable->SetAsString(value); }
  void SetVariableNamespace(const std::shared_ptr<IVariableNameSpace>& value) override;
  std::shared_ptr<IVariableNameSpace> GetVariableNamespace() const override;
  void SetExpander(const TVariableExpanderFunc& value) override;
  bool GetIsProxy() const override { return true; }
  std::string GetVariableTypeName() const override { return FVariable->GetVariableTypeName(); }

  // Raw access needs a variable that also implements IVariableInternals; for another kind,
  // Internals raises EIntfCastError before anything is read or written.
  TVariant GetValue() const override { return Internals().GetValue(); }
  void SetValue(const TVariant& value) override { Internals().SetValue(value); }
  TVariant GetDefaultVariantValue() const override { return Internals().GetDefaultVariantValue(); }
  void SetDefaultVariantValue(const TVariant& value) override { Internals().SetDefaultVariantValue(value); }
  // Answered from the proxy, unlike the raw values around it. It gives a copy, which can be run
  // after the lock is released.
  TVariableExpanderFunc GetExpander() const override;
  void InternalSetValue(const TVariant& value) override { Internals().InternalSetValue(value); }
  TVariant InternalGetValue() const override { return Internals().InternalGetValue(); }

  // The stored properties are the proxied variable's.
  TObject* GetImplementation() override;

 private:
  IVariableInternals& Internals() const;

  // Shared ownership keeps the variable alive as long as a proxy refers to it, even if its
  // namespace has let it go. Create sets it before handing the proxy out and no method replaces
  // it, so it is read without FLock.
  std::shared_ptr<IVariable> FVariable;
  std::atomic<TVariableScope> FVariableScope{TVariableScope::vtProject};
  // Not reentrant: running the callback with it held would lock it twice if the expansion came
  // back to GetExpander on this proxy.
  mutable std::mutex FLock;  // guards the callback and the namespace link
  TVariableExpanderFunc FExpanderFunc;
  // Weak, so a namespace that holds this proxy is not kept alive by it in a cycle.
  std::weak_ptr<IVariableNameSpace> FVariableNamespace;
};

}  // namespace quillon
