// The base of every loop action: keeps the pass state across the engine's runs of the loop,
// writes the loop variable, runs the loop event scripts and tells the engine where to go next.
// A loop type supplies the values (GetCurrentValue) and, without a known count, its end.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/actions/base_action.h"
#include "core/base/exception.h"

namespace quillon {

class IKWActionScript;

// A loop failure whose message is logged unchanged.
QUILLON_DECLARE_EXCEPTION(EIteratorException, Exception);

// An action injected into a loop (a package-defined loop's own object) that mirrors its state.
class IKWInjectedIterator : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{2A3E834C-3A25-4E47-890A-F22A44EA0871}";
  virtual void SetIterationCount(int32_t value) = 0;
  virtual void SetCurrentIteration(int32_t value) = 0;
  virtual void SetInitialised(bool value) = 0;
  virtual void SetInternalRunCount(int32_t value) = 0;
  virtual void SetExitLoopCalled(bool value) = 0;
  virtual void Reset() = 0;
};

inline constexpr std::string_view kOnFirstRunScript = "OnFirstRun";
inline constexpr std::string_view kOnAfterInitialisationScript = "OnAfterInitialisation";
inline constexpr std::string_view kOnAfterEachIterationScript = "OnAfterEachIteration";
inline constexpr std::string_view kOnBeforeEachIterationScript = "OnBeforeEachIteration";

class TKWBaseIterator : public TKWAction,
                        public IKWInjectedIterator,
                        public IKWActionNeedsRuntimeReset,
                        public IKWIteratorAction {
  QUILLON_ACTION(TKWBaseIterator, TKWAction)

 public:
  TKWBaseIterator();

  // ---- Loop state.
  std::string GetKWVariable() const { return kwVariable_; }
  virtual void SetKWVariable(const std::string& value) { kwVariable_ = value; }
  bool GetVariableNotCompulsory() const { return variableNotCompulsory_; }
  void SetVariableNotCompulsory(bool value) { variableNotCompulsory_ = value; }
  bool GetFailIfNoIterations() const { return failIfNoIterations_; }
  void SetFailIfNoIterations(bool value) { failIfNoIterations_ = value; }
  int32_t GetCurrentIteration() const { return currentIteration_; }
  int32_t GetIterationCount() const { return iterationCount_; }
  bool GetIterationCountKnown() const { return iterationCountKnown_; }
  bool GetInitialised() const { return initialised_; }
  int32_t GetInternalRunCount() const { return internalRunCount_; }
  bool GetExitLoopCalled() const { return exitLoopCalled_; }
  const std::string& GetPendingError() const { return pendingError_; }

  // The setters forward to an injected action that mirrors the loop.
  void SetIterationCount(int32_t value) override;
  void SetCurrentIteration(int32_t value) override;
  void SetInitialised(bool value) override;
  void SetInternalRunCount(int32_t value) override;
  void SetExitLoopCalled(bool value) override;
  // Back to the state before the first pass.
  void Reset() override;
  void ExitLoop() override { SetExitLoopCalled(true); }
  bool IsLoopAction() override { return true; }

  // ---- Hooks of a loop type.
  // The loop value of the current pass.
  virtual TVariant GetCurrentValue() = 0;
  // Whether the loop is done; the base answers from the announced count, so a loop that
  // announces none must override it.
  virtual bool NoMoreIterations();
  // Prepares the first pass; false fails the loop.
  virtual bool BeforeFirstIteration() { return true; }
  virtual void AfterLastIteration() {}
  virtual void AfterEachIteration() {}
  // A loop value as the log shows it: a loop over file or folder names writes their control
  // characters out.
  virtual std::string ShownValue(const std::string& value) { return value; }

  // ---- Overrides of the base action.
  TKWActionType GetActionType() override { return atIteratorAction; }
  std::string GetStatusText() override;
  using TKWAction::GetNextAction;
  std::shared_ptr<IKWAction> GetNextAction(const std::shared_ptr<IKWAction>& action) override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  void GetHiddenProperties(TStringList& list) override;
  void AddActionScripts() override;
  void InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) override;
  void ResetBuildStatus() override;

 protected:
  bool Execute() override;
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& answer) override;

 private:
  void InitialiseIterator();
  void DoIteratorTail();
  // Reads the pass's value into the loop variable and logs it.
  void SetLoopVariable();
  std::shared_ptr<IKWInjectedIterator> Injected() const;

  std::string kwVariable_;
  std::string pendingError_;
  bool initialised_ = false;
  // The items were found by a pass that had read a secret: every pass reads one.
  bool itemsHoldSecret_ = false;
  int32_t internalRunCount_ = 0;
  int32_t currentIteration_ = 0;
  int32_t iterationCount_ = 0;
  bool iterationCountKnown_ = false;
  bool variableNotCompulsory_ = false;
  bool failIfNoIterations_ = false;
  bool resetChildren_ = false;
  bool exitLoopCalled_ = false;
};

// ---- Routines shared with the package-defined loop actions, which keep their own state.

// Adds the four loop scripts to an action and declares their parameters; call it from the
// action's AddActionScripts, not from a constructor, where a subclass's scripts would be lost.
void AddIteratorScriptsInConstructor(TKWAction& action);
// Declares the parameters of a loop script by its name; other scripts are left alone.
void InitialiseIteratorScriptParams(const std::shared_ptr<IKWActionScript>& script);
// Run one loop script when it has text; a failure logs its lines on the action and raises
// Exception "Script error : ", which the step that ran it reports in its own words.
void CallOnFirstRunScriptEvent(TKWAction& action);
void CallOnAfterInitialisationEvent(TKWAction& action, int32_t iterationCount);
void CallOnAfterEachIterationScript(TKWAction& action, int32_t iteration);
void CallOnBeforeEachIterationScript(TKWAction& action, int32_t iteration);
// The loop's answer to the engine's next-step question. A failure becomes the pending error,
// logged by the next run, and the answer naSelf.
void GetNextActionSourceEx(TKWAction& action, TKWNextActionSourceState state, TKWNextAction& nextAction,
                           std::string& pendingError, bool& resetChildren, int32_t iteration,
                           bool noMoreIterations, bool initialised);
// A loop's run by the engine once any pending error is logged: the first run initialises the
// loop (initialise answers whether it now is), a later one ends a pass (tail). A failure is
// logged in the loop's words, naming iteration as it stands then; false fails the run.
bool RunLoopPass(TKWAction& action, bool initialised, const int32_t& iteration, const std::function<bool()>& initialise,
                 const std::function<void()>& tail);
// Runs the loop's clean-up after its last pass; a failure is logged and fails the run.
bool RunLoopCleanUp(TKWAction& action, const std::function<void()>& afterLast);
// The checks before a loop's first pass, raising EIteratorException: failEmpty (the loop has no
// pass and must fail then), a variable the loop needs (compulsory, asked only when none is
// set) or one the project does not define.
void CheckLoopStart(TKWAction& action, bool failEmpty, const std::string& variable,
                    const std::function<bool()>& compulsory);
// Sets the loop variable for the next pass through set; a failure other than the loop's own
// becomes Exception "Error Setting Variable: " + its message.
void SetNextLoopVariable(const std::function<void()>& set);
// The loop's next step once `finished` (the loop or one of its children) ended, given the base
// action's answer next and whether passes remain (asked before the base answer, which clears an
// Exit Loop request): a pass whose children are done leads back to the loop.
std::shared_ptr<IKWAction> GetLoopNextAction(TKWAction& loop, const std::shared_ptr<IKWAction>& finished,
                                             std::shared_ptr<IKWAction> next, bool morePasses);
// "Completed x n" once finished, else "Iteration i of n", cut to "i/n" past 18 characters.
void GetIteratorStatusText(bool finished, int32_t current, bool countKnown, std::string& text, int32_t count);

}  // namespace quillon
