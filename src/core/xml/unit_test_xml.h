// The one XML shape in which actions that run unit tests report their results, so the run
// log and a CI server can show them: one result, a run's totals, and their XML text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/base/datetime.h"

namespace quillon {

struct TKWUnitTestResult {
  bool Result = false;  // passed
  bool Executed = false;
  std::string Name;
  std::string Message;
  std::string StackTrace;
  int64_t Time = 0;  // in the unit of the producing action
  TDateTime StartTime = 0;
  TDateTime EndTime = 0;

  // One "KWUnitTestResult" element: the name escaped for an attribute, the times to the
  // millisecond, message and stack trace in CDATA sections.
  std::string AsXmlString() const;
};

using TKWArrayOfNUnitTestResult = std::vector<TKWUnitTestResult>;

// The totals of one run over its own copy of the results.
class TKWUnitTestRun {
 public:
  // Copies the results; the name is empty and every total 0.
  explicit TKWUnitTestRun(TKWArrayOfNUnitTestResult results) : Results(std::move(results)) {}

  // "KWUnitTestRun" with the totals (the duration in general format, 15 digits at most) and a
  // "Results" element holding every result, without declaration or line breaks.
  std::string AsXmlString() const;

  std::string Name;
  int32_t TotalRun = 0;
  int32_t TotalNotRun = 0;
  int32_t TotalPassed = 0;
  int32_t TotalFailed = 0;
  double TotalDuration = 0;
  TKWArrayOfNUnitTestResult Results;
};

// A run named name over the results with its totals: executed results add their time and
// count as passed or failed, the others as not run.
std::unique_ptr<TKWUnitTestRun> GetResultsTotal(const TKWArrayOfNUnitTestResult& results, const std::string& name);

}  // namespace quillon
