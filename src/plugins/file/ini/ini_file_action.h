// The three ini actions (Read Ini File, Write Ini File, Erase Ini File Section) over one entry
// or one section of an ini file, read and written line by line as the profile functions do.
#pragma once

#include <string>

#include "core/actions/base_action.h"
#include "core/base/reflection/enum_info.h"

namespace quillon {

QUILLON_ENUM(TIniValueType, vtString, vtBool, vtInteger)

// What the three share: the file and the section, and the value name and type that Read and
// Write publish. The start of every run (file name checked, section expanded) lives here.
class TCustomIniFileAction : public TKWAction {
  QUILLON_ACTION(TCustomIniFileAction, TKWAction)

 public:
  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;

  const std::string& GetIniFile() const { return iniFile_; }
  void SetIniFile(const std::string& value) { iniFile_ = value; }
  const std::string& GetSection() const { return section_; }
  void SetSection(const std::string& value) { section_ = value; }
  const std::string& GetValueName() const { return valueName_; }
  void SetValueName(const std::string& value) { valueName_ = value; }
  TIniValueType GetValueType() const { return valueType_; }
  virtual void SetValueType(TIniValueType value) { valueType_ = value; }

 protected:
  // Read and Write need a value name; Erase does not.
  virtual bool HasValueName() const { return true; }
  // The expanded file name, or false after logging why there is none: the prefix with the
  // unexpanded name and the reason, or the missing folder.
  bool ExpandIniFile(const std::string& errorPrefix, std::string& fileName);
  // The expanded value name or other text; on failure the prefix with the unexpanded text and
  // the reason are logged. holdsSecret tells whether the text read a password.
  bool ExpandLogged(const std::string& errorPrefix, const std::string& text, std::string& expanded,
                    bool* holdsSecret = nullptr);
  // The expanded, trimmed section, which may not be empty.
  bool ExpandSection(const std::string& errorPrefix, std::string& section);
  // False after logging why the file cannot be written: read-only.
  bool CheckWritable(const std::string& fileName);
  // The two lines of a failure: what was tried, then the reason.
  void LogFailure(const std::string& prefixLine, const std::string& reason);

 private:
  std::string iniFile_;
  std::string section_;
  std::string valueName_;
  TIniValueType valueType_ = vtString;
};

}  // namespace quillon
