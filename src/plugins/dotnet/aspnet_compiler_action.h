// Precompile ASP.NET 2.0 Application: runs the framework's aspnet_compiler.exe to precompile
// a web application in place or into a target folder, optionally strong-named.
#pragma once

#include <string>

#include "core/base/reflection/enum_info.h"
#include "plugins/dotnet/dotnet_action.h"

namespace quillon {

QUILLON_ENUM(TPathSpecifier, apVirtual, apMetabase, apVirtualPhysical)
QUILLON_ENUM(TStrongName, snNone, snKeyFile, snKeyContainer)

class TASPNetCompilerAction : public TKWDotNetAction {
  QUILLON_ACTION(TASPNetCompilerAction, TKWDotNetAction)

 public:
  // By the time this body runs, the fields below hold their defaults and virtual calls resolve to
  // this class, so the overrides of GetMinimumSDKVersion, GetDotNetToolType and GetDotNetTool are
  // in effect for ChooseInitialVersion. In a base class constructor they would not be.
  TASPNetCompilerAction() { ChooseInitialVersion(); }

  static std::string GetActionName() { return "Precompile ASP.NET 2.0 Application"; }

  // The setters from here on store their value and nothing else: none checks it or adjusts a
  // related field. Choosing apMetabase, for instance, leaves virtualDirPath_ at "/", so switching
  // back to apVirtual finds the earlier path again.
  TPathSpecifier GetUsePathSpecifier() const { return usePathSpecifier_; }
  void SetUsePathSpecifier(TPathSpecifier value) { usePathSpecifier_ = value; }
  std::string GetFullMetabasePath() const { return fullMetabasePath_; }
  void SetFullMetabasePath(const std::string& value) { fullMetabasePath_ = value; }
  std::string GetVirtualDirPath() const { return virtualDirPath_; }
  void SetVirtualDirPath(const std::string& value) { virtualDirPath_ = value; }
  std::string GetPhysicalDirPath() const { return physicalDirPath_; }
  void SetPhysicalDirPath(const std::string& value) { physicalDirPath_ = value; }
  bool GetMakeUpdatable() const { return makeUpdatable_; }
  void SetMakeUpdatable(bool value) { makeUpdatable_ = value; }
  bool GetOverwrite() const { return overwrite_; }
  void SetOverwrite(bool value) { overwrite_ = value; }
  bool GetDebug() const { return debug_; }
  void SetDebug(bool value) { debug_ = value; }
  bool GetUseTargetDir() const { return useTargetDir_; }
  void SetUseTargetDir(bool value) { useTargetDir_ = value; }
  std::string GetTargetDirPath() const { return targetDirPath_; }
  void SetTargetDirPath(const std::string& value) { targetDirPath_ = value; }
  bool GetFullRebuild() const { return fullRebuild_; }
  void SetFullRebuild(bool value) { fullRebuild_ = value; }
  // Choosing snNone does not clear the key file, the key container or the signing flags. They keep
  // their values, so code that reads them has to look at this choice first.
  TStrongName GetUseStrongName() const { return useStrongName_; }
  void SetUseStrongName(TStrongName value) { useStrongName_ = value; }
  std::string GetKeyFilePath() const { return keyFilePath_; }
  void SetKeyFilePath(const std::string& value) { keyFilePath_ = value; }
  std::string GetKeyContainerName() const { return keyContainerName_; }
  void SetKeyContainerName(const std::string& value) { keyContainerName_ = value; }
  bool GetAllowPartiallyTrusted() const { return allowPartiallyTrusted_; }
  void SetAllowPartiallyTrusted(bool value) { allowPartiallyTrusted_ = value; }
  bool GetDelaySigning() const { return delaySigning_; }
  void SetDelaySigning(bool value) { delaySigning_ = value; }
  bool GetFixedNames() const { return fixedNames_; }
  void SetFixedNames(bool value) { fixedNames_ = value; }
  bool GetErrorStack() const { return errorStack_; }
  void SetErrorStack(bool value) { errorStack_ = value; }
  std::string GetStartingDirectory() const { return startingDirectory_; }
  void SetStartingDirectory(const std::string& value) { startingDirectory_ = value; }

  std::string GetFormattedDescription() override;
  // The type has no rules of its own and skips the inherited ones.
  bool Validate(const std::shared_ptr<IKWActionValidationError>& /*error*/) override { return true; }
  std::string GetQuickHelpFilename() override { return "Plugins\\DotNetASPCompiler.html"; }
  int32_t GetHelpTopicID() override { return 4950; }
  // The tool first shipped with version 2.0 of the framework, so an older one has nothing to run.
  std::string GetMinimumSDKVersion() const override { return "v2.0"; }
  // aspnet_compiler.exe is installed in the versioned framework folder rather than among the SDK
  // tools. GetDotNetTool therefore gives a bare file name, and this kind tells where it belongs.
  TKWDotNetToolType GetDotNetToolType() const override { return ttFramework; }
  std::string GetDotNetTool() const override { return "aspnet_compiler.exe"; }

 protected:
  // Validate accepts whatever the fields hold, so a path text that fails to expand is not stopped
  // there. It comes to light through AddRequired, which reports the failure by returning false.
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetStartingDir(const std::string& executable) override;
  void BeforeExecute(ICommandLineBuilder& builder) override;

 private:
  // The switch (none when empty) with the required text; false when it failed to expand.
  bool AddRequired(ICommandLineBuilder& builder, const char* name, const char* caption, const std::string& text);

  TPathSpecifier usePathSpecifier_ = apVirtual;
  std::string fullMetabasePath_;
  // The root of a web site. It pairs with the apVirtual default, so a new action already names an
  // application by its virtual path.
  std::string virtualDirPath_ = "/";
  std::string physicalDirPath_;
  bool makeUpdatable_ = false;
  // Concerns an existing target folder, so it has no bearing on precompiling in place.
  bool overwrite_ = false;
  bool debug_ = false;
  bool useTargetDir_ = false;
  std::string targetDirPath_;
  bool fullRebuild_ = false;
  TStrongName useStrongName_ = snNone;
  std::string keyFilePath_;
  std::string keyContainerName_;
  // This flag and delaySigning_ describe strong-named assemblies, so they mean nothing while
  // useStrongName_ is snNone.
  bool allowPartiallyTrusted_ = false;
  bool delaySigning_ = false;
  bool fixedNames_ = false;
  bool errorStack_ = false;
  std::string startingDirectory_;
};

}  // namespace quillon
