// One output monitor of an action: matches each log line against a text, wildcard pattern or
// regular expression and reacts (tags, hides, terminates, fails or collects into a variable).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/actions/output_monitor_interfaces.h"
#include "core/serialization/serializable_object.h"

namespace quillon {

class IRegularExpression;

// Not thread-safe by itself: the action calls it only from inside its message pipeline,
// which it serialises.
class TKWActionOutputMonitor : public TSerializableObject, public IKWActionOutputMonitor {
  QUILLON_CLASS(TKWActionOutputMonitor, TSerializableObject)

 public:
  TKWActionOutputMonitor();
  ~TKWActionOutputMonitor() override;

  bool GetResult(bool actionResult, const std::shared_ptr<IKWAction>& action) override;
  void MonitorOutput(const std::shared_ptr<IKWAction>& action, std::string& message, bool& suppress,
                     TStatusTag& tag, const TMonitorExpandExpressionProc& expand) override;
  void Reset() override;

  TMonitorBehaviour GetBehaviour() const override { return behaviour_; }
  TMonitorMatchMode GetMatchMode() const override { return matchMode_; }
  void SetBehaviour(TMonitorBehaviour value) override { behaviour_ = value; }
  void SetMatchMode(TMonitorMatchMode value) override;
  std::string GetMatchString() const override { return matchString_; }
  void SetMatchString(const std::string& value) override { matchString_ = value; }
  bool GetCaseSensitive() const override { return caseSensitive_; }
  void SetCaseSensitive(bool value) override;
  std::string GetVariableName() const override { return variableName_; }
  void SetVariableName(const std::string& value) override { variableName_ = value; }
  bool GetWholeWords() const override { return wholeWords_; }
  void SetWholeWords(bool value) override;

  // What the last attempt left behind, for the action's editors and tests.
  int GetMatchCount() const noexcept { return matchCount_; }
  const std::string& GetMatchedOutput() const noexcept { return matchedOutput_; }
  const std::string& GetError() const noexcept { return error_; }
  // The pattern built from the expanded match string.
  const std::string& GetActualMatchString() const noexcept { return actualMatchString_; }

 private:
  // The effect of one line on the message it belongs to.
  struct TLineVerdict {
    bool suppress = false;
    bool tagSet = false;
    TStatusTag tag = TStatusTag::Information;
  };

  void RebuildExpression(const std::string& expanded);
  TLineVerdict MonitorLine(const std::shared_ptr<IKWAction>& action, std::string_view line, bool suppress);
  void TerminateOnMatch(IKWAction& action, std::string_view line);
  void MonitorLines(const std::shared_ptr<IKWAction>& action, std::string& message, bool& suppress,
                    TStatusTag& tag);
  bool JudgeResult(bool actionResult, IKWAction& action);

  int matchCount_ = 0;
  std::string matchedOutput_;
  TMonitorMatchMode matchMode_ = mmString;
  TMonitorBehaviour behaviour_ = mbFailIfFound;
  std::string matchString_;
  std::string expandedMatchString_;
  std::string actualMatchString_;
  bool caseSensitive_ = false;
  bool wholeWords_ = false;
  std::string variableName_;
  std::string error_;
  bool hasError_ = false;  // also for a failure whose message is empty
  std::shared_ptr<IRegularExpression> regExpr_;
  bool terminateFailed_ = false;
};

namespace output_monitor_impl {
// Registers the class for project files as "action.outputmonitor" and binds
// IKWActionOutputMonitor to it in the service container, a new monitor per resolution.
void RegisterTypes();
}  // namespace output_monitor_impl

}  // namespace quillon
