// Dotfuscator: runs the Dotfuscator command line, which its option object locates, on a
// configuration file made in the tool's own program, with name=value properties for it.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/execute_base_action.h"
#include "core/base/reflection/enum_info.h"
#include "core/base/string_list.h"

namespace quillon {

// dvQuiet does more than add a switch: it also drops the command line message and shortens the
// success message.
QUILLON_ENUM(TKWDotfuscatorVerbosity, dvQuiet, dvNormal, dvVerbose)

class TKWDotfuscatorAction : public TKWExecuteAbstractAction {
  QUILLON_ACTION(TKWDotfuscatorAction, TKWExecuteAbstractAction)

 public:
  TKWDotfuscatorAction();

  static std::string GetActionName() { return "Dotfuscator"; }
  static std::string GetCopyRight() { return TKWExecuteAbstractAction::GetCopyRight() + "\r\nDotfuscator obfuscation"; }

  bool GetInvestigateOnly() const { return investigateOnly_; }
  void SetInvestigateOnly(bool value) { investigateOnly_ = value; }
  // Returns the member itself, so the reference lives no longer than the action and shows later
  // changes.
  const TStringList& GetProperties() const { return properties_; }
  void SetProperties(const TStringList& value) { properties_.Assign(value); }
  std::string GetConfigurationFile() const { return configurationFile_; }
  void SetConfigurationFile(const std::string& value) { configurationFile_ = value; }
  TKWDotfuscatorVerbosity GetVerbosity() const { return verbosity_; }
  void SetVerbosity(TKWDotfuscatorVerbosity value) { verbosity_ = value; }
  // Sets the base's hide flag on each run; a window means nothing here.
  bool GetShowDotfuscatorWindow() const { return showDotfuscatorWindow_; }
  void SetShowDotfuscatorWindow(bool value) { showDotfuscatorWindow_ = value; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyHelp(TStringList& list) override;
  void GetPropertyAlias(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\Dotfuscator.html"; }
  int32_t GetHelpTopicID() override { return 3830; }

 protected:
  // False means that no usable command line could be built; a missing configuration file is
  // reported by a message first.
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetExecutable() override;
  // The executable argument is ignored: the folder is that of the expanded configuration file.
  std::string GetStartingDir(const std::string& executable) override;
  bool InterpretResult(int32_t exitCode) override;

 private:
  bool investigateOnly_ = false;
  // One "name=value" text per entry, kept unexpanded; their order is the order within the /p
  // argument.
  TStringList properties_;
  // Stored as typed. GetStartingDir and GetCommandLine each expand it for themselves, so variables
  // are read at that moment.
  std::string configurationFile_;
  TKWDotfuscatorVerbosity verbosity_ = dvNormal;
  bool showDotfuscatorWindow_ = false;
};

}  // namespace quillon
