#include "core/scripting/dispatch_wrapper.h"

#include "core/base/reflection/class_info.h"
#include "core/base/reflection/property_info.h"
#include "core/scripting/property_variant.h"
#include "core/utils/rtti.h"
#include "platform/dispatch/dispatch_invoke.h"

namespace quillon {

TDispatchWrapper::TDispatchWrapper(const std::shared_ptr<IInterface>& object, TObject& native, bool ownsObject)
    : weak_(object), native_(&native) {
  if (ownsObject) strong_ = object;
  for (const TPropertyInfo* p : GetPropertyList(native, false)) {
    members_.push_back(Member{p, {}});
    ids_[p->Name()] = DISPID(members_.size());
  }
  for (TRegisteredMethod& m : TDispatchWrapperRegistry::MethodsOf(native.ClassType())) {
    const std::string name = m.ScriptName;
    members_.push_back(Member{nullptr, std::move(m)});
    ids_[name] = DISPID(members_.size());
  }
}

std::shared_ptr<IInterface> TDispatchWrapper::GetObject() { return weak_.lock(); }

std::shared_ptr<IInterface> TDispatchWrapper::Lock() const {
  std::shared_ptr<IInterface> alive = weak_.lock();
  if (!alive) throw Exception("The object of this script object no longer exists");
  return alive;
}

HRESULT TDispatchWrapper::GetTypeInfoCount(unsigned& count) {
  count = 0;
  return E_NOTIMPL;
}

HRESULT TDispatchWrapper::GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) {
  if (names.empty()) return E_INVALIDARG;
  ids.assign(names.size(), DISPID_UNKNOWN);
  auto found = ids_.find(names.front());
  if (found == ids_.end()) return DISP_E_UNKNOWNNAME;
  // Named arguments are not supported: their names cannot be resolved.
  if (names.size() > 1) return DISP_E_UNKNOWNNAME;
  ids.front() = found->second;
  return S_OK;
}

HRESULT TDispatchWrapper::Invoke(DISPID id, std::uint16_t flags, const TDispParams& params, TVariant* result,
                                 TExcepInfo* excepInfo) {
  return RouteInvoke(
      id, flags, params, result, excepInfo, /*refuseNamedArgs=*/true,
      [&](TVariant& value, std::vector<TVariant>& args) { return MethodOrGet(id, value, args); },
      [&](const TVariant& value, std::vector<TVariant>&) { return Put(id, value); });
}

HRESULT TDispatchWrapper::MethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) {
  if (id <= 0 || std::size_t(id) > members_.size()) return DISP_E_MEMBERNOTFOUND;
  const Member& member = members_[std::size_t(id) - 1];
  std::shared_ptr<IInterface> alive = Lock();
  if (member.Property) {
    result = PropertyToVariant(*native_, *member.Property);
    return S_OK;
  }
  result = member.Method.Method(*native_, args);
  if (result.IsEmpty()) result = TVariant::Null();
  return S_OK;
}

HRESULT TDispatchWrapper::Put(DISPID id, const TVariant& value) {
  if (id <= 0 || std::size_t(id) > members_.size()) return E_FAIL;
  const Member& member = members_[std::size_t(id) - 1];
  if (!member.Property) return E_FAIL;
  std::shared_ptr<IInterface> alive = Lock();
  return VariantToProperty(*native_, *member.Property, value) ? S_OK : DISP_E_TYPEMISMATCH;
}

}  // namespace quillon
