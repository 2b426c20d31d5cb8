// Read Ini File: one entry of an ini file, read as text, Boolean or integer into a variable,
// with a default for an entry (or a file) that is not there.
#pragma once

#include <string>

#include "plugins/file/ini/ini_file_action.h"

namespace quillon {

class TCustomIniFile;

class TReadIniFileAction : public TCustomIniFileAction {
  QUILLON_ACTION(TReadIniFileAction, TCustomIniFileAction)

 public:
  static std::string GetActionName() { return "Read Ini File"; }

  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\ReadIniFile.html"; }
  int32_t GetHelpTopicID() override { return 930; }

  // Only text can hold references to expand.
  void SetValueType(TIniValueType value) override;

  const std::string& GetVariableName() const { return variableName_; }
  void SetVariableName(const std::string& value) { variableName_ = value; }
  const std::string& GetDefaultValue() const { return defaultValue_; }
  void SetDefaultValue(const std::string& value) { defaultValue_ = value; }
  bool GetExpandVariablesInValue() const { return expandVariablesInValue_; }
  void SetExpandVariablesInValue(bool value) { expandVariablesInValue_ = value; }

 protected:
  bool Execute() override;

 private:
  // False after logging why the default does not suit the value type.
  bool CheckDefault(const std::string& value);
  // Reads the entry by type, logs it and hands it to the variable.
  void ReadValue(TCustomIniFile& ini, const std::string& section, const std::string& name,
                 const std::string& fallback);

  std::string variableName_;
  std::string defaultValue_;
  bool expandVariablesInValue_ = false;
};

}  // namespace quillon
