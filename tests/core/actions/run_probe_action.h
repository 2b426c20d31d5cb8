// An action type for run-cycle tests: its Execute runs a function the test gives, and its
// variables live in a plain map, so a test needs no project or namespace.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/actions/base_action.h"
#include "core/base/variant.h"

namespace quillon {

class TRunProbeAction : public TKWAction {
  QUILLON_ACTION(TRunProbeAction, TKWAction)

 public:
  static std::string GetActionName() { return "Run Probe"; }

  // The attempt's answer; may raise. Without one every attempt succeeds.
  std::function<bool(TRunProbeAction&)> OnExecute;
  // Applied to every text the action expands; may raise.
  std::function<std::string(const std::string&)> OnExpand;
  TKWActionType Type = atStandardAction;
  int Attempts = 0;
  // A secret published by the type, for the properties log.
  std::string ServerPassword = "hunter2";
  std::string Server = "build01";

  TKWActionType GetActionType() override { return Type; }
  bool ActionExpandExpression(const std::string& text, std::string& expanded) override {
    if (!OnExpand) return false;
    expanded = OnExpand(text);
    return true;
  }

  // Variables: defined when present in the map; SetVariable raises for "Broken".
  bool IsVariableDefined(const std::string& name) override {
    std::lock_guard lock(variablesLock_);
    return variables_.count(name) > 0;
  }
  void SetVariable(const std::string& name, const TVariant& value) override {
    if (name == "Broken") throw Exception("variable store is read-only");
    std::lock_guard lock(variablesLock_);
    variables_[name] = value.ToString();
  }
  void DefineVariable(const std::string& name) {
    std::lock_guard lock(variablesLock_);
    variables_[name];
  }
  std::string Variable(const std::string& name) {
    std::lock_guard lock(variablesLock_);
    return variables_[name];
  }

  // Waits for a termination as waiting action types do.
  bool WaitForTermination(uint32_t milliseconds) { return TerminateEvent().WaitFor(milliseconds) == wrSignaled; }
  bool Terminated() const { return GetTerminated(); }

 protected:
  bool Execute() override {
    ++Attempts;
    return OnExecute ? OnExecute(*this) : true;
  }

 private:
  std::mutex variablesLock_;
  std::map<std::string, std::string> variables_;
};

}  // namespace quillon
