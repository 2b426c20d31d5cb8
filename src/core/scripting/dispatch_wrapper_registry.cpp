/*
 * Gives the rest of the program one entry point for registering script-visible things and for
 * turning native objects into script objects. Registrations pass straight to TDispatchWrapperData,
 * which holds all the state; the methods here add only the member type or a default filter.
 * Objects go through Wrap, which prefers an object's own dispatch interface, then a registered
 * wrapper class, then a general wrapper over the class's shared member table. ObjectFromVar goes
 * the other way, from a script value back to the native object.
 */
#include "core/scripting/dispatch_wrapper_registry.h"

#include "core/base/reflection/class_info.h"
#include "core/scripting/dispatch_wrapper.h"

namespace quillon {

namespace {

// Returns null for a null object and for one that does not derive from TObject, as there is no
// class description to list members from. The filter counts only in the last step, and only when
// the class has no cached list yet.
std::shared_ptr<IDispatch> Wrap(const std::shared_ptr<IInterface>& object, bool checkInstance, bool ownsObject,
                                const TMemberListFilter& plainFilter) {
  if (!object) return nullptr;
  if (checkInstance) {
    // The object's own interface is returned as it is, so ownsObject has no effect on this path.
    if (auto own = Supports<IDispatch>(object)) return own;
  }
  auto* native = dynamic_cast<TObject*>(object.get());
  if (!native) return nullptr;
  // Looks up the run-time class, so an instance held through a base interface still gets the
  // wrapper of its most derived registered class.
  if (auto wrapperClass = TDispatchWrapperData::GetWrapperClass(native->ClassType())) {
    return wrapperClass(object, ownsObject);
  }
  auto table = TDispatchWrapperData::GetMemberListForClass(native->ClassType(), plainFilter);
  // The wrapper receives the shared pointer along with the plain reference, and both denote the
  // same object.
  return std::make_shared<TDispatchWrapper>(object, *native, std::move(table), ownsObject);
}

}  // namespace

void TDispatchWrapperRegistry::RegisterConstant(const std::string& name, const TVariant& value) {
  TDispatchWrapperData::RegisterConstant(name, value);
}

std::vector<std::pair<std::string, TVariant>> TDispatchWrapperRegistry::Constants() {
  return TDispatchWrapperData::Constants();
}

void TDispatchWrapperRegistry::RegisterGlobalObject(const std::string& name, const std::shared_ptr<IDispatch>& object) {
  TDispatchWrapperData::RegisterGlobalObject(name, object);
}

std::vector<std::pair<std::string, std::shared_ptr<IDispatch>>> TDispatchWrapperRegistry::GlobalObjects() {
  return TDispatchWrapperData::GlobalObjects();
}

void TDispatchWrapperRegistry::RegisterGlobalWrapper(const TClassInfo& cls) {
  TDispatchWrapperData::RegisterGlobalWrapper(cls);
}

std::vector<const TClassInfo*> TDispatchWrapperRegistry::GlobalWrappers() {
  return TDispatchWrapperData::GlobalWrappers();
}

void TDispatchWrapperRegistry::RegisterIndexedPropertyAccessor(const TClassInfo& cls, const std::string& name,
                                                               TIndexedPropertyAccessorClass accessorClass) {
  TDispatchWrapperData::RegisterIndexedPropertyAccessor(cls, name, std::move(accessorClass));
}

void TDispatchWrapperRegistry::RegisterWrapper(const TClassInfo& cls, TDispatchWrapperClass wrapperClass) {
  TDispatchWrapperData::RegisterWrapper(cls, std::move(wrapperClass));
}

void TDispatchWrapperRegistry::RegisterMethod(const TClassInfo& cls, const std::string& methodName,
                                              const std::string& alias) {
  TDispatchWrapperData::RegisterMember(cls, methodName, alias, TMemberType::mtRttiMember);
}

void TDispatchWrapperRegistry::RegisterScriptProc(const TClassInfo& cls, const std::string& methodName,
                                                  const std::string& alias) {
  TDispatchWrapperData::RegisterMember(cls, methodName, alias, TMemberType::mtScriptProc);
}

void TDispatchWrapperRegistry::RegisterScriptFunction(const TClassInfo& cls, const std::string& methodName,
                                                      const std::string& alias) {
  TDispatchWrapperData::RegisterMember(cls, methodName, alias, TMemberType::mtScriptFunc);
}

// Unlike the overload above, this one does no reflection lookup, so methodName serves only as the
// fallback script name and in the error text.
void TDispatchWrapperRegistry::RegisterMethod(const TClassInfo& cls, const std::string& methodName,
                                              const std::string& alias, TScriptMethod method) {
  TDispatchWrapperData::RegisterScriptCallable(cls, methodName, alias, std::move(method));
}

void TDispatchWrapperRegistry::RegisterClass(const TClassInfo& cls, const TMemberListFilter& filter) {
  TDispatchWrapperData::RegisterClass(cls, filter);
}

std::shared_ptr<IDispatch> TDispatchWrapperRegistry::GetDispatchWrapper(const std::shared_ptr<IInterface>& object,
                                                                        bool ownsObject) {
  return GetDispatchWrapper2(object, true, ownsObject);
}

std::shared_ptr<IDispatch> TDispatchWrapperRegistry::GetDispatchWrapper2(const std::shared_ptr<IInterface>& object,
                                                                         bool checkInstance, bool ownsObject) {
  // The empty filter leaves the default rules: a class first seen here lists published properties,
  // and methods only where attributes or registrations add them.
  return Wrap(object, checkInstance, ownsObject, {});
}

std::shared_ptr<IDispatch> TDispatchWrapperRegistry::GetDispatchWrapper3(const std::shared_ptr<IInterface>& object,
                                                                         bool checkInstance, bool ownsObject) {
  // If the class was already wrapped through GetDispatchWrapper, its list exists and this filter
  // changes nothing.
  return Wrap(object, checkInstance, ownsObject, PublicMethodsPublishedPropertiesFilter());
}

std::shared_ptr<IDispatch> TDispatchWrapperRegistry::GetClassDispatchWrapper(const TClassInfo& cls) {
  auto table = TDispatchWrapperData::GetClassMemberList(cls);
  // Having wrapped instances of the class is not enough; RegisterClass must have been called for
  // exactly this class, not just an ancestor.
  if (!table) return nullptr;
  return std::make_shared<TDispatchWrapper>(std::move(table));
}

std::shared_ptr<IInterface> TDispatchWrapperRegistry::ObjectFromVar(const TVariant& value) {
  // Follows a by-reference variant to its target first, so a script variable passed by reference
  // is unwrapped like a plain value.
  const TVariant& target = value.Deref();
  if (target.VarType() != varDispatch) return nullptr;
  auto wrapper = Supports<IDispatchWrapper>(target.ToDispatch());
  return wrapper ? wrapper->GetObject() : nullptr;
}

void TDispatchWrapperRegistry::Cleanup() { TDispatchWrapperData::Cleanup(); }

}  // namespace quillon
