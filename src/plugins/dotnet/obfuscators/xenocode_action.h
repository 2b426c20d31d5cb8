// XenoCode: runs the command-line program of the chosen XenoCode release, which the XenoCode
// option object locates, on a configuration or project file, with an output folder, map file,
// watermarks, preset, pass phrase and path map in that release's syntax.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/execute_base_action.h"
#include "core/base/reflection/enum_info.h"
#include "core/base/string_list.h"
#include "plugins/dotnet/obfuscators/obfuscator_options.h"

namespace quillon {

// AddPreset turns these into the /p values. xcpUseDefault adds no argument, and xpcSize and
// xpcMeta are refused for the 2004 release.
QUILLON_ENUM(TXenoCodePreset, xcpUseDefault, xcpAgressive, xcpConservative, xcpNull, xpcSize, xpcMeta)

class TKWXenoCodeAction : public TKWExecuteAbstractAction {
  QUILLON_ACTION(TKWXenoCodeAction, TKWExecuteAbstractAction)

 public:
  // The release is the option object's default; without one the first release.
  TKWXenoCodeAction();

  static std::string GetActionName() { return "XenoCode"; }
  static std::string GetCopyRight() { return TKWExecuteAbstractAction::GetCopyRight() + "\r\nXenoCode obfuscation"; }

  std::string GetConfigFile() const { return configFile_; }
  void SetConfigFile(const std::string& value) { configFile_ = value; }
  std::string GetOutputFolder() const { return outputFolder_; }
  void SetOutputFolder(const std::string& value) { outputFolder_ = value; }
  std::string GetMapFile() const { return mapFile_; }
  void SetMapFile(const std::string& value) { mapFile_ = value; }
  // Returns the member itself, so the reference must not outlive the action.
  const TStringList& GetWatermarks() const { return watermarks_; }
  void SetWatermarks(const TStringList& value) { watermarks_.Assign(value); }
  TXenoCodePreset GetPreset() const { return preset_; }
  void SetPreset(TXenoCodePreset value) { preset_ = value; }
  std::string GetPassPhrase() const { return passPhrase_; }
  void SetPassPhrase(const std::string& value) { passPhrase_ = value; }
  bool GetEncryptStrings() const { return encryptStrings_; }
  void SetEncryptStrings(bool value) { encryptStrings_ = value; }
  TXenoCodeVersion GetXenoCodeVersion() const { return version_; }
  // No check is made against the preset here; a combination that the release refuses shows up when
  // the command line is built.
  void SetXenoCodeVersion(TXenoCodeVersion value) { version_ = value; }
  std::string GetPathPrefix() const { return pathPrefix_; }
  void SetPathPrefix(const std::string& value) { pathPrefix_ = value; }
  std::string GetPathReplacement() const { return pathReplacement_; }
  void SetPathReplacement(const std::string& value) { pathReplacement_ = value; }
  bool GetSuppressMarker() const { return suppressMarker_; }
  void SetSuppressMarker(bool value) { suppressMarker_ = value; }
  std::string GetMSIPath() const { return msiPath_; }
  void SetMSIPath(const std::string& value) { msiPath_ = value; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\XenoCode.html"; }
  int32_t GetHelpTopicID() override { return 3850; }

 protected:
  // Besides building the arguments it creates the output folder, so calling it changes the disk.
  // False means the run can't go on.
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  // Empty when there is no option object or no path is known for the release; Validate reports
  // that as an error.
  std::string GetExecutable() override;
  // Ignores its argument and answers with the configuration file's folder.
  std::string GetStartingDir(const std::string& executable) override;
  bool InterpretResult(int32_t exitCode) override;

 private:
  // Both helpers return true when there is nothing to add; false makes GetCommandLine give up.
  bool AddPreset(ICommandLineBuilder& builder);
  bool AddPathMap(ICommandLineBuilder& builder);

  // Kept as typed and expanded at each use, so variables take their value at that time.
  std::string configFile_;
  // May be empty: the output then goes to a folder beside the program.
  std::string outputFolder_;
  std::string mapFile_;
  // One watermark per entry, passed on in list order.
  TStringList watermarks_;
  TXenoCodePreset preset_ = xcpUseDefault;
  // Passed on as stored, without the variable expansion that the path fields get. A phrase that is
  // set also silences the command line message.
  std::string passPhrase_;
  bool encryptStrings_ = false;
  // The first release stands unless the constructor gets another from the option object.
  TXenoCodeVersion version_ = XenoCode2004;
  // The prefix and its replacement belong together: both empty or both filled, before and after
  // expansion.
  std::string pathPrefix_;
  std::string pathReplacement_;
  bool suppressMarker_ = false;
  std::string msiPath_;
};

}  // namespace quillon
