/*
 * Copies what the class information cache knows about a class into objects that managed code can
 * query. GetNativeClassInfo resolves the handle, and the constructors then read the whole
 * description at once, down to each method's parameters. After that the getters work from their
 * own copies and no longer need the description; the class name alone is still read from the class
 * itself. Failures while building are raised as exceptions, whereas the getters answer with a
 * status.
 */
#include "core/dotnet/bridge/native_class_info.h"

#include "core/base/exception.h"
#include "core/base/reflection/class_info.h"
#include "core/dotnet/bridge/bridge_collection.h"
#include "core/scripting/class_handles.h"
#include "core/scripting/class_info_cache.h"

namespace quillon {

namespace {

// VARIANT_TRUE is -1, so a plain conversion of true, which gives 1, would not compare equal to it.
VARIANT_BOOL ComBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// A value handed to managed code whose copy cannot fail.
template <class U, class T>
HRESULT Hand(const U& source, T& value) {
  // For a collection this shares the pointer, so each call hands out the same list, not a copy of
  // it.
  value = source;
  return S_OK;
}

// A text handed to managed code; any failure becomes the status managed code expects.
HRESULT Text(const std::string& source, std::string& value) {
  try {
    value = source;
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace

TNativeParameterInfo::TNativeParameterInfo(class_info::IParameterInfo& parameter)
    : class_(parameter.GetClassAddress()),
      isInParam_(parameter.GetInParam()),
      isOutParam_(parameter.GetOutParam()),
      typeName_(parameter.GetTypeName()) {}

HRESULT TNativeParameterInfo::Get_TypeName(std::string& value) { return Text(typeName_, value); }

HRESULT TNativeParameterInfo::Get_InParam(VARIANT_BOOL& value) { return Hand(ComBool(isInParam_), value); }

HRESULT TNativeParameterInfo::Get_OutParam(VARIANT_BOOL& value) { return Hand(ComBool(isOutParam_), value); }

HRESULT TNativeParameterInfo::Get_ClassAddr(TClassHandle& value) { return Hand(class_, value); }

TNativeMethodInfo::TNativeMethodInfo(class_info::IMethodInfo& method)
    : name_(method.GetName()), params_(std::make_shared<TBridgeCollection>()) {
  // A procedure has no return type, and the two result fields then keep their initial values, an
  // empty name and 0.
  if (const auto result = method.GetReturnType()) {
    resultTypeName_ = result->GetName();
    resultClass_ = result->GetClass();
  }
  for (const auto& parameter : method.GetParameters()) params_->Add(std::make_shared<TNativeParameterInfo>(*parameter));
}

HRESULT TNativeMethodInfo::Get_Name(std::string& value) { return Text(name_, value); }

HRESULT TNativeMethodInfo::Get_ResultTypeName(std::string& value) { return Text(resultTypeName_, value); }

HRESULT TNativeMethodInfo::Get_Parameters(std::shared_ptr<IReadOnlyCollection>& value) { return Hand(params_, value); }

HRESULT TNativeMethodInfo::Get_ResultClassAddr(TClassHandle& value) { return Hand(resultClass_, value); }

TNativePropertyInfo::TNativePropertyInfo(class_info::IPropertyInfo& property)
    : class_(property.GetClassAddress()),
      typeName_(property.GetTypeName()),
      propertyName_(property.GetName()),
      canGet_(property.GetCanGet()),
      canSet_(property.GetCanSet()) {}

HRESULT TNativePropertyInfo::Get_Name(std::string& value) { return Text(propertyName_, value); }

HRESULT TNativePropertyInfo::Get_TypeName(std::string& value) { return Text(typeName_, value); }

HRESULT TNativePropertyInfo::Get_CanGet(VARIANT_BOOL& value) { return Hand(ComBool(canGet_), value); }

HRESULT TNativePropertyInfo::Get_CanSet(VARIANT_BOOL& value) { return Hand(ComBool(canSet_), value); }

HRESULT TNativePropertyInfo::Get_ClassAddr(TClassHandle& value) { return Hand(class_, value); }

// The class is held by reference and must outlive this object. Both lists are filled completely
// here, before a getter can hand them out, because the collection has no lock of its own.
TNativeClassInfo::TNativeClassInfo(const TClassInfo& cls)
    : class_(cls), methods_(std::make_shared<TBridgeCollection>()), properties_(std::make_shared<TBridgeCollection>()) {
  const auto description = class_info::ClassInfoCache()->GetClassInfo(&cls);
  for (const auto& method : description->GetMethods()) {
    // A null entry ends the list: from A, B, null, C just A and B are taken. The properties below
    // follow the same rule.
    if (!method) break;
    methods_->Add(std::make_shared<TNativeMethodInfo>(*method));
  }
  for (const auto& property : description->GetProperties()) {
    if (!property) break;
    properties_->Add(std::make_shared<TNativePropertyInfo>(*property));
  }
}

HRESULT TNativeClassInfo::Get_Methods(std::shared_ptr<IReadOnlyCollection>& value) { return Hand(methods_, value); }

HRESULT TNativeClassInfo::Get_Properties(std::shared_ptr<IReadOnlyCollection>& value) {
  return Hand(properties_, value);
}

HRESULT TNativeClassInfo::Get_ClassName(std::string& value) { return Text(class_.Name(), value); }

// TNativeClassInfoFactory calls this for managed code and turns the exception for an unknown
// handle into E_UNEXPECTED.
std::shared_ptr<INativeClassInfo> GetNativeClassInfo(TClassHandle classHandle) {
  const TClassInfo* cls = TClassHandles::ClassOf(classHandle);
  if (!cls) throw Exception("No native class for handle " + std::to_string(classHandle));
  return std::make_shared<TNativeClassInfo>(*cls);
}

}  // namespace quillon
