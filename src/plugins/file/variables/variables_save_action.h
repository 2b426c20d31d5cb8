// Save Variables to INI: the listed variables, or all of them, into one section of an INI file,
// text values enciphered when a key is given and passwords never in clear.
#pragma once

#include <string>

#include "plugins/file/variables/variables_save_load_action.h"

namespace quillon {

class TKWVariablesSaveAction : public TKWVariablesSaveLoadAction {
  QUILLON_ACTION(TKWVariablesSaveAction, TKWVariablesSaveLoadAction)

 public:
  static std::string GetActionName() { return "Save Variables to INI"; }
  int32_t GetHelpTopicID() override { return 3170; }
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;

  bool GetEraseSection() const { return eraseSection_; }
  void SetEraseSection(bool value) { eraseSection_ = value; }
  bool GetSaveAll() const { return saveAll_; }
  void SetSaveAll(bool value) { saveAll_ = value; }

 protected:
  bool Execute() override;

 private:
  // Adds name=value for one variable, enciphered as its type asks; false when it may not be
  // written (a password without a key), after a warning. It is reported saved once written.
  bool AddEntry(TStringList& entries, const std::string& name, const std::string& value);
  // The entries of the run, all in one rewrite of the file.
  void WriteEntries(const std::string& file, const std::string& section, const TStringList& entries);

  bool eraseSection_ = true;
  bool saveAll_ = false;
};

}  // namespace quillon
