// Turns MSBuild's console output back into the action's log: with structured logging each line
// is "|NN|text" from the product's logger (messages, warnings and errors with counters, nested
// message groups); without it the closing summary lines give the totals.
#pragma once

#include <string>
#include <string_view>

#include "core/types/action_types.h"
#include "plugins/dotnet/msbuild/msbuild_locator.h"

namespace quillon {

// Where the helper writes: the owning action's log.
class IMSBuildLogSink {
 public:
  virtual ~IMSBuildLogSink() = default;
  virtual void LogLine(const std::string& text, TStatusTag tag) = 0;
  virtual void OpenGroup(const std::string& title) = 0;
  virtual void CloseGroup(TStatusTag tag) = 0;
};

class TKWMSBuildStructuredOutputHelper {
 public:
  explicit TKWMSBuildStructuredOutputHelper(IMSBuildLogSink& sink) : sink_(sink) {}

  // A run begins: the counters start at 0. expandedBuildFile is the project as the run uses it.
  void Start(const std::string& expandedBuildFile, bool structuredOutput);
  // One line of the logger's output, without its line break.
  void ProcessLine(std::string_view line);
  // One line of plain console output: MSBuild's summary "    3 Warning(s)" adds to the totals.
  void CheckForErrorsAndWarnings(std::string_view line);

  static std::string GetLoggerAssembly(TMSBuildVersion version);

  int WarningCount() const { return warningCount_; }
  int ErrorCount() const { return errorCount_; }
  bool StructuredOutput() const { return structuredOutput_; }
  const std::string& BuildFile() const { return buildFile_; }

 private:
  IMSBuildLogSink& sink_;
  bool structuredOutput_ = false;
  int warningCount_ = 0;
  int errorCount_ = 0;
  std::string buildFile_;
};

}  // namespace quillon
