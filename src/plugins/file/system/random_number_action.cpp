/*
 * Draws a random number and stores it in a named variable. Execute checks its settings first, then
 * calls RandomReal or RandomInRange, both of which use the calling thread's Engine, and reports
 * the value or the reason for failing as a message.
 */
#include "plugins/file/system/random_number_action.h"

#include <random>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/convert.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/variant.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWRandomNumberAction) {
  ActionSummary(c, "Puts a random number into a variable, a whole number in a range when RandInt is True.");
  using T = TKWRandomNumberAction;
  c.Property("Variable", &T::variable_).TypeName("TVariableName");
  c.Property("RandInt", &T::randInt_).Default(true);
  c.Property("LowerRange", &T::lowerRange_).Default(0);
  // The upper bound, itself not drawn: the defaults 0 and 100 give 0 to 99.
  c.Property("Range", &T::range_).Default(100);
}

namespace {

std::mt19937_64& Engine() {
  thread_local std::mt19937_64 engine{std::random_device{}()};
  // Returned by reference so that each draw advances the same sequence; drawing from a copy would
  // repeat its numbers.
  return engine;
}

}  // namespace

int32_t RandomInRange(int32_t lower, int32_t upper) {
  // Keeps upper - 1 from falling below lower, which the distribution does not allow, and from
  // overflowing at the smallest int32_t.
  if (upper <= lower) return lower;
  return std::uniform_int_distribution<int32_t>(lower, upper - 1)(Engine());
}

double RandomReal() { return std::uniform_real_distribution<double>(0.0, 1.0)(Engine()); }

std::string TKWRandomNumberAction::GetFormattedDescription() {
  const std::string range =
      randInt_ ? std::to_string(lowerRange_) + " to " + std::to_string(range_) : std::string("0.0 to 1.0");
  return InternalGetActionName() + " [ " + range + " -> " + variable_ + " ]";
}

bool TKWRandomNumberAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!variable_.empty()) return true;
  error->AddError("Variable", "Variable has not been specified", nullptr);
  return false;
}

bool TKWRandomNumberAction::Execute() {
  if (variable_.empty()) {
    SendMessage("Variable has not been set", TStatusTag::Error);
    return false;
  }
  if (!randInt_) {
    const double value = RandomReal();
    SetVariable(variable_, TVariant(value));
    SendMessage(variable_ + " set to " + FloatToStr(value), TStatusTag::Success);
    return true;
  }
  // Equal bounds pass and give that number, so 5 and 5 store 5. Without this check, reversed
  // bounds would silently give the lower one.
  if (range_ < lowerRange_) {
    SendMessage("Lower range cannot be greater than Upper range", TStatusTag::Error);
    return false;
  }
  const int32_t value = RandomInRange(lowerRange_, range_);
  SetVariable(variable_, TVariant(value));
  SendMessage(variable_ + " set to " + std::to_string(value), TStatusTag::Success);
  return true;
}

}  // namespace quillon
