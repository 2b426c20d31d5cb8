#include "core/actions/custom/user_iterator_run.h"

#include <algorithm>
#include <exception>

#include "core/actions/base_action.h"
#include "core/actions/base_iterator.h"
#include "core/base/exception.h"
#include "platform/actionctx/property_store.h"
#include "platform/actionctx/strings_object.h"

namespace quillon {

namespace {

constexpr std::string_view kVariable = "Variable";
constexpr std::string_view kFailIfNoIterations = "FailIfNoIterations";

// Runs one step; an EIteratorException logs its message (when it has one), another exception
// goes to logOther. Either fails the run.
template <class Step, class LogOther>
bool RunStep(TKWAction& action, Step step, LogOther logOther) {
  try {
    step();
    return true;
  } catch (const EIteratorException& e) {
    if (!e.Message().empty()) action.SendMessage(e.Message(), TStatusTag::Error);
  } catch (const std::exception& e) {
    logOther(ExceptionMessage(e));
  }
  return false;
}

std::string VariableName(const IPropertyStore& properties) {
  auto property = properties.FindProperty(kVariable);
  return property ? property->GetAsString() : std::string();
}

}  // namespace

bool TUserIteratorRun::Execute(TKWAction& action, const IPropertyStore& properties, const TUserIteratorHooks& hooks) {
  if (!error_.empty()) {
    action.SendMessage(error_, TStatusTag::Error);
    error_.clear();
    return false;
  }
  internalRunCount_ = action.GetRunCount() < internalRunCount_ ? action.GetRunCount() + 1 : internalRunCount_ + 1;
  if (finished_) action.ResetChildrenAtRuntime(true);

  const bool ready =
      initialised_
          ? RunStep(action, [&] { Tail(action, properties, hooks); },
                    [&](const std::string& message) {
                      action.SendMessage("Error updating iterator status after iteration #" +
                                             std::to_string(currentIteration_) + " : ",
                                         TStatusTag::Error);
                      action.SendMessage(message, TStatusTag::Error);
                    })
          : RunStep(
                action,
                [&] {
                  Initialise(action, properties, hooks);
                  if (!initialised_) throw Exception("An unknown error prevented initialisation.");
                },
                [&](const std::string& message) {
                  action.SendMessage("The iterator could not be initialised.", TStatusTag::Error);
                  if (!message.empty()) action.SendMessage(message, TStatusTag::Error);
                });
  if (!ready) return false;
  if (!NoMoreIterations()) return true;
  --internalRunCount_;
  if (!hooks.AfterLastIteration) return true;
  return RunStep(action, [&] { hooks.AfterLastIteration(); }, [&](const std::string& message) {
    action.SendMessage("Error cleaning up after iterator : ", TStatusTag::Error);
    action.SendMessage(message, TStatusTag::Error);
  });
}

void TUserIteratorRun::Initialise(TKWAction& action, const IPropertyStore& properties,
                                  const TUserIteratorHooks& hooks) {
  if (properties.IndexOf(kVariable) < 0) {
    throw EIteratorException("Iterator action invalid. Variable Property not found.");
  }
  if (properties.IndexOf(kFailIfNoIterations) < 0) {
    throw EIteratorException("Iterator action invalid. FailIfNoIterations Property not found.");
  }
  CallOnFirstRunScriptEvent(action);
  items_ = NewStringsObject();
  if (!hooks.InitialiseItems(items_)) throw Exception(std::string());
  SetIterationCount(items_->Count());
  action.SendMessage("Iterator initialised with " + std::to_string(iterationCount_) + " items",
                     TStatusTag::Information);
  currentIteration_ = 1;
  initialised_ = true;
  if (properties.FindProperty(kFailIfNoIterations)->GetAsBoolean() && NoMoreIterations()) {
    throw EIteratorException("Failing because there are no iterations to perform.");
  }
  const std::string variable = VariableName(properties);
  if (variable.empty()) {
    if (hooks.VariableCompulsory()) throw EIteratorException("No variable has been set for the iterator.");
  } else if (!action.IsVariableDefined(variable)) {
    throw EIteratorException("Iterator variable " + variable + " has not been defined.");
  }
  if (!NoMoreIterations()) SetLoopVariable(action, properties, hooks);
}

void TUserIteratorRun::Tail(TKWAction& action, const IPropertyStore& properties, const TUserIteratorHooks& hooks) {
  CallOnAfterEachIterationScript(action, currentIteration_);
  ++currentIteration_;
  if (NoMoreIterations()) return;
  try {
    SetLoopVariable(action, properties, hooks);
  } catch (const EIteratorException& e) {
    throw EIteratorException(e.Message());
  } catch (const std::exception& e) {
    throw Exception("Error Setting Variable: " + ExceptionMessage(e));
  }
}

void TUserIteratorRun::SetLoopVariable(TKWAction& action, const IPropertyStore& properties,
                                       const TUserIteratorHooks& hooks) {
  const std::string variable = VariableName(properties);
  const TVariant value = hooks.CurrentValue(items_, currentIteration_);
  if (!variable.empty()) action.SetVariable(variable, value);
}

bool TUserIteratorRun::NoMoreIterations() const {
  if (exitLoop_) return true;
  if (!initialised_) return false;
  return !(iterationCountSet_ && iterationCount_ >= currentIteration_);
}

void TUserIteratorRun::Reset() {
  if (initialised_) {
    iterationCountSet_ = false;
    initialised_ = false;
    finished_ = false;
  }
  exitLoop_ = false;
}

void TUserIteratorRun::GetNextActionSource(TKWAction& action, TKWNextActionSourceState state,
                                           TKWNextAction& answer) {
  GetNextActionSourceEx(action, state, answer, error_, finished_, currentIteration_, NoMoreIterations(),
                        initialised_);
  if (state == nsAfterChildren) exitLoop_ = false;
}

std::shared_ptr<IKWAction> TUserIteratorRun::NextAction(TKWAction& action, const std::shared_ptr<IKWAction>& finished,
                                                        std::shared_ptr<IKWAction> next, bool morePasses) {
  if (!morePasses || !finished) return next;
  // A child that ends the pass without the engine asking after the children (it failed and
  // handed back to the loop) still leads to the next pass.
  if (finished.get() != static_cast<IKWAction*>(&action) && !action.GetNextExcutableChildAction(finished)) {
    return action.Self();
  }
  // Nor does a loop whose children are all comments or disabled end after its first pass.
  if (finished.get() == static_cast<IKWAction*>(&action) && action.GetEnabled() &&
      action.GetActionStatus() == bsCompleted && !action.GetFirstExcutableChildAction()) {
    return action.Self();
  }
  return next;
}

std::string TUserIteratorRun::StatusText(const std::string& base) const {
  if (base.compare(0, 9, "Completed") != 0) return base;
  std::string text;
  const bool finished = NoMoreIterations() || !initialised_ || finished_;
  GetIteratorStatusText(finished, currentIteration_, iterationCountSet_, text,
                        iterationCountSet_ ? iterationCount_ : internalRunCount_);
  return text;
}

}  // namespace quillon
