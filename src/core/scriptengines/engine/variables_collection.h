// The variables object of one script engine: GetVariable, GetVariableByIndex and GetCount,
// and every variable of the bound action's namespace as a property of its own name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/base/names.h"
#include "core/scripting/variables_script_object.h"
#include "platform/dispatch/dispatch.h"

namespace quillon {

class IVariableNameSpace;

class TKWVariablesScriptObject : public IVariablesScriptObject, public IDispatch {
 public:
  static constexpr DISPID kGetVariable = 1;
  static constexpr DISPID kGetVariableByIndex = 2;
  static constexpr DISPID kGetCount = 3;
  static constexpr DISPID kFirstVariable = 1000;

  void SetAction(const std::shared_ptr<IKWAction>& action) override;

  HRESULT GetTypeInfoCount(unsigned& count) override;
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) override;
  HRESULT Invoke(DISPID id, std::uint16_t flags, const TDispParams& params, TVariant* result,
                 TExcepInfo* excepInfo) override;
  TDispatchMemberKind GetMemberKind(DISPID id) override;

 private:
  DISPID IdOfName(const std::string& name);
  void RebuildNameList();
  HRESULT Read(DISPID id, TVariant& result, const std::vector<TVariant>& args);
  HRESULT Assign(DISPID id, const TVariant& value);

  std::shared_ptr<IKWAction> FAction;
  std::shared_ptr<IVariableNameSpace> FNameSpace;
  std::vector<std::string> FNames;
  // Once the script read a variable that holds a secret, what it assigns may be made of it.
  bool FSecretRead = false;
  NameMap<DISPID> FIdOfName;
  std::unordered_map<DISPID, std::string> FNameOfId;
  DISPID FCount = 0;
};

// Binds IVariablesScriptObject to a new object per resolve (every engine has its own).
void RegisterVariablesScriptObjectTypes();

}  // namespace quillon
