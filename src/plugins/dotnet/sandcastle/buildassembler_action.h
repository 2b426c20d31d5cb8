// SandCastle - BuildAssembler: builds the topics a manifest names with a configuration, in the
// configuration's folder.
#pragma once

#include <string>

#include "core/actions/execute_base_action.h"

namespace quillon {

// Holds one manifest and one configuration, both checked by Validate and both expanded as required
// texts when the command line is built.
class TKWSandCastleBuildAssemblerAction : public TKWExecuteAbstractAction {
  QUILLON_ACTION(TKWSandCastleBuildAssemblerAction, TKWExecuteAbstractAction)

 public:
  static std::string GetActionName() { return "SandCastle - BuildAssembler"; }

  std::string GetManifestFile() const { return manifestFile_; }
  void SetManifestFile(const std::string& value) { manifestFile_ = value; }
  std::string GetConfigFile() const { return configFile_; }
  void SetConfigFile(const std::string& value) { configFile_ = value; }

  // Shows the manifest as entered, before any expansion, so the description can be built without a
  // running project.
  std::string GetFormattedDescription() override { return InternalGetActionName() + " [ " + manifestFile_ + " ]"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\SandCastle-BuildAssembler.html"; }
  int32_t GetHelpTopicID() override { return 7530; }

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetExecutable() override;
  // Ignores the executable it is given; the folder depends on the configuration file alone.
  std::string GetStartingDir(const std::string& executable) override;

 private:
  std::string manifestFile_;
  // Used twice: its expanded value is the /config argument, and its folder is the starting
  // directory.
  std::string configFile_;
};

}  // namespace quillon
