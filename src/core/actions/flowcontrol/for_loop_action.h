// "For Loop": counts from a start value to an end value (inclusive) by a step, each bound a
// fixed number or read from a variable before every pass.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/base_iterator.h"

namespace quillon {

class TKWForLoop : public TKWBaseIterator {
  QUILLON_ACTION(TKWForLoop, TKWBaseIterator)

 public:
  TKWForLoop();

  static std::string GetActionName() { return "For Loop"; }
  int32_t GetHelpTopicID() override { return 5020; }
  std::string GetQuickHelpFilename() override { return "ForLoop.html"; }

  int32_t FromValue = 0;
  int32_t ToValue = 0;
  int32_t StepValue = 1;
  bool UseFromVariable = false;
  bool UseToVariable = false;
  bool UseStepVariable = false;
  std::string FromVariable;
  std::string ToVariable;
  std::string StepVariable;
  bool SubtractOneFromVar = false;
  bool LoopValueInLogTitle = true;

  // The bounds as they stand now; 64-bit, so a bound at the 32-bit limit never wraps.
  int64_t GetFrom();
  int64_t GetTo();
  int64_t GetStep();
  int64_t GetLoopValue();
  void SetLoopValue(int64_t value);
  // 1 the loop variable, 2 to 4 the start, end and step (variable name or number).
  std::string GetKeyValue(int32_t key);

  bool BeforeFirstIteration() override;
  void AfterEachIteration() override;
  bool NoMoreIterations() override;
  TVariant GetCurrentValue() override;

  std::string GetFormattedDescription() override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;

 private:
  void ReadBounds();
  int64_t ReadBound(bool useVariable, const std::string& variable, int32_t value);

  int64_t loopValue_ = 0;
  int64_t from_ = 0;
  int64_t to_ = 0;
  int64_t step_ = 1;
};

// The passes from..to by step, floor((to - from) / step) + 1, kept within 0 and the largest
// count a loop announces.
int32_t ForLoopIterationCount(int64_t from, int64_t to, int64_t step);

void RegisterForLoopAction();

}  // namespace quillon
