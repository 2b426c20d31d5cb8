// What Save Variables to INI and Load Variables from INI share: the INI file and its section,
// the list of variables, and the key that enciphers text values. The key is stored enciphered
// under the name "Cookie".
#pragma once

#include <memory>
#include <string>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"

namespace quillon {

class TKWVariablesSaveLoadAction : public TKWAction,
                                   public IActionRenameVariableReferences,
                                   public IKWCustomUnusedVariableSearch {
  QUILLON_ACTION(TKWVariablesSaveLoadAction, TKWAction)

 public:
  TKWVariablesSaveLoadAction();
  ~TKWVariablesSaveLoadAction() override;

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  void GetNonSearchProperties(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\VariablesSaveLoad.html"; }

  // Entries equal to an old name (any case) take the new one; the type list keeps its order.
  void RenameVariableReference(const TStringList& lines) override;
  // The listed variables count as used: they leave the candidates.
  void RemoveUsedVariables(TStringList& candidates) override;

  const std::string& GetINIFile() const { return iniFile_; }
  void SetINIFile(const std::string& value) { iniFile_ = value; }
  TStringList* GetVariables() const { return variables_.get(); }
  const std::string& GetSectionName() const { return sectionName_; }
  void SetSectionName(const std::string& value) { sectionName_ = value; }
  const std::string& GetEncryptionKey() const { return encryptionKey_; }
  void SetEncryptionKey(const std::string& value) { encryptionKey_ = value; }

 protected:
  // The expanded file and section, or false (the expansion logged why).
  bool ExpandFileAndSection(std::string& file, std::string& section);
  // A password, or a value computed from one: never written in clear.
  bool IsSecret(const std::string& name);
  // "X" in double quotes, as the log lines quote names and values.
  static std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

 private:
  std::string iniFile_;
  std::unique_ptr<TStringList> variables_;
  std::string sectionName_ = "DIVurorizav";
  std::string encryptionKey_;
};

}  // namespace quillon
