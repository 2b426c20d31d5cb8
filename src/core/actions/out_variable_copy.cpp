#include "core/actions/out_variable_copy.h"

#include "core/base/format.h"
#include "core/base/variant.h"
#include "core/utils/secret_text.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

bool CopyOutVariable(const std::shared_ptr<IVariableNameSpace>& callerNs, const std::string& outName,
                     const std::shared_ptr<IVariableNameSpace>& parameters, const std::string& name,
                     const TOutVariableReport& report) {
  std::string reason;
  if (!callerNs) {
    reason = "Failed to retrieve the Action List runners namespace.";
  } else {
    std::shared_ptr<IVariable> parameter;
    const bool defined = parameters && parameters->IsVariableDefined(name);
    TVariant value = defined ? parameters->GetVariableValue(name) : TVariant::Null();
    const bool secret = defined && parameters->TryResolveVariable(name, parameter) && parameter &&
                        parameter->GetHoldsSecret();
    std::shared_ptr<IVariable> outVariable;
    if (callerNs->IsVariableDefined(outName) && callerNs->TryResolveVariable(outName, outVariable) && outVariable) {
      callerNs->SetVariableValue(outName, value, secret);
      std::string text;
      if (outVariable->GetHoldsSecret()) {
        text = kSecretMask;
      } else if (value.IsNull() || !value.TryToString(text)) {
        text = "_UnableToConvert_";
      }
      report(Format("Out variable [%s] was set to [%s].", {outName, text}), TStatusTag::Success);
      return true;
    }
    reason = Format("[%s] does not exist in [%s] namespace.", {outName, callerNs->GetName()});
  }
  report(Format("Unable to set out variable [%s]. %s", {outName, reason}), TStatusTag::Error);
  return false;
}

}  // namespace quillon
