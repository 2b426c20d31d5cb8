// The IL assembler's action: one or more IL source files assembled into an executable or a
// library, with the image's layout numbers and signing key when chosen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "plugins/dotnet/dotnet_action.h"

namespace quillon {

// Holds ilasm's settings as plain fields that GetCommandLine reads at run time; the setters store
// without checking. A number has an Override flag beside it and is passed only while that flag is
// on, so zero can be asked for explicitly and a number keeps its value while switched off.
class TKWMSILAssemblerAction : public TKWDotNetAction {
  QUILLON_ACTION(TKWMSILAssemblerAction, TKWDotNetAction)

 public:
  static std::string GetActionName() { return "MSIL Assembler [ILASM]"; }

  // One source file a line.
  std::string GetSourceFile() const { return sourceFile_; }
  void SetSourceFile(const std::string& value) { sourceFile_ = value; }
  bool GetOverrideFileAlignment() const { return overrideFileAlignment_; }
  void SetOverrideFileAlignment(bool value) { overrideFileAlignment_ = value; }
  int32_t GetFileAlignment() const { return fileAlignment_; }
  void SetFileAlignment(int32_t value) { fileAlignment_ = value; }
  bool GetOverrideImageBase() const { return overrideImageBase_; }
  void SetOverrideImageBase(bool value) { overrideImageBase_ = value; }
  int32_t GetImageBase() const { return imageBase_; }
  void SetImageBase(int32_t value) { imageBase_ = value; }
  bool GetOverrideImageFlags() const { return overrideImageFlags_; }
  void SetOverrideImageFlags(bool value) { overrideImageFlags_ = value; }
  int32_t GetImageFlags() const { return imageFlags_; }
  void SetImageFlags(int32_t value) { imageFlags_ = value; }
  bool GetOverrideImageSubsystem() const { return overrideImageSubsystem_; }
  void SetOverrideImageSubsystem(bool value) { overrideImageSubsystem_ = value; }
  int32_t GetImageSubsystem() const { return imageSubsystem_; }
  void SetImageSubsystem(int32_t value) { imageSubsystem_ = value; }
  bool GetUseKey() const { return useKey_; }
  void SetUseKey(bool value) { useKey_ = value; }
  // Either a key file or a key source, as ilasm takes both after /key; a source is written with a
  // leading at sign.
  std::string GetKey() const { return key_; }
  void SetKey(const std::string& value) { key_ = value; }
  std::string GetResourceFile() const { return resourceFile_; }
  void SetResourceFile(const std::string& value) { resourceFile_ = value; }
  std::string GetOutputFile() const { return outputFile_; }
  void SetOutputFile(const std::string& value) { outputFile_ = value; }
  bool GetBuildDLL() const { return buildDLL_; }
  void SetBuildDLL(bool value) { buildDLL_ = value; }
  bool GetDebug() const { return debug_; }
  void SetDebug(bool value) { debug_ = value; }
  bool GetQuiet() const { return quiet_; }
  void SetQuiet(bool value) { quiet_ = value; }

  // ilasm.exe comes with the .NET Framework itself rather than with the SDK, hence ttFramework.
  TKWDotNetToolType GetDotNetToolType() const override { return ttFramework; }
  std::string GetDotNetTool() const override { return "ilasm.exe"; }

  // Shows the stored text, so an expression appears unexpanded.
  std::string GetFormattedDescription() override { return InternalGetActionName() + " [ " + sourceFile_ + " ]"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\MSIL.html"; }
  int32_t GetHelpTopicID() override { return 6600; }

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  // Runs the inherited step first, then logs the builder's log form instead of the raw arguments.
  void BeforeExecute(ICommandLineBuilder& builder) override;

 private:
  // Expands text and adds it under name. Returns false only when the expansion fails: an empty
  // result adds nothing and counts as success. The caption is handed to the expansion and is no
  // part of the command line.
  bool AddFile(ICommandLineBuilder& builder, const char* name, const std::string& caption, const std::string& text,
               bool required);

  std::string sourceFile_;
  bool overrideFileAlignment_ = false;
  int32_t fileAlignment_ = 0;
  bool overrideImageBase_ = false;
  int32_t imageBase_ = 0;
  bool overrideImageFlags_ = false;
  int32_t imageFlags_ = 0;
  bool overrideImageSubsystem_ = false;
  int32_t imageSubsystem_ = 0;
  // While this is off, key_ is ignored even when it holds text.
  bool useKey_ = false;
  std::string key_;
  std::string resourceFile_;
  std::string outputFile_;
  // Chooses between /dll and /exe; one of the two is passed on every complete command line.
  bool buildDLL_ = false;
  bool debug_ = false;
  bool quiet_ = false;
};

}  // namespace quillon
