#include "core/actions/flowcontrol/for_loop_action.h"

#include <limits>

#include "core/actions/action_service.h"
#include "core/actions/action_summary.h"
#include "core/base/convert.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/contracts/action_context_interface.h"
#include "core/serialization/serialization_registry.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWForLoop) {
  ActionSummary(c, "Runs its children once for each number from FromValue to ToValue, in steps of StepValue, with the "
                   "number in a variable. The bounds can come from variables.");
  c.SerializeAs("action.forloop");
  c.Property("FromValue", &TKWForLoop::FromValue);
  c.Property("ToValue", &TKWForLoop::ToValue);
  c.Property("StepValue", &TKWForLoop::StepValue);
  c.Property("UseFromVariable", &TKWForLoop::UseFromVariable);
  c.Property("UseToVariable", &TKWForLoop::UseToVariable);
  c.Property("UseStepVariable", &TKWForLoop::UseStepVariable);
  c.Property("FromVariable", &TKWForLoop::FromVariable).TypeName("TVariableName");
  c.Property("ToVariable", &TKWForLoop::ToVariable).TypeName("TVariableName");
  c.Property("StepVariable", &TKWForLoop::StepVariable).TypeName("TVariableName");
  c.Property("SubtractOneFromVar", &TKWForLoop::SubtractOneFromVar);
  c.Property("LoopValueInLogTitle", &TKWForLoop::LoopValueInLogTitle);
}

int32_t ForLoopIterationCount(int64_t from, int64_t to, int64_t step) {
  if (step == 0) return 0;
  const __int128 span = static_cast<__int128>(to) - from;
  __int128 quotient = span / step;
  // Floor, not truncation, when the signs differ.
  if (span % step != 0 && ((span < 0) != (step < 0))) --quotient;
  const __int128 count = quotient + 1;
  if (count < 0) return 0;
  if (count > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(count);
}

TKWForLoop::TKWForLoop() { SetVariableNotCompulsory(true); }

int64_t TKWForLoop::ReadBound(bool useVariable, const std::string& variable, int32_t value) {
  if (!useVariable) return value;
  if (!IsVariableDefined(variable)) throw EIteratorException("Variable not defined : " + variable);
  return GetVariableValue(variable).ToInt64();
}

int64_t TKWForLoop::GetFrom() { return ReadBound(UseFromVariable, FromVariable, FromValue); }

int64_t TKWForLoop::GetTo() {
  const int64_t to = ReadBound(UseToVariable, ToVariable, ToValue);
  return UseToVariable && SubtractOneFromVar ? to - 1 : to;
}

int64_t TKWForLoop::GetStep() { return ReadBound(UseStepVariable, StepVariable, StepValue); }

void TKWForLoop::ReadBounds() {
  to_ = GetTo();
  from_ = GetFrom();
  step_ = GetStep();
}

int64_t TKWForLoop::GetLoopValue() {
  const std::string variable = GetKWVariable();
  if (variable.empty()) return loopValue_;
  try {
    int64_t value = 0;
    if (TryStrToInt64(GetVariableAsString(variable), value)) return value;
  } catch (const std::exception&) {
  }
  return loopValue_;
}

void TKWForLoop::SetLoopValue(int64_t value) {
  loopValue_ = value;
  const std::string variable = GetKWVariable();
  if (!variable.empty()) SetVariable(variable, TVariant(value));
}

bool TKWForLoop::BeforeFirstIteration() {
  ReadBounds();
  if (step_ != 0) SetIterationCount(ForLoopIterationCount(from_, to_, step_));
  SetLoopValue(from_);
  return true;
}

void TKWForLoop::AfterEachIteration() {
  // Bounds changed inside the loop take effect from the next pass on.
  ReadBounds();
  SetLoopValue(GetLoopValue() + step_);
}

bool TKWForLoop::NoMoreIterations() {
  if (GetExitLoopCalled()) return true;
  const int64_t value = GetLoopValue();
  return step_ < 0 ? value < to_ : value > to_;
}

TVariant TKWForLoop::GetCurrentValue() {
  const int64_t value = GetLoopValue();
  const std::string text = std::to_string(value);
  SendMessage("Looping with " + GetKWVariable() + " set to " + text, TStatusTag::Success);
  if (LoopValueInLogTitle) {
    if (auto context = GetActionContext()) {
      context->SendSetActionLogTitleMessage(Self(),
                                            GetActionLogTitle() + "  [ " + GetKWVariable() + " = " + text + " ]");
    }
  }
  if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()) {
    return TVariant(static_cast<int32_t>(value));
  }
  return TVariant(value);
}

std::string TKWForLoop::GetKeyValue(int32_t key) {
  switch (key) {
    case 1: return GetKWVariable();
    case 2: return UseFromVariable ? FromVariable : std::to_string(FromValue);
    case 3: return UseToVariable ? ToVariable : std::to_string(ToValue);
    case 4: return UseStepVariable ? StepVariable : std::to_string(StepValue);
    default: return {};
  }
}

std::string TKWForLoop::GetFormattedDescription() {
  std::string text = "For [ " + GetKeyValue(1) + " ] = [ " + GetKeyValue(2) + " ] To [ " + GetKeyValue(3) + " ]";
  if (UseStepVariable || StepValue != 1) text += " Step [ " + GetKeyValue(4) + " ]";
  return text;
}

void TKWForLoop::GetPropertyAlias(TStringList& list) {
  TKWBaseIterator::GetPropertyAlias(list);
  for (const char* line : {"[For Loop]", "FromValue=From Value", "ToValue=To Value", "StepValue=Step Value",
                           "UseFromVariable=Use From Variable", "UseToVariable=Use To Variable",
                           "UseStepVariable=Use Step Variable", "FromVariable=From Variable",
                           "ToVariable=To Variable", "StepVariable=Step Variable",
                           "SubtractOneFromVar=Subtract One From To Variable"}) {
    list.Add(line);
  }
}

void TKWForLoop::GetPropertyHelp(TStringList& list) {
  TKWBaseIterator::GetPropertyHelp(list);
  for (const char* line : {"FromValue=From Value (integer)", "ToValue=To Value (integer)",
                           "StepValue=Step Value (integer)",
                           "UseFromVariable=Use From Variable (instead of the From value)",
                           "UseToVariable=Use To Variable (instead of the To value)",
                           "UseStepVariable=Use Step Variable (instead of the Step value)",
                           "FromVariable=Variable representing the From value",
                           "ToVariable=Variable representing the To value",
                           "StepVariable=Variable respresenting the Step value",
                           "SubtractOneFromVar=Subtracts 1 From the value of the To variable"}) {
    list.Add(line);
  }
}

void RegisterForLoopAction() {
  ActionService()->RegisterActionType("Flow Control", ActionClassOf<TKWForLoop>(), "FORLOOPACTION");
  TSerializationRegistry::RegisterClass<TKWForLoop>();
}

}  // namespace quillon
