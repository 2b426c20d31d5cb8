// The native image generator's actions: install or uninstall the native image of one assembly,
// given by file or by its name in the global assembly cache, or update every native image.
#pragma once

#include <cstdint>
#include <string>

#include "plugins/dotnet/dotnet_action.h"

namespace quillon {

// Abstract parent of the three ngen commands. The fields live here for all of them, though
// update's command line reads only the queue and verbose flags; a derived class supplies the
// subcommand and decides what its GetCommandLine adds.
class TKWNGen20BaseAction : public TKWDotNetAction {
  QUILLON_ACTION(TKWNGen20BaseAction, TKWDotNetAction)

 public:
  // Selects which of AssemblyName and AssemblyPath is read; the other keeps its text but is
  // ignored.
  bool GetUseAssemblyName() const { return useAssemblyName_; }
  void SetUseAssemblyName(bool value) { useAssemblyName_ = value; }
  std::string GetAssemblyName() const { return assemblyName_; }
  void SetAssemblyName(const std::string& value) { assemblyName_ = value; }
  std::string GetAssemblyPath() const { return assemblyPath_; }
  void SetAssemblyPath(const std::string& value) { assemblyPath_ = value; }
  bool GetDebug() const { return debug_; }
  void SetDebug(bool value) { debug_ = value; }
  bool GetProfile() const { return profile_; }
  void SetProfile(bool value) { profile_ = value; }
  bool GetNoDep() const { return noDep_; }
  void SetNoDep(bool value) { noDep_ = value; }
  // While this is off, ExeConfigPath is ignored; while it is on, the path must expand or
  // AddAssembly throws. UseAppBase and AppBasePath work the same way.
  bool GetUseExecConfig() const { return useExecConfig_; }
  void SetUseExecConfig(bool value) { useExecConfig_ = value; }
  std::string GetExeConfigPath() const { return exeConfigPath_; }
  void SetExeConfigPath(const std::string& value) { exeConfigPath_ = value; }
  bool GetUseAppBase() const { return useAppBase_; }
  void SetUseAppBase(bool value) { useAppBase_ = value; }
  std::string GetAppBasePath() const { return appBasePath_; }
  void SetAppBasePath(const std::string& value) { appBasePath_ = value; }
  bool GetQueued() const { return queued_; }
  void SetQueued(bool value) { queued_ = value; }
  // Read by install alone, and only when Queued is on. The setter does not check the range; ngen
  // defines priorities 1 to 3, with 3 waiting for an idle machine.
  int32_t GetQueuePriority() const { return queuePriority_; }
  void SetQueuePriority(int32_t value) { queuePriority_ = value; }
  bool GetVerbose() const { return verbose_; }
  void SetVerbose(bool value) { verbose_ = value; }

  // Subcommands such as install and update need ngen 2.0 or later.
  std::string GetMinimumSDKVersion() const override { return "v2.0"; }
  TKWDotNetToolType GetDotNetToolType() const override { return ttFramework; }
  std::string GetDotNetTool() const override { return "ngen.exe"; }
  // The base GetCommandLine puts this first on the line, so it must be a subcommand word that ngen
  // knows, without a leading slash.
  virtual std::string GetNGenCommand() const = 0;

 protected:
  // Sets the colon separator and adds the subcommand; the overrides call it before adding anything
  // of their own.
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  // Ignores executable. Returns an empty string when the assembly is given by name or its path
  // cannot be expanded, and otherwise passes the assembly's path to the inherited method.
  std::string GetStartingDir(const std::string& executable) override;
  void BeforeExecute(ICommandLineBuilder& builder) override;

  // The assembly and its switches, for the commands that name one. An unexpandable value raises,
  // which the run reports as a failed command line.
  bool AddAssembly(ICommandLineBuilder& builder);
  // The project tree's subject: the cache name or the file, as stored.
  std::string Subject() const { return useAssemblyName_ ? assemblyName_ : assemblyPath_; }

 private:
  bool useAssemblyName_ = false;
  std::string assemblyName_;
  std::string assemblyPath_;
  bool debug_ = false;
  bool profile_ = false;
  bool noDep_ = false;
  bool useExecConfig_ = false;
  std::string exeConfigPath_;
  bool useAppBase_ = false;
  std::string appBasePath_;
  bool queued_ = false;
  // Equals the default registered for QueuePriority; keep the two the same.
  int32_t queuePriority_ = 3;
  bool verbose_ = false;
};

class TKWNGen20InstallAction : public TKWNGen20BaseAction {
  QUILLON_ACTION(TKWNGen20InstallAction, TKWNGen20BaseAction)

 public:
  static std::string GetActionName() { return "NGen 2.0 Install Native Image"; }
  std::string GetNGenCommand() const override { return "install"; }
  std::string GetFormattedDescription() override { return InternalGetActionName() + " [ " + Subject() + " ]"; }
  std::string GetQuickHelpFilename() override { return "Plugins\\DotNetNGenInstall.html"; }
  int32_t GetHelpTopicID() override { return 5120; }

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
};

// Takes the same assembly settings as install, but its /queue carries no priority.
class TKWNGen20UninstallAction : public TKWNGen20BaseAction {
  QUILLON_ACTION(TKWNGen20UninstallAction, TKWNGen20BaseAction)

 public:
  static std::string GetActionName() { return "NGen 2.0 Uninstall Native Image"; }
  std::string GetNGenCommand() const override { return "uninstall"; }
  std::string GetFormattedDescription() override { return InternalGetActionName() + " [ " + Subject() + " ]"; }
  std::string GetQuickHelpFilename() override { return "Plugins\\DotNetNGenUninstall.html"; }
  int32_t GetHelpTopicID() override { return 5130; }

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
};

class TKWNGen20UpdateAction : public TKWNGen20BaseAction {
  QUILLON_ACTION(TKWNGen20UpdateAction, TKWNGen20BaseAction)

 public:
  static std::string GetActionName() { return "NGen 2.0 Update Native Images"; }
  std::string GetNGenCommand() const override { return "update"; }
  std::string GetQuickHelpFilename() override { return "Plugins\\DotNetNGenUpdate.html"; }
  int32_t GetHelpTopicID() override { return 5140; }

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  // There is no assembly to start beside. Without this override the base would try to expand an
  // assembly path that this command does not publish, and could log a warning about it.
  std::string GetStartingDir(const std::string& /*executable*/) override { return {}; }
};

}  // namespace quillon
