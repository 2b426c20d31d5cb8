// The three global assembly cache actions: install assemblies into the cache, remove them,
// and list or clear the cache of downloaded files, through the SDK's gacutil.exe.
#pragma once

#include <string>

#include "plugins/dotnet/dotnet_action.h"

namespace quillon {

// Every property of the three types (all are stored for each) and the force and reference
// switches that install and uninstall share.
class TKWGACAction : public TKWDotNetAction {
  QUILLON_ACTION(TKWGACAction, TKWDotNetAction)

 public:
  // A new GAC action always follows the default SDK version.
  TKWGACAction();

  static std::string GetActionName() { return "GAC Util"; }

  std::string GetAssemblyName() const { return assemblyName_; }
  void SetAssemblyName(const std::string& value) { assemblyName_ = value; }
  std::string GetAssemblyPath() const { return assemblyPath_; }
  void SetAssemblyPath(const std::string& value) { assemblyPath_ = value; }
  std::string GetAssemblyListFile() const { return assemblyListFile_; }
  void SetAssemblyListFile(const std::string& value) { assemblyListFile_ = value; }
  bool GetUseListFile() const { return useListFile_; }
  void SetUseListFile(bool value) { useListFile_ = value; }
  bool GetForce() const { return force_; }
  void SetForce(bool value) { force_ = value; }
  bool GetReferenceCount() const { return referenceCount_; }
  void SetReferenceCount(bool value) { referenceCount_ = value; }
  std::string GetRefScheme() const { return refScheme_; }
  void SetRefScheme(const std::string& value) { refScheme_ = value; }
  std::string GetRefID() const { return refID_; }
  void SetRefID(const std::string& value) { refID_ = value; }
  std::string GetRefDescription() const { return refDescription_; }
  void SetRefDescription(const std::string& value) { refDescription_ = value; }

  TKWDotNetToolType GetDotNetToolType() const override { return ttSDK; }
  std::string GetDotNetTool() const override { return "gacutil.exe"; }

 protected:
  // The force and reference switches.
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  // The list file, or the single assembly with its caption, as the type's main switch's value.
  bool AddAssemblyArgument(ICommandLineBuilder& builder, const char* name, const std::string& text,
                           const char* caption);

 private:
  std::string assemblyName_;
  std::string assemblyPath_;
  std::string assemblyListFile_;
  bool useListFile_ = false;
  bool force_ = false;
  bool referenceCount_ = false;
  std::string refScheme_;
  std::string refID_;
  std::string refDescription_;
};

class TGACInstallAction : public TKWGACAction {
  QUILLON_ACTION(TGACInstallAction, TKWGACAction)

 public:
  static std::string GetActionName() { return "GAC Install"; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\GACInstall.html"; }
  int32_t GetHelpTopicID() override { return 2630; }

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
};

class TGACUninstallAction : public TKWGACAction {
  QUILLON_ACTION(TGACUninstallAction, TKWGACAction)

 public:
  static std::string GetActionName() { return "GAC Uninstall"; }

  bool GetUseAssemblyPath() const { return useAssemblyPath_; }
  void SetUseAssemblyPath(bool value) { useAssemblyPath_ = value; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\GACUninstall.html"; }
  int32_t GetHelpTopicID() override { return 2640; }

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;

 private:
  bool useAssemblyPath_ = false;
};

class TGACListAction : public TKWGACAction {
  QUILLON_ACTION(TGACListAction, TKWGACAction)

 public:
  static std::string GetActionName() { return "GAC Download Cache"; }

  bool GetDeleteDownloadCache() const { return deleteDownloadCache_; }
  void SetDeleteDownloadCache(bool value) { deleteDownloadCache_ = value; }

  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\GACList.html"; }
  int32_t GetHelpTopicID() override { return 2650; }

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;

 private:
  bool deleteDownloadCache_ = false;
};

}  // namespace quillon
