// The engine's own action types, script engines and script helpers, registered once in a
// fixed order: the order in which types enter their categories is the order editors show.
#pragma once

#include <vector>

namespace quillon {

// One step of the order. Run is empty while the step's unit is not part of the engine yet;
// the step keeps its place so the order stays the one users know.
struct TCoreRegistrationStep {
  const char* What;
  void (*Run)();
};

const std::vector<TCoreRegistrationStep>& CoreRegistrationSteps();

// Runs every step in order, once per process; later calls do nothing.
void RegisterCoreActions();

// The script engines sit above the action model: start-up installs their registration here,
// and the step "script engines" runs it. None installed: the step registers nothing.
void SetScriptEnginesRegistration(void (*run)());
// Likewise for the script library: the steps "action script functions" and "string-list
// script wrapper".
void SetActionScriptFunctionsRegistration(void (*run)());
void SetStringListWrapperRegistration(void (*run)());

namespace core_actions {
// Forgets that the steps ran, as a fresh start of the engine would (tests).
void ResetRegistration();
}  // namespace core_actions

}  // namespace quillon
