// MSBuild Project: runs msbuild.exe on a project or solution with targets, properties,
// verbosity, node reuse and parallel builds, and reads its plain summary for the totals or,
// with structured logging, rebuilds MSBuild's event tree in the action's log.
#pragma once

#include <memory>
#include <string>

#include "core/base/reflection/enum_info.h"
#include "core/base/string_list.h"
#include "plugins/dotnet/dotnet_action.h"
#include "plugins/dotnet/msbuild/msbuild_locator.h"
#include "plugins/dotnet/msbuild/msbuild_output.h"

namespace quillon {

QUILLON_ENUM(TMSLogLevel, llQuiet, llMinimal, llNormal, llDetailed, llDiagnostic)

// What the MSBuild page hands the properties page once it has read the project.
class IKWMSBuildPropertyPage : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{83610CF3-DE09-4893-9484-A1650193797B}";
  virtual void SetPropertyList(const std::string& fromProject, const std::string& allProperties) = 0;
};

// Strips one pair of outer quotes, doubles one trailing "\" (so the closing quote is not read
// as escaped) and wraps the value in double quotes.
std::string QuoteMSBuildArg(const std::string& value);

class TMSBuildAction : public TKWDotNetAction, public IMSBuildLogSink {
  QUILLON_ACTION(TMSBuildAction, TKWDotNetAction)

 public:
  TMSBuildAction();
  ~TMSBuildAction() override;

  static std::string GetActionName() { return "MSBuild Project"; }

  std::string GetBuildFile() const { return buildFile_; }
  void SetBuildFile(const std::string& value) { buildFile_ = value; }
  const TStringList& GetProperties() const { return properties_; }
  void SetProperties(const TStringList& value) { properties_.Assign(value); }
  TMSLogLevel GetLogLevel() const { return logLevel_; }
  void SetLogLevel(TMSLogLevel value) { logLevel_ = value; }
  bool GetOutputToLog() const { return outputToLog_; }
  void SetOutputToLog(bool value) { outputToLog_ = value; }
  std::string GetTargets() const { return targets_; }
  void SetTargets(const std::string& value) { targets_ = value; }
  bool GetNoLogo() const { return noLogo_; }
  void SetNoLogo(bool value) { noLogo_ = value; }
  bool GetStructuredLogging() const { return structuredLogging_; }
  void SetStructuredLogging(bool value) { structuredLogging_ = value; }
  int32_t GetMaxCPUCount() const { return maxCPUCount_; }
  void SetMaxCPUCount(int32_t value) { maxCPUCount_ = value; }
  bool GetDesignTimeShowAllTargets() const { return designTimeShowAllTargets_; }
  void SetDesignTimeShowAllTargets(bool value) { designTimeShowAllTargets_ = value; }
  bool GetDesignTimeShowAllProperties() const { return designTimeShowAllProperties_; }
  void SetDesignTimeShowAllProperties(bool value) { designTimeShowAllProperties_ = value; }
  bool GetDisableNodeReuse() const { return disableNodeReuse_; }
  void SetDisableNodeReuse(bool value) { disableNodeReuse_ = value; }
  TMSBuildVersion GetMSBuildVersion() const { return msBuildVersion_; }
  void SetMSBuildVersion(TMSBuildVersion value) { msBuildVersion_ = value; }
  std::string GetWorkingDirectory() const { return workingDirectory_; }
  void SetWorkingDirectory(const std::string& value) { workingDirectory_ = value; }

  const TKWMSBuildStructuredOutputHelper& Output() const { return *output_; }

  void Loaded() override;
  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\MSBuild.html"; }
  int32_t GetHelpTopicID() override { return 2600; }
  std::string GetMinimumSDKVersion() const override { return "v1.2"; }
  TKWDotNetToolType GetDotNetToolType() const override { return ttFramework; }
  std::string GetDotNetTool() const override { return "msbuild.exe"; }
  bool GetLogProcessParameters() const override;

  void OnStdOutData(IProcess& process, const std::string& text) override;

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetExecutable() override;
  std::string GetStartingDir(const std::string& executable) override;
  bool AfterGetCommandLine() override;
  bool InterpretResult(int32_t exitCode) override;
  void OnFailure(int32_t exitCode) override;
  bool LogWithGroups() override { return !structuredLogging_; }

  // IMSBuildLogSink: the structured output goes to this action's log.
  void LogLine(const std::string& text, TStatusTag tag) override { SendMessage(text, tag); }
  void OpenGroup(const std::string& title) override {
    StartMessageGroup(title, gtMessages, TStatusTag::Information);
  }
  void CloseGroup(TStatusTag tag) override { EndMessageGroup(tag); }

 private:

  // The "/p:" arguments; false when a name or value failed to expand.
  bool AddProperties(ICommandLineBuilder& builder);
  bool LaterThanV3() const { return msBuildVersion_ > v3; }

  std::string buildFile_;
  TStringList properties_;
  TMSLogLevel logLevel_ = llNormal;
  bool outputToLog_ = false;
  std::string targets_;
  bool noLogo_ = true;
  bool structuredLogging_ = true;
  int32_t maxCPUCount_ = 0;
  bool designTimeShowAllTargets_ = false;
  bool designTimeShowAllProperties_ = false;
  bool disableNodeReuse_ = true;
  TMSBuildVersion msBuildVersion_ = vUnknown;
  std::string workingDirectory_;
  std::unique_ptr<TKWMSBuildStructuredOutputHelper> output_;
};

}  // namespace quillon
