#include "core/actions/out_variable_copy.h"

#include "core/base/format.h"
#include "core/base/variant.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

bool CopyOutVariable(const std::shared_ptr<IVariableNameSpace>& callerNs, const std::string& outName,
                     const std::shared_ptr<IVariableNameSpace>& parameters, const std::string& name,
                     const TOutVariableReport& report) {
  std::string reason;
  if (!callerNs) {
    reason = "Failed to retrieve the Action List runners namespace.";
  } else {
    TVariant value =
        parameters && parameters->IsVariableDefined(name) ? parameters->GetVariableValue(name) : TVariant::Null();
    if (callerNs->IsVariableDefined(outName)) {
      callerNs->SetVariableValue(outName, value);
      std::string text;
      if (value.IsNull() || !value.TryToString(text)) text = "_UnableToConvert_";
      report(Format("Out variable [%s] was set to [%s].", {outName, text}), TStatusTag::Success);
      return true;
    }
    reason = Format("[%s] does not exist in [%s] namespace.", {outName, callerNs->GetName()});
  }
  report(Format("Unable to set out variable [%s]. %s", {outName, reason}), TStatusTag::Error);
  return false;
}

}  // namespace quillon
