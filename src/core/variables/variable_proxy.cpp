/*
 * Forwards work to a variable held by shared pointer, while keeping a scope, an expansion callback
 * and a namespace link of its own. Variant reads and the reset without arguments copy that
 * callback under the lock, release the lock, and hand the copy to the variable. A macro is thus
 * expanded with this callback, while the result of a reset lands in the shared variable. Proxies
 * come from Create, which refuses null, since the forwarding methods use the variable unchecked.
 */
#include "core/variables/variable_proxy.h"

#include "core/base/reflection/class_builder.h"
#include "core/variables/anti_recursion.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TVariableProxy) {}

std::shared_ptr<TVariableProxy> TVariableProxy::Create(std::shared_ptr<IVariable> variable) {
  if (!variable) throw EAssertionFailed("A proxy needs a variable (core/variables/variable_proxy.cpp)");
  auto proxy = std::make_shared<TVariableProxy>();
  // Read before the move below, which leaves the parameter null.
  proxy->FVariableScope = variable->GetVariableScope();
  proxy->FVariable = std::move(variable);
  return proxy;
}

IVariableInternals& TVariableProxy::Internals() const {
  auto* internals = dynamic_cast<IVariableInternals*>(FVariable.get());
  if (internals == nullptr) throw EIntfCastError("Interface not supported");
  return *internals;
}

TVariant TVariableProxy::GetAsVariant(const TAntiRecursionPtr& antiRecursion, bool raiseExceptions) {
  const TVariableExpanderFunc expander = GetExpander();
  // A missing callback is refused just for a macro; a plain variable is read with the empty one
  // passed along.
  if (!expander && FVariable->GetIsMacro()) {
    throw EAssertionFailed("ExpanderFunc not assigned (core/variables/variable_proxy.cpp)");
  }
  // The variable decides macro and environment from its own flags and scope; only the
  // callback, and so the namespace a macro is expanded in, is the proxy's.
  return FVariable->GetAsVariant(expander, antiRecursion, raiseExceptions);
}

TVariant TVariableProxy::GetAsVariant() { return GetAsVariant(TVariableAntiRecursion::Create(), true); }

void TVariableProxy::Reset() { FVariable->Reset(GetExpander(), TVariableAntiRecursion::Create(), true); }

// The copy shares the variable, so a value set through either shows in both. Its namespace link
// stays empty until SetVariableNamespace is called.
std::shared_ptr<IVariable> TVariableProxy::Clone() const {
  auto copy = Create(FVariable);
  copy->FVariableScope = FVariableScope.load();
  copy->SetExpander(GetExpander());
  return copy;
}

void TVariableProxy::SetVariableNamespace(const std::shared_ptr<IVariableNameSpace>& value) {
  std::lock_guard lock(FLock);
  FVariableNamespace = value;
}

std::shared_ptr<IVariableNameSpace> TVariableProxy::GetVariableNamespace() const {
  std::lock_guard lock(FLock);
  // Null when no namespace was set or it has since been destroyed.
  return FVariableNamespace.lock();
}

void TVariableProxy::SetExpander(const TVariableExpanderFunc& value) {
  std::lock_guard lock(FLock);
  FExpanderFunc = value;
}

TVariableExpanderFunc TVariableProxy::GetExpander() const {
  std::lock_guard lock(FLock);
  return FExpanderFunc;
}

TObject* TVariableProxy::GetImplementation() {
  if (auto* serializable = dynamic_cast<ISerializable*>(FVariable.get())) return serializable->GetImplementation();
  return this;
}

}  // namespace quillon#include "core/base/reflection/class_builder.h"

