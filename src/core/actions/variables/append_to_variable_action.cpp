#include "core/actions/variables/append_to_variable_action.h"

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/actions/flowcontrol/register_action_type.h"
#include "core/actions/variables/register_variable_actions.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TAppendToVariableAction) {
  ActionSummary(c, "Adds a text to the end of a variable's value, with a line break or a tab before it when asked.");
  c.SerializeAs("action.variable.append");
  c.Property("VariableName", &TAppendToVariableAction::VariableName).TypeName("TVariableName");
  c.Property("NewValue", &TAppendToVariableAction::NewValue);
  c.Property("Separator", &TAppendToVariableAction::Separator);
  c.Property("ExpandVariables", &TAppendToVariableAction::ExpandVariables);
  c.Property("SeparateWithCRLF", &TAppendToVariableAction::SeparateWithCRLF).Stored(false);
  c.Property("SeparateWithTAB", &TAppendToVariableAction::SeparateWithTAB).Stored(false);
  c.Property(
       "TheVariable", [](const TAppendToVariableAction& a) { return a.VariableName; },
       [](TAppendToVariableAction& a, const std::string& value) { a.VariableName = value; })
      .TypeName("TVariableName")
      .Stored(false);
}

std::string TAppendToVariableAction::GetFormattedDescription() {
  return GetActionClass().ActionName() + "[" + VariableName + "]";
}

void TAppendToVariableAction::GetHiddenProperties(TStringList& list) {
  TKWAction::GetHiddenProperties(list);
  list.Add("SeparateWithCRLF");
  list.Add("SeparateWithTAB");
  list.Add("TheVariable");
}

bool TAppendToVariableAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool valid = true;
  if (VariableName.empty()) {
    if (error) error->AddError("VariableName", "No variable Selected", nullptr);
    valid = false;
  }
  if (NewValue.empty()) {
    if (error) error->AddError("Text to Append", "No text provided.", nullptr);
    valid = false;
  }
  return valid;
}

void TAppendToVariableAction::Loaded() {
  TKWAction::Loaded();
  if (SeparateWithCRLF) {
    Separator = sepCRLF;
  } else if (SeparateWithTAB) {
    Separator = sepTab;
  }
}

bool TAppendToVariableAction::Execute() {
  try {
    if (VariableName.empty()) throw EFailAction("No Variable specified");
    if (!IsVariableDefined(VariableName)) {
      throw EFailAction("Variable " + VariableName + " is not defined or in scope.");
    }
    bool secret = false;
    const std::string text = ExpandVariables ? ExpandExpression(NewValue, true, secret) : NewValue;
    const char* separator = Separator == sepCRLF ? "\r\n" : Separator == sepTab ? "\t" : "";
    GetVariableNameSpace()->AppendToVariable(VariableName, separator, TVariant(text), secret);
    SendMessage("Value appended to variable : " + VariableName, TStatusTag::Success);
    return true;
  } catch (const std::exception& e) {
    SendMessage("Unable to Append to Variable : " + VariableName + " to : " + NewValue, TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
}

void RegisterAppendToVariableAction() {
  RegisterEngineActionType<TAppendToVariableAction>("Variables", "HSETVARIABLE");
}

}  // namespace quillon
