// The assembly linker's action: a free command line for "al.exe", run in a folder of the
// user's choice so that relative file names in the options resolve there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "plugins/dotnet/dotnet_action.h"

namespace quillon {

// The tool and its kind, with no command line of its own; new actions follow the default version.
class TALBaseAction : public TKWDotNetAction {
  QUILLON_ACTION(TALBaseAction, TKWDotNetAction)

 public:
  TALBaseAction();

  TKWDotNetToolType GetDotNetToolType() const override { return ttBoth; }
  std::string GetDotNetTool() const override { return "al.exe"; }
};

class TALGenericAL : public TALBaseAction {
  QUILLON_ACTION(TALGenericAL, TALBaseAction)

 public:
  static std::string GetActionName() { return "Run AL.EXE"; }

  std::string GetOptions() const { return options_; }
  void SetOptions(const std::string& value) { options_ = value; }
  std::string GetStartDir() const { return startDir_; }
  void SetStartDir(const std::string& value) { startDir_ = value; }

  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\DotNetAL.html"; }
  int32_t GetHelpTopicID() override { return 2750; }

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetStartingDir(const std::string& executable) override;

 private:
  std::string options_;
  std::string startDir_;
};

}  // namespace quillon
