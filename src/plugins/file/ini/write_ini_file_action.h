// Write Ini File: one entry of an ini file written as text, Boolean or integer, or removed
// when its new value is blank and the action says so; the file is made only when allowed.
#pragma once

#include <string>

#include "plugins/file/ini/ini_file_action.h"

namespace quillon {

class TCustomIniFile;

class TWriteIniFileAction : public TCustomIniFileAction {
  QUILLON_ACTION(TWriteIniFileAction, TCustomIniFileAction)

 public:
  static std::string GetActionName() { return "Write Ini File"; }

  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\WriteIniFile.html"; }
  int32_t GetHelpTopicID() override { return 940; }

  const std::string& GetNewValue() const { return newValue_; }
  void SetNewValue(const std::string& value) { newValue_ = value; }
  bool GetAllowCreate() const { return allowCreate_; }
  void SetAllowCreate(bool value) { allowCreate_ = value; }
  bool GetDeleteIfBlank() const { return deleteIfBlank_; }
  void SetDeleteIfBlank(bool value) { deleteIfBlank_ = value; }

 protected:
  bool Execute() override;

 private:
  // The file and the value the run writes; the value's log form hides a password.
  struct TTarget {
    std::string File;
    std::string Section;
    std::string Name;
    std::string Value;
    bool Secret = false;
  };
  // False when the value is not of the type (the reason is logged); raises on a write error.
  bool WriteValue(TCustomIniFile& ini, const TTarget& target);
  void LogWrite(const TTarget& target, const std::string& shown);

  std::string newValue_;
  bool allowCreate_ = false;
  bool deleteIfBlank_ = false;
};

}  // namespace quillon
