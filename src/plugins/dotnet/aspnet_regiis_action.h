// ASP.Net IIS Registration: runs the framework's Aspnet_regiis.exe with an option text the user
// writes freely, in a chosen working folder, and fails on the tool's usage text or on any
// line it writes to standard error, whatever its exit code.
#pragma once

#include <atomic>
#include <string>

#include "plugins/dotnet/dotnet_action.h"

namespace quillon {

// The tool and its kind, with no command line of its own.
class TASPIISRegBaseAction : public TKWDotNetAction {
  QUILLON_ACTION(TASPIISRegBaseAction, TKWDotNetAction)

 public:
  TKWDotNetToolType GetDotNetToolType() const override { return ttFramework; }
  std::string GetDotNetTool() const override { return "Aspnet_regiis.exe"; }
};

class TASPIISRegGeneric : public TASPIISRegBaseAction {
  QUILLON_ACTION(TASPIISRegGeneric, TASPIISRegBaseAction)

 public:
  TASPIISRegGeneric() { ChooseInitialVersion(); }

  static std::string GetActionName() { return "ASP.Net IIS Registration"; }

  std::string GetOptions() const { return options_; }
  void SetOptions(const std::string& value) { options_ = value; }
  std::string GetStartDir() const { return startDir_; }
  void SetStartDir(const std::string& value) { startDir_ = value; }

  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\DotNetASPIISReg.html"; }
  int32_t GetHelpTopicID() override { return 2760; }

  // Called on the process's reader threads: both may clear the run's verdict on the output.
  void OnStdOutData(IProcess& process, const std::string& text) override;
  void OnStdErrData(IProcess& process, const std::string& text) override;

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetStartingDir(const std::string& executable) override;
  bool InterpretResult(int32_t exitCode) override;

 private:
  std::string options_;
  std::string startDir_;
  // Whether the run's output so far is free of usage text and error lines.
  std::atomic<bool> outputAccepted_{false};
};

}  // namespace quillon
