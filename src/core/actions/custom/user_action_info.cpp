#include "core/actions/custom/user_action_info.h"

#include <exception>

#include "core/actions/custom/base_user_action.h"
#include "core/base/names.h"

namespace quillon {

namespace {

constexpr DISPID kDescription = 997;
constexpr DISPID kIgnoreFailure = 998;
constexpr DISPID kEnabled = 999;

}  // namespace

TKWUserActionInfo::TKWUserActionInfo(const std::shared_ptr<TKWBaseUserAction>& action,
                                     std::shared_ptr<IPropertyStore> properties)
    : TActionInfoBase(action, std::move(properties)) {}

HRESULT TKWUserActionInfo::GetTypeInfoCount(unsigned& count) {
  count = 0;
  return E_NOTIMPL;
}

HRESULT TKWUserActionInfo::GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) {
  if (names.empty()) return DISP_E_UNKNOWNNAME;
  ids.resize(names.size(), DISPID_UNKNOWN);
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string lower = LowerAscii(names[i]);
    if (lower == "enabled") {
      ids[i] = kEnabled;
    } else if (lower == "ignorefailure") {
      ids[i] = kIgnoreFailure;
    } else if (lower == "description") {
      ids[i] = kDescription;
    } else if (const int index = Properties() ? Properties()->IndexOf(names[i]) : -1; index >= 0) {
      ids[i] = index;
    } else {
      return DISP_E_UNKNOWNNAME;
    }
  }
  return S_OK;
}

HRESULT TKWUserActionInfo::Invoke(DISPID id, std::uint16_t flags, const TDispParams& params, TVariant* result,
                                  TExcepInfo*) {
  if (id == DISPID_UNKNOWN) return DISP_E_MEMBERNOTFOUND;
  if (flags == DISPATCH_METHOD) return E_NOTIMPL;
  try {
    if (flags & DISPATCH_PROPERTYGET) {
      TVariant value;
      const HRESULT code = GetMember(id, value);
      if (Succeeded(code) && result) *result = std::move(value);
      return code;
    }
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      if (params.Args.empty()) return DISP_E_BADPARAMCOUNT;
      return PutMember(id, params.Args.front());
    }
  } catch (const EOleException& e) {
    return e.ErrorCode();
  } catch (const std::exception&) {
    return SafeCallException(std::current_exception());
  }
  return DISP_E_MEMBERNOTFOUND;
}

TDispatchMemberKind TKWUserActionInfo::GetMemberKind(DISPID id) {
  return id == DISPID_UNKNOWN ? TDispatchMemberKind::Unknown : TDispatchMemberKind::Property;
}

HRESULT TKWUserActionInfo::GetMember(DISPID id, TVariant& result) {
  switch (id) {
    case kDescription: result = TVariant(GetDescription()); return S_OK;
    case kIgnoreFailure: result = TVariant(GetIgnoreFailure()); return S_OK;
    case kEnabled: result = TVariant(GetEnabled()); return S_OK;
    default: break;
  }
  Action();
  if (!Properties() || id < 0 || id >= Properties()->Count()) return E_FAIL;
  result = Properties()->GetProperty(id)->GetValue();
  return S_OK;
}

HRESULT TKWUserActionInfo::PutMember(DISPID id, const TVariant& value) {
  switch (id) {
    case kDescription: SetDescription(value.ToString()); return S_OK;
    case kIgnoreFailure: SetIgnoreFailure(value.ToBoolean()); return S_OK;
    case kEnabled: SetEnabled(value.ToBoolean()); return S_OK;
    default: break;
  }
  Action();
  if (!Properties() || id < 0 || id >= Properties()->Count()) return E_FAIL;
  Properties()->GetProperty(id)->SetValue(value);
  return S_OK;
}

}  // namespace quillon
