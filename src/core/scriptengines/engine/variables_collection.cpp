/*
 * Lets a script reach the variables of the bound action through late-bound dispatch calls. The
 * host turns a name into an id with GetIDsOfNames and passes that id to Invoke, which routes it to
 * Read or Assign; both look the variable up again by name. SetAction empties the id tables, so ids
 * of variables hold only until the next binding.
 */
#include "core/scriptengines/engine/variables_collection.h"

#include "core/actions/base_action.h"
#include "core/ioc/core_ioc.h"
#include "core/variables/variable_interfaces.h"
#include "platform/dispatch/dispatch_invoke.h"

namespace quillon {

void TKWVariablesScriptObject::SetAction(const std::shared_ptr<IKWAction>& action) {
  FAction = action;
  // An action that is not a TKWAction, or a null one, leaves the namespace empty; variable names
  // are then unknown and reads and writes of variables fail.
  auto* owner = dynamic_cast<TKWAction*>(action.get());
  FNameSpace = owner ? owner->GetVariableNameSpace() : nullptr;
  FIdOfName.clear();
  FNameOfId.clear();
  FCount = 0;
}

HRESULT TKWVariablesScriptObject::GetTypeInfoCount(unsigned& count) {
  count = 0;
  return E_NOTIMPL;
}

void TKWVariablesScriptObject::RebuildNameList() {
  FNames.clear();
  if (!FNameSpace) return;
  const TVariableScopes scopes{TVariableScope::vtLocal, TVariableScope::vtParameters, TVariableScope::vtProject};
  for (const auto& variable : FNameSpace->AllVariables(scopes)) FNames.push_back(variable->GetName());
}

DISPID TKWVariablesScriptObject::IdOfName(const std::string& name) {
  // The three method names are tested before the variables, so a variable named GetCount is not
  // reachable as a property, only through GetVariable.
  if (SameText(name, "GetVariable")) return kGetVariable;
  if (SameText(name, "GetVariableByIndex") || SameText(name, "GetCount")) {
    // Looking up either name takes a fresh snapshot of the variable names. Invoke does not refresh
    // it, so a count and the indexes used with it refer to the same list until the next lookup.
    RebuildNameList();
    return SameText(name, "GetCount") ? kGetCount : kGetVariableByIndex;
  }
  if (!FNameSpace || !FNameSpace->IsVariableDefined(name)) return DISPID_UNKNOWN;
  if (auto known = FIdOfName.find(name); known != FIdOfName.end()) return known->second;
  // Ids are handed out in order of first use: the first variable gets kFirstVariable, the next
  // kFirstVariable + 1.
  const DISPID id = kFirstVariable + FCount++;
  FIdOfName.emplace(name, id);
  FNameOfId.emplace(id, LowerAscii(name));
  return id;
}

HRESULT TKWVariablesScriptObject::GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) {
  if (names.empty()) return DISP_E_UNKNOWNNAME;
  ids.assign(names.size(), DISPID_UNKNOWN);
  for (std::size_t i = 0; i < names.size(); ++i) {
    ids[i] = IdOfName(names[i]);
    // Stops at the first unknown name. If the second of three names is unknown, the first id is
    // valid and the other two stay DISPID_UNKNOWN.
    if (ids[i] == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
  }
  return S_OK;
}

TDispatchMemberKind TKWVariablesScriptObject::GetMemberKind(DISPID id) {
  if (id >= kGetVariable && id <= kGetCount) return TDispatchMemberKind::Method;
  if (id >= kFirstVariable && FNameOfId.count(id)) return TDispatchMemberKind::Property;
  return TDispatchMemberKind::Unknown;
}

HRESULT TKWVariablesScriptObject::Invoke(DISPID id, std::uint16_t flags, const TDispParams& params, TVariant* result,
                                         TExcepInfo* excepInfo) {
  return RouteInvoke(
      id, flags, params, result, excepInfo, /*refuseNamedArgs=*/false,
      [&](TVariant& value, std::vector<TVariant>& args) { return Read(id, value, args); },
      [&](const TVariant& value, std::vector<TVariant>&) { return Assign(id, value); });
}

// Failures come back as result codes, and the catch-all keeps exceptions from reaching the host.
// The result starts as Null, so a failed lookup leaves no stale value in it.
HRESULT TKWVariablesScriptObject::Read(DISPID id, TVariant& result, const std::vector<TVariant>& args) {
  result = TVariant::Null();
  try {
    std::shared_ptr<IVariable> variable;
    switch (id) {
      case kGetVariable:
        if (args.empty()) return E_FAIL;
        if (!FNameSpace || !FNameSpace->TryResolveVariable(args.front().ToString(), variable) || !variable) {
          return E_INVALIDARG;
        }
        FSecretRead = FSecretRead || variable->GetHoldsSecret();
        result = variable->GetAsVariant();
        return S_OK;
      case kGetVariableByIndex: {
        if (args.empty()) return E_FAIL;
        const int32_t index = args.front().ToInteger();
        // Indexes start at zero: with three names, 0 to 2 are valid. The negative test comes first
        // because the cast would turn -1 into a huge number.
        if (index < 0 || std::size_t(index) >= FNames.size()) return E_FAIL;
        result = TVariant(FNames[std::size_t(index)]);
        return S_OK;
      }
      case kGetCount:
        result = TVariant(int32_t(FNames.size()));
        return S_OK;
      default:
        break;
    }
    // Other ids below kFirstVariable succeed with Null, whereas Assign refuses them.
    if (id < kFirstVariable) return S_OK;
    auto name = FNameOfId.find(id);
    if (name == FNameOfId.end() || !FNameSpace) return E_FAIL;
    if (!FNameSpace->TryResolveVariable(name->second, variable) || !variable) return E_FAIL;
    FSecretRead = FSecretRead || variable->GetHoldsSecret();
    result = variable->GetAsVariant();
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT TKWVariablesScriptObject::Assign(DISPID id, const TVariant& value) {
  try {
    if (id < kFirstVariable) return E_FAIL;
    auto name = FNameOfId.find(id);
    if (name == FNameOfId.end() || !FNameSpace) return E_FAIL;
    std::shared_ptr<IVariable> variable;
    if (!FNameSpace->TryResolveVariable(name->second, variable) || !variable) return E_FAIL;
    // FSecretRead goes along with the value, because a script that has read a secret may have
    // built the value from it.
    FNameSpace->SetVariableValue(variable->GetName(), value, FSecretRead);
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

void RegisterVariablesScriptObjectTypes() {
  // Passes false where the singletons pass true: each engine needs its own object, since the
  // object is bound to one action at a time.
  TCoreIoCRegister::RegisterType<IVariablesScriptObject, TKWVariablesScriptObject>(false);
}

}  // namespace quillon
