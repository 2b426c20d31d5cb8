// The deployment manifest tool's action: creates an application or deployment manifest, or
// updates one, optionally signed with a certificate. The tool's whole output is judged after it
// ends, as it reports some faults only there and still exits with 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/base/reflection/enum_info.h"
#include "plugins/dotnet/dotnet_action.h"

namespace quillon {

// Selects the branch in GetCommandLine and the extra rules in Validate; a new mode needs a case in
// that switch, as there is no default branch.
QUILLON_ENUM(TKWDotNetManifestMode, mmApplication, mmDeployment, mmUpdate)

class TKWMageAction : public TKWDotNetAction {
  QUILLON_ACTION(TKWMageAction, TKWDotNetAction)

 public:
  // Picks the initial tool version and sets the output to be captured whole, which the check in
  // OnProcessOutput relies on.
  TKWMageAction();
  static std::string GetActionName() { return "Manifest Generation and Editing Tool [MAGE]"; }

  std::string GetProjectPath() const { return projectPath_; }
  void SetProjectPath(const std::string& value) { projectPath_ = value; }
  std::string GetProjectName() const { return projectName_; }
  void SetProjectName(const std::string& value) { projectName_ = value; }
  std::string GetApplicationFilesPath() const { return applicationFilesPath_; }
  void SetApplicationFilesPath(const std::string& value) { applicationFilesPath_ = value; }
  std::string GetVersion() const { return version_; }
  void SetVersion(const std::string& value) { version_ = value; }
  // Affects deployment manifests only, where it becomes -Install "true" or -Install "false".
  bool GetInstallLocal() const { return installLocal_; }
  void SetInstallLocal(bool value) { installLocal_ = value; }
  TKWDotNetManifestMode GetManifestType() const { return manifestType_; }
  void SetManifestType(TKWDotNetManifestMode value) { manifestType_ = value; }
  std::string GetCertificate() const { return certificate_; }
  void SetCertificate(const std::string& value) { certificate_ = value; }
  // Stored as entered; the log shows it masked.
  std::string GetCertPassword() const { return certPassword_; }
  void SetCertPassword(const std::string& value) { certPassword_ = value; }
  bool GetSignManifest() const { return signManifest_; }
  void SetSignManifest(bool value) { signManifest_ = value; }
  // Used only for a deployment manifest, where it is a required value.
  std::string GetProviderUrl() const { return providerUrl_; }
  void SetProviderUrl(const std::string& value) { providerUrl_ = value; }
  std::string GetAppManifestPath() const { return appManifestPath_; }
  void SetAppManifestPath(const std::string& value) { appManifestPath_ = value; }
  // An optional output name for a new application manifest; when empty, -ToFile is left out. The
  // deployment manifest has its own setting.
  std::string GetAppToFile() const { return appToFile_; }
  void SetAppToFile(const std::string& value) { appToFile_ = value; }
  std::string GetDeployToFile() const { return deployToFile_; }
  void SetDeployToFile(const std::string& value) { deployToFile_ = value; }
  std::string GetUpdateTarget() const { return updateTarget_; }
  void SetUpdateTarget(const std::string& value) { updateTarget_ = value; }
  std::string GetTargetProcessor() const { return targetProcessor_; }
  void SetTargetProcessor(const std::string& value) { targetProcessor_ = value; }
  std::string GetTrustLevel() const { return trustLevel_; }
  void SetTrustLevel(const std::string& value) { trustLevel_ = value; }

  TKWDotNetToolType GetDotNetToolType() const override { return ttSDK; }
  std::string GetDotNetTool() const override { return "mage.exe"; }

  // Shows the project name as entered, without expansion.
  std::string GetFormattedDescription() override { return InternalGetActionName() + " [ " + projectName_ + " ]"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\DotNetMage.html"; }
  int32_t GetHelpTopicID() override { return 6900; }

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  // Uses the expanded project path as the folder itself, not the folder part of a file name; on
  // failure it warns and returns an empty text.
  std::string GetStartingDir(const std::string& executable) override;
  // Depends on OnProcessOutput having run for the same process. Exit code 0 with a rejected
  // argument is a failure, and so is a non-zero code with clean output.
  bool InterpretResult(int32_t exitCode) override { return exitCode == 0 && !unrecognisedArgument_; }
  // Reads the lines without changing them and only updates unrecognisedArgument_.
  void OnProcessOutput(TStringList& lines) override;

 private:
  // Adds "name value" when the expanded text is not empty; false when a required text failed.
  bool AddValue(ICommandLineBuilder& builder, const char* name, const char* caption, const std::string& text,
                bool required);
  // Adds the arguments shared by all three modes and goes on after a failure; the result is true
  // only if each expansion worked. The caller must already have written the -New or -Update part.
  bool AddCommonArguments(ICommandLineBuilder& builder);

  // Required in every mode, as the tool's starting folder; it is not passed as an argument.
  std::string projectPath_;
  // Required in every mode and passed as -Name.
  std::string projectName_;
  std::string applicationFilesPath_;
  // Optional; an empty version leaves -Version out.
  std::string version_;
  bool installLocal_ = true;
  TKWDotNetManifestMode manifestType_ = mmApplication;
  // Optional path passed as -CertFile; it must be set if a password is given.
  std::string certificate_;
  std::string certPassword_;
  bool signManifest_ = false;
  std::string providerUrl_;
  // The application manifest that a deployment manifest refers to; required in that mode and
  // unused in the others.
  std::string appManifestPath_;
  std::string appToFile_;
  std::string deployToFile_;
  // Read only in update mode, where it must expand to a usable text or the command line fails.
  std::string updateTarget_;
  // The initial value doubles as the one for which -Processor is omitted; changing it here means
  // changing the comparison in AddCommonArguments.
  std::string targetProcessor_ = "msil";
  // As with the processor, this value is the one not written out, and it is compared in
  // GetCommandLine for application manifests only.
  std::string trustLevel_ = "Intranet";
  // The tool named an argument it did not know; reset with each output check.
  bool unrecognisedArgument_ = false;
};

}  // namespace quillon
