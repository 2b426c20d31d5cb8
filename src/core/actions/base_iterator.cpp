/*
 * Repeats an action's children by sending control back to the loop action before each pass. The
 * first Execute initialises the loop and sets the first value; later ones run the tail, which
 * advances the counter and sets the next value. Between those runs GetNextActionSource and
 * GetNextAction choose the first child, the loop itself or the parent. All of them read the same
 * run state (initialised, counter, count, exit request), which the setters mirror into an injected
 * iterator. The free functions take plain actions and callbacks, so they do not depend on the loop
 * class.
 */
#include "core/actions/base_iterator.h"

#include <algorithm>
#include <exception>
#include <functional>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/event_script_call.h"
#include "core/actions/shown_text.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/trim.h"
#include "core/base/variant.h"
#include "core/variables/step_secret_scope.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWBaseIterator) {
  c.Property("KWVariable", &TKWBaseIterator::GetKWVariable,
             [](TKWBaseIterator& a, const std::string& v) { a.SetKWVariable(v); });
  // Run state, shown but never written back.
  c.Property("CurrentIteration", &TKWBaseIterator::GetCurrentIteration);
  c.Property("IterationCount", &TKWBaseIterator::GetIterationCount);
  // With both flags at their declared default, a loop needs a variable and accepts having no
  // passes at all.
  c.Property("VariableNotCompulsory", &TKWBaseIterator::GetVariableNotCompulsory,
             &TKWBaseIterator::SetVariableNotCompulsory)
      .Default(false);
  c.Property("FailIfNoIterations", &TKWBaseIterator::GetFailIfNoIterations, &TKWBaseIterator::SetFailIfNoIterations)
      .Default(false);
}

namespace {

const std::string kScriptErrorRule(54, '-');

// Runs one loop script; valueName (may be empty) receives value. A failing per-pass script
// also tells after how many passes it stopped the loop.
void CallLoopScript(TKWAction& action, std::string_view name, std::string_view valueName, int32_t value,
                    bool perPass) {
  auto script = action.GetScriptByName(std::string(name));
  // A missing or blank script counts as success, so loops without scripts pay nothing and log
  // nothing.
  if (!script || IsBlankText(script->GetScript())) return;
  std::string reason;
  bool ran = false;
  try {
    // Setting the parameters is inside the try block, so a failure here is reported exactly like a
    // failure of the script itself.
    SetScriptParam(*script, "Action", ScriptObjectOf(action.Self()));
    if (!valueName.empty()) SetScriptParam(*script, std::string(valueName), TVariant(value));
    TVariant result;
    ran = action.ExecuteScript(std::string(name), result);
  } catch (const std::exception& e) {
    reason = ExceptionMessage(e);
  }
  // ExecuteScript can also fail by answering false without throwing. The reason is then empty, but
  // the report and the exception below still follow.
  if (ran) return;
  action.SendMessage(kScriptErrorRule, TStatusTag::Error);
  action.SendMessage("Error in " + std::string(name) + " : " + script->GetScriptLanguage(), TStatusTag::Error);
  // For the per-pass scripts value is the pass number, so a failure in pass 3 logs "Iterator
  // stopped after 3 iterations".
  if (perPass) action.SendMessage("Iterator stopped after " + std::to_string(value) + " iterations", TStatusTag::Error);
  action.SendMessage(kScriptErrorRule, TStatusTag::Error);
  // Not an EIteratorException: the step that ran the script says what the loop was doing.
  throw Exception("Script error : " + reason);
}

}  // namespace

// ---- Unit routines.

void AddIteratorScriptsInConstructor(TKWAction& action) {
  for (std::string_view name : {kOnFirstRunScript, kOnAfterInitialisationScript, kOnAfterEachIterationScript,
                                kOnBeforeEachIterationScript}) {
    InitialiseIteratorScriptParams(action.AddScript(std::string(name)));
  }
}

void InitialiseIteratorScriptParams(const std::shared_ptr<IKWActionScript>& script) {
  if (!script) return;
  const std::string name = script->GetName();
  const bool first = name == kOnFirstRunScript;
  const bool initialised = name == kOnAfterInitialisationScript;
  const bool perPass = name == kOnAfterEachIterationScript || name == kOnBeforeEachIterationScript;
  // Must come before the parameters are cleared: scripts that do not belong to the loop leave here
  // with their own parameters intact.
  if (!first && !initialised && !perPass) return;
  auto params = script->GetParams();
  if (!params) return;
  // This can run more than once for the same script, on adding it and again from
  // InitialiseScriptParams. Without clearing, each name would be added again. The names must match
  // those CallLoopScript fills in.
  params->Clear();
  params->Add("Action", ptConst);
  if (initialised) params->Add("IterationCount", ptConst);
  if (perPass) params->Add("Iteration", ptConst);
}

// The 0 is a filler: with an empty value name no number is passed to the script.
void CallOnFirstRunScriptEvent(TKWAction& action) { CallLoopScript(action, kOnFirstRunScript, {}, 0, false); }

void CallOnAfterInitialisationEvent(TKWAction& action, int32_t iterationCount) {
  CallLoopScript(action, kOnAfterInitialisationScript, "IterationCount", iterationCount, false);
}

void CallOnAfterEachIterationScript(TKWAction& action, int32_t iteration) {
  CallLoopScript(action, kOnAfterEachIterationScript, "Iteration", iteration, true);
}

void CallOnBeforeEachIterationScript(TKWAction& action, int32_t iteration) {
  CallLoopScript(action, kOnBeforeEachIterationScript, "Iteration", iteration, true);
}

void GetNextActionSourceEx(TKWAction& action, TKWNextActionSourceState state, TKWNextAction& nextAction,
                           std::string& pendingError, bool& resetChildren, int32_t iteration,
                           bool noMoreIterations, bool initialised) {
  // A loop that has not been initialised has no pass to offer, so control goes straight back to
  // the parent.
  if (!initialised) {
    nextAction = naDelegateToParent;
    return;
  }
  try {
    if (state == nsBeforeChildren) {
      if (noMoreIterations) {
        nextAction = naDelegateToParent;
        // Tells the next Execute to reset the children before it starts, which a loop nested in
        // another loop needs when it runs again.
        resetChildren = true;
      } else {
        // The script runs only when a pass really follows. If it throws, the handler below sends
        // control to the loop instead of the first child.
        CallOnBeforeEachIterationScript(action, iteration);
        nextAction = naFirstChild;
      }
    } else if (noMoreIterations) {
      action.SetActionStatus(bsCompleted);
      nextAction = naDelegateToParent;
      resetChildren = true;
    } else {
      // Another pass is due: running the loop action again performs the tail, which moves on to
      // the next value.
      nextAction = naSelf;
    }
  } catch (const std::exception& e) {
    // This function has no result with which to fail the run. The message is kept, and choosing
    // the loop itself makes its next Execute log it and fail.
    pendingError = ExceptionMessage(e);
    nextAction = naSelf;
  }
}

namespace {

// Runs one step of a loop run. An EIteratorException logs its message (when there is one),
// any other exception is logged by logOther; either fails the run.
template <class Step, class LogOther>
bool RunLoopStep(TKWAction& action, Step step, LogOther logOther) {
  try {
    step();
    return true;
  } catch (const EIteratorException& e) {
    // An empty message fails the run without a line of its own.
    if (!e.Message().empty()) action.SendMessage(e.Message(), TStatusTag::Error);
  } catch (const std::exception& e) {
    logOther(ExceptionMessage(e));
  }
  return false;
}

}  // namespace

bool RunLoopPass(TKWAction& action, bool initialised, const int32_t& iteration, const std::function<bool()>& initialise,
                 const std::function<void()>& tail) {
  if (initialised) {
    // The counter comes in by reference, so the message shows the value it has when the step
    // fails, not when it began.
    return RunLoopStep(action, tail, [&](const std::string& message) {
      action.SendMessage("Error updating iterator status after iteration #" + std::to_string(iteration) + " : ",
                         TStatusTag::Error);
      action.SendMessage(message, TStatusTag::Error);
    });
  }
  return RunLoopStep(
      action,
      [&] {
        // A false answer without an exception would otherwise look like success, so it is turned
        // into a failure with a general text.
        if (!initialise()) throw Exception("An unknown error prevented initialisation.");
      },
      [&](const std::string& message) {
        action.SendMessage("The iterator could not be initialised.", TStatusTag::Error);
        // An exception with empty text leaves just the general line above; InitialiseIterator uses
        // this when BeforeFirstIteration declines.
        if (!message.empty()) action.SendMessage(message, TStatusTag::Error);
      });
}

bool RunLoopCleanUp(TKWAction& action, const std::function<void()>& afterLast) {
  return RunLoopStep(action, afterLast, [&](const std::string& message) {
    action.SendMessage("Error cleaning up after iterator : ", TStatusTag::Error);
    action.SendMessage(message, TStatusTag::Error);
  });
}

void CheckLoopStart(TKWAction& action, bool failEmpty, const std::string& variable,
                    const std::function<bool()>& compulsory) {
  if (failEmpty) throw EIteratorException("Failing because there are no iterations to perform.");
  if (variable.empty()) {
    // The callback is asked only when no variable is named. A loop that may do without one passes
    // here, while a name that is given must be defined in either case.
    if (compulsory()) throw EIteratorException("No variable has been set for the iterator.");
  } else if (!action.IsVariableDefined(variable)) {
    throw EIteratorException("Iterator variable " + variable + " has not been defined.");
  }
}

void SetNextLoopVariable(const std::function<void()>& set) {
  try {
    set();
  } catch (const EIteratorException&) {
    // These messages are logged as they stand, so they pass through without the prefix added
    // below.
    throw;
  } catch (const std::exception& e) {
    throw Exception("Error Setting Variable: " + ExceptionMessage(e));
  }
}

std::shared_ptr<IKWAction> GetLoopNextAction(TKWAction& loop, const std::shared_ptr<IKWAction>& finished,
                                             std::shared_ptr<IKWAction> next, bool morePasses) {
  // With no further pass, or nothing finished yet, the answer already worked out by the base
  // stands.
  if (!morePasses || !finished) return next;
  // A child that ends the pass without the engine asking after the children (it failed and
  // handed back to the loop) still leads to the next pass.
  if (finished.get() != static_cast<IKWAction*>(&loop) && !loop.GetNextExcutableChildAction(finished)) {
    return loop.Self();
  }
  // Nor does a loop whose children are all Comments or disabled end after its first pass.
  if (finished.get() == static_cast<IKWAction*>(&loop) && loop.GetEnabled() &&
      loop.GetActionStatus() == bsCompleted && !loop.GetFirstExcutableChildAction()) {
    // The loop returns to itself only with status bsCompleted, so a failed loop is not started
    // over.
    return loop.Self();
  }
  return next;
}

void GetIteratorStatusText(bool finished, int32_t current, bool countKnown, std::string& text, int32_t count) {
  if (finished) {
    // The counter ends one past the last full pass: with 5 items it stands at 6, and the smaller
    // number gives "Completed x 5". Left early in pass 2 of 5, it gives "Completed x 2".
    text = "Completed x " + std::to_string(std::min(current, count));
    return;
  }
  text = "Iteration " + std::to_string(current);
  if (countKnown) text += " of " + std::to_string(count);
  // 18 keeps "Iteration 2 of 120" whole.
  if (text.size() > 18) {
    // "Iteration 12 of 120" has 19 characters and becomes "12/120".
    text = std::to_string(current);
    if (countKnown) text += "/" + std::to_string(count);
  }
}

// ---- The loop action.

TKWBaseIterator::TKWBaseIterator() = default;

// The script list is made on first use, by the most derived type, so a loop type's own
// AddActionScripts override adds its scripts after these.
void TKWBaseIterator::AddActionScripts() {
  TKWAction::AddActionScripts();
  AddIteratorScriptsInConstructor(*this);
}

std::shared_ptr<IKWInjectedIterator> TKWBaseIterator::Injected() const {
  // Null when nothing is injected or the injected object is not an iterator; the setters below
  // then change just their own field.
  return std::dynamic_pointer_cast<IKWInjectedIterator>(GetInjected());
}

void TKWBaseIterator::SetIterationCount(int32_t value) {
  iterationCount_ = value;
  // Announcing a count is what makes it known. Until then NoMoreIterations ignores
  // iterationCount_, whatever number it holds.
  iterationCountKnown_ = true;
  if (auto injected = Injected()) injected->SetIterationCount(value);
}

void TKWBaseIterator::SetCurrentIteration(int32_t value) {
  currentIteration_ = value;
  if (auto injected = Injected()) injected->SetCurrentIteration(value);
}

void TKWBaseIterator::SetInitialised(bool value) {
  initialised_ = value;
  if (auto injected = Injected()) injected->SetInitialised(value);
}

void TKWBaseIterator::SetInternalRunCount(int32_t value) {
  internalRunCount_ = value;
  if (auto injected = Injected()) injected->SetInternalRunCount(value);
}

void TKWBaseIterator::SetExitLoopCalled(bool value) {
  exitLoopCalled_ = value;
  if (auto injected = Injected()) injected->SetExitLoopCalled(value);
}

void TKWBaseIterator::Reset() {
  // The fields are written directly, and the injected iterator gets one Reset instead of a call
  // per field. The counters keep their last values.
  exitLoopCalled_ = false;
  iterationCountKnown_ = false;
  initialised_ = false;
  resetChildren_ = false;
  if (auto injected = Injected()) injected->Reset();
}

void TKWBaseIterator::ResetBuildStatus() {
  // The base resets the loop itself through its runtime-reset interface.
  TKWAction::ResetBuildStatus();
  // A parked error belongs to the run that raised it. Left in place, it would fail the first
  // Execute of the next build.
  pendingError_.clear();
}

bool TKWBaseIterator::NoMoreIterations() {
  // The order matters: an exit request ends the loop in any state, while a loop not yet
  // initialised still counts as having passes. With a count of 3 the answer is false for passes 1
  // to 3 and true at 4; with a count of 0 it is true at once.
  if (exitLoopCalled_) return true;
  if (!initialised_) return false;
  if (iterationCountKnown_ && iterationCount_ >= currentIteration_) return false;
  return true;
}

bool TKWBaseIterator::Execute() {
  // Set when choosing the next action failed. It is cleared as it is logged, so it fails one run
  // only.
  if (!pendingError_.empty()) {
    SendMessage(pendingError_, TStatusTag::Error);
    pendingError_.clear();
    return false;
  }
  // Taking the smaller number restarts the count when the action's own run count starts over: 0
  // against an old 4 gives 1, while 2 and 2 give 3.
  SetInternalRunCount(1 + std::min(GetRunCount(), internalRunCount_));
  if (resetChildren_) ResetChildrenAtRuntime(true);
  const bool ready = RunLoopPass(
      *this, initialised_, currentIteration_,
      [&] {
        InitialiseIterator();
        return initialised_;
      },
      [&] { DoIteratorTail(); });
  if (!ready) return false;
  // Success with passes left: the children run next, and the clean-up below waits for the final
  // run.
  if (!NoMoreIterations()) return true;
  // This run found no further pass, so it is not counted. Three items take four runs of Execute,
  // and the number goes from 4 back to 3.
  SetInternalRunCount(internalRunCount_ - 1);
  return RunLoopCleanUp(*this, [&] { AfterLastIteration(); });
}

void TKWBaseIterator::InitialiseIterator() {
  SetExitLoopCalled(false);
  CallOnFirstRunScriptEvent(*this);
  // The empty text leads RunLoopPass to log only its general line.
  if (!BeforeFirstIteration()) throw Exception(std::string());
  // Remembers whether a secret had been read by the time the items were gathered. Later passes may
  // read none themselves, so SetLoopVariable notes it again for each of them.
  itemsHoldSecret_ = TStepSecretScope::SecretRead();
  SetCurrentIteration(1);
  // Counter and flag must be set before the check below. An uninitialised loop always claims to
  // have passes left, and FailIfNoIterations would then never fail.
  SetInitialised(true);
  CheckLoopStart(*this, failIfNoIterations_ && NoMoreIterations(), kwVariable_,
                 [&] { return !variableNotCompulsory_; });
  // With no items there is no current value to ask for. The script after it still runs, and gets
  // the count.
  if (!NoMoreIterations()) SetLoopVariable();
  CallOnAfterInitialisationEvent(*this, iterationCount_);
}

void TKWBaseIterator::DoIteratorTail() {
  // Runs before the counter moves, so the script still sees the number and the variable value of
  // the pass just finished.
  CallOnAfterEachIterationScript(*this, currentIteration_);
  AfterEachIteration();
  SetCurrentIteration(currentIteration_ + 1);
  if (NoMoreIterations()) {
    SendMessage("No more items found - iteration ended", TStatusTag::Success);
    // Holds the finished state, so that the question asked before the children also gets "no more"
    // and hands over to the parent.
    SetExitLoopCalled(true);
    return;
  }
  SetNextLoopVariable([&] { SetLoopVariable(); });
}

void TKWBaseIterator::SetLoopVariable() {
  if (itemsHoldSecret_) TStepSecretScope::NoteSecretRead();
  // Read before the name is tested, so a loop without a variable still asks for its value on each
  // pass.
  const TVariant value = GetCurrentValue();
  if (kwVariable_.empty()) return;
  SetVariable(kwVariable_, value);
  SendMessage("Variable " + kwVariable_ + " set to " + ShownValue(ShownDerivedText(*this, value.ToString(), "", "")),
              TStatusTag::Information);
}

void TKWBaseIterator::GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& answer) {
  GetNextActionSourceEx(*this, state, answer, pendingError_, resetChildren_, currentIteration_, NoMoreIterations(),
                        initialised_);
  // An exit request serves for one decision. It is cleared only after NoMoreIterations has been
  // read for the call above; earlier, the request would be lost.
  if (state == nsAfterChildren) SetExitLoopCalled(false);
}

std::shared_ptr<IKWAction> TKWBaseIterator::GetNextAction(const std::shared_ptr<IKWAction>& action) {
  // Asked before the base answer, which clears an Exit Loop request: a loop that was told to
  // exit must not start over.
  const bool morePasses = initialised_ && !NoMoreIterations();
  return GetLoopNextAction(*this, action, TKWAction::GetNextAction(action), morePasses);
}

std::string TKWBaseIterator::GetStatusText() {
  std::string text = TKWAction::GetStatusText();
  // Only a completed status is replaced; other texts from the base stay as they are.
  if (text.compare(0, 9, "Completed") != 0) return text;
  // A loop that handed back to its parent is finished even when Exit Loop ended it (its flag is
  // cleared by then). Without an announced count, the passes actually run stand in for it.
  const bool finished = NoMoreIterations() || !initialised_ || resetChildren_;
  GetIteratorStatusText(finished, currentIteration_, iterationCountKnown_, text,
                        iterationCountKnown_ ? iterationCount_ : internalRunCount_);
  return text;
}

void TKWBaseIterator::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  list.Add("[" + InternalGetActionName() + "]");
  list.Add("KWVariable=Loop Value Variable");
  list.Add("FailIfNoIterations=Fail if no iterations");
}

void TKWBaseIterator::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  list.Add("KWVariable=The name of the variable that is set to the loop value for each iteration");
  list.Add("FailIfNoIterations=Fail the action if no iterations will be performed");
}

void TKWBaseIterator::GetHiddenProperties(TStringList& list) {
  TKWAction::GetHiddenProperties(list);
  // These stay registered as properties; the list only names them as hidden.
  list.Add("IterationCount");
  list.Add("CurrentIteration");
  list.Add("VariableNotCompulsory");
}

void TKWBaseIterator::InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) {
  TKWAction::InitialiseScriptParams(script);
  // Comes after the base so that the loop scripts end up with the loop's parameters; for other
  // scripts the base's result stands.
  InitialiseIteratorScriptParams(script);
}

}  // namespace quillon
