// Load Variables from INI: the listed variables read back from one section of an INI file,
// each converted by its entry of the type list, text deciphered when a key is given.
#pragma once

#include <memory>
#include <string>

#include "plugins/file/variables/variables_save_load_action.h"

namespace quillon {

class TCustomIniFile;

class TKWVariablesLoadAction : public TKWVariablesSaveLoadAction {
  QUILLON_ACTION(TKWVariablesLoadAction, TKWVariablesSaveLoadAction)

 public:
  TKWVariablesLoadAction();
  ~TKWVariablesLoadAction() override;

  static std::string GetActionName() { return "Load Variables from INI"; }
  int32_t GetHelpTopicID() override { return 3180; }
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;

  bool GetFailIfVariableNotDefined() const { return failIfVariableNotDefined_; }
  void SetFailIfVariableNotDefined(bool value) { failIfVariableNotDefined_ = value; }
  bool GetFailIfVariableNotInIniFile() const { return failIfVariableNotInIniFile_; }
  void SetFailIfVariableNotInIniFile(bool value) { failIfVariableNotInIniFile_ = value; }
  TStringList* GetVariableTypes() const { return variableTypes_.get(); }
  bool GetCreateVarInINIifNotExists() const { return createVarInINIifNotExists_; }
  void SetCreateVarInINIifNotExists(bool value) { createVarInINIifNotExists_ = value; }
  bool GetIgnoreFileNotFound() const { return ignoreFileNotFound_; }
  void SetIgnoreFileNotFound(bool value) { ignoreFileNotFound_ = value; }

 protected:
  bool Execute() override;

 private:
  // One entry of the list: false when the action fails there (the reason is logged).
  bool LoadEntry(TCustomIniFile& ini, const std::string& section, int index, bool fileExists);
  // The entry converted by its type and set; raises on a refused conversion or assignment.
  bool SetFromEntry(TCustomIniFile& ini, const std::string& section, const std::string& name,
                    const std::string& typeText);

  bool failIfVariableNotDefined_ = true;
  bool failIfVariableNotInIniFile_ = true;
  std::unique_ptr<TStringList> variableTypes_;
  bool createVarInINIifNotExists_ = false;
  bool ignoreFileNotFound_ = false;
};

}  // namespace quillon
