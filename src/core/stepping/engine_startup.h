// Engine start-up: the units' own start-up, run once before the host's first call, and the
// host's InitCore with its fixed order of registrations; ShutDownCore is its counterpart.
#pragma once

#include <vector>

namespace quillon {

// One step of an order. Run is empty while the step's unit is not part of the engine yet; the
// step keeps its place so the order stays the documented one.
struct TStartUpStep {
  const char* What;
  void (*Run)();
};

// What loading the engine does before anything else: the units' start-up, lowest layer first.
const std::vector<TStartUpStep>& UnitStartUpSteps();
// The registrations of InitCore, in their order.
const std::vector<TStartUpStep>& InitCoreSteps();

// Runs the units' start-up once per process; every entry point of the engine calls it first.
void StartUpUnits();

// Runs the registrations once per process, after the units' start-up. A failing step leaves
// the steps before it registered and the engine not initialised, so a later call starts over.
void InitCore();
// After a complete InitCore: forgets the script tables and the registered option objects.
// The engine stays initialised, so a later InitCore does nothing.
void ShutDownCore();
bool IsCoreInitialised();

namespace engine_startup {
// Forgets that the units started and that InitCore ran, as a fresh process would (tests; the
// caller empties the container itself).
void ResetForTests();
// Counts the units as started, for tests that ran their steps by hand.
void MarkUnitsStartedForTests();
}  // namespace engine_startup

}  // namespace quillon
