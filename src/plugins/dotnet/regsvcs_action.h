// Serviced Components Installation Tool: runs the framework's regsvcs.exe, in the assembly's
// folder, to install an assembly's serviced components into a COM+ application or to
// uninstall them.
#pragma once

#include <string>

#include "core/base/reflection/enum_info.h"
#include "plugins/dotnet/dotnet_action.h"

namespace quillon {

// The mode does more than pick the first switches: raUninstall also suppresses the installation
// settings, and raCreate suppresses the reconfigure choice.
QUILLON_ENUM(TSvcCreateMode, raFindCreate, raFindExpect, raCreate, raUninstall)

class TRegsvcsAction : public TKWDotNetAction {
  QUILLON_ACTION(TRegsvcsAction, TKWDotNetAction)

 public:
  // Called from this constructor, where virtual calls already reach this class's overrides such as
  // GetDotNetTool; during the base's construction they would not.
  TRegsvcsAction() { ChooseInitialVersion(); }

  static std::string GetActionName() { return "Serviced Components Installation Tool  [REGSVCS]"; }

  // The text properties keep what was entered, expressions included; expansion happens when the
  // command line is built and again for the starting folder.
  std::string GetAssemblyFile() const { return assemblyFile_; }
  void SetAssemblyFile(const std::string& value) { assemblyFile_ = value; }
  std::string GetAppRootDir() const { return appRootDir_; }
  void SetAppRootDir(const std::string& value) { appRootDir_ = value; }
  std::string GetAppName() const { return appName_; }
  void SetAppName(const std::string& value) { appName_ = value; }
  TSvcCreateMode GetCreateMode() const { return createMode_; }
  void SetCreateMode(TSvcCreateMode value) { createMode_ = value; }
  // Has no effect while the mode is raUninstall; the same holds for the next two flags and the
  // type library name.
  bool GetComponentsOnly() const { return componentsOnly_; }
  void SetComponentsOnly(bool value) { componentsOnly_ = value; }
  bool GetUseExistingTypeLibrary() const { return useExistingTypeLibrary_; }
  void SetUseExistingTypeLibrary(bool value) { useExistingTypeLibrary_ = value; }
  // False is not silence: it writes "/reconfig", and true writes "/noreconfig". With raFindCreate
  // or raFindExpect one of the two is therefore present.
  bool GetNoReconfigure() const { return noReconfigure_; }
  void SetNoReconfigure(bool value) { noReconfigure_ = value; }
  std::string GetPartitionName() const { return partitionName_; }
  void SetPartitionName(const std::string& value) { partitionName_ = value; }
  std::string GetTlbFileName() const { return tlbFileName_; }
  void SetTlbFileName(const std::string& value) { tlbFileName_ = value; }
  // Applies in every mode, uninstalling included.
  bool GetQuietMode() const { return quietMode_; }
  void SetQuietMode(bool value) { quietMode_ = value; }

  std::string GetFormattedDescription() override;
  // Only the assembly is required; the version checks wait for the run.
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\Regsvcs.html"; }
  int32_t GetHelpTopicID() override { return 6740; }
  TKWDotNetToolType GetDotNetToolType() const override { return ttFramework; }
  std::string GetDotNetTool() const override { return "regsvcs.exe"; }

 protected:
  // On false the builder may already hold some of the arguments, so its contents are not a
  // complete command.
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetStartingDir(const std::string& executable) override;
  void BeforeExecute(ICommandLineBuilder& builder) override;

 private:
  // "/name:value" when the text expands to something; false when the expansion failed.
  bool AddOptional(ICommandLineBuilder& builder, const char* name, const char* caption, const std::string& text);

  std::string assemblyFile_;
  std::string appRootDir_;
  std::string appName_;
  // Matches the default published for CreateMode in the class registration; keep the two equal.
  TSvcCreateMode createMode_ = raFindCreate;
  bool componentsOnly_ = false;
  bool useExistingTypeLibrary_ = false;
  bool noReconfigure_ = false;
  std::string partitionName_;
  std::string tlbFileName_;
  bool quietMode_ = false;
};

}  // namespace quillon
