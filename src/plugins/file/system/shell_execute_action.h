// Shell Execute: performs a shell verb (open, print, ...) on one file by running the program
// the machine's settings name for the verb, with the file as one argument; optionally waits up
// to a minute for that program to end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/actions/base_action.h"

namespace quillon {

class IWaitClock;

class TKWShellExecute : public TKWAction {
  QUILLON_ACTION(TKWShellExecute, TKWAction)

 public:
  static constexpr int kWaitMilliseconds = 60000;
  static constexpr const char* kWildcardsRefused =
      "Wildcards are not allowed.  Use with the FileIterator action to perform action on multiple files.";

  TKWShellExecute();

  static std::string GetActionName() { return "Shell Execute"; }
  static std::string GetCopyRight() { return TKWAction::GetCopyRight() + "\r\nShell verbs through the desktop's programs"; }

  std::string GetFileSpec() const { return fileSpec_; }
  // A text with "*" or "?" is refused, the old value kept, and the user told why.
  void SetFileSpec(const std::string& value);
  std::string GetAction() const { return action_; }
  void SetAction(const std::string& value) { action_ = value; }
  std::string GetParameters() const { return parameters_; }
  void SetParameters(const std::string& value) { parameters_ = value; }
  std::string GetWorkingDir() const { return workingDir_; }
  void SetWorkingDir(const std::string& value) { workingDir_ = value; }
  bool GetWaitForCompletion() const { return waitForCompletion_; }
  void SetWaitForCompletion(bool value) { waitForCompletion_ = value; }

  static bool HasWildcards(const std::string& text);

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\ShellExecute.html"; }
  int32_t GetHelpTopicID() override { return 3200; }
  // The clock the wait reads; the steady clock unless a test sets another.
  void SetWaitClock(std::shared_ptr<IWaitClock> clock);

 protected:
  bool Execute() override;

 private:
  std::string fileSpec_;
  std::string action_ = "print";
  std::string parameters_;
  std::string workingDir_;
  bool waitForCompletion_ = false;
  std::shared_ptr<IWaitClock> clock_;
};

}  // namespace quillon
