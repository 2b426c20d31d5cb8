// Set Variable: assigns a value to a variable, optionally through one of the modifiers (trim,
// quote, path parts, increment, case, cipher) and forced to a type.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/base_action.h"
#include "core/base/reflection/enum_info.h"

namespace quillon {

class IVariable;
class IVariableNameSpace;
class TVariant;

QUILLON_ENUM(TKWSetVariableModifier, smNone, smTrim, smTrimLeft, smTrimRight, smIncludeTrailingBackSlash,
             smExcludeTrailingBackSlash, smExtractFileName, smExtractFilePath, smExtractFileDrive, smExtractFileExt,
             smShortFileName, smAddQuotes, smAddDoubleQuotes, smStripQuotes, smIncrement, smDeincrement,
             smLowerCase, smUpperCase, smEncrypt, smDecrypt, smRemoveFileExt)
QUILLON_ENUM(TKWSetVariableForceType, ftDefault, ftString, ftInteger, ftFloat, ftBoolean, ftDateTime, ftPassword)

// The pass phrase of the Encrypt and Decrypt modifiers. A setting, so a site can choose its
// own; the default is the phrase every stored value was enciphered with.
std::string SetVariablePassPhrase();
void SetSetVariablePassPhrase(std::string phrase);
void ResetSetVariablePassPhrase();

// How descriptions name a modifier ("" for none) and a forced type.
std::string ModifierWord(TKWSetVariableModifier modifier);
std::string ForceTypeWord(TKWSetVariableForceType forceType);

// The typed value of a text: a 32-bit integer, else a float, else a Boolean word, else the
// text. Two sentinel values (-989898999 and 0.989898999) never count as numbers of their kind.
TVariant CreateValueType(const std::string& text);

class TSetVariableAction : public TKWAction {
  QUILLON_ACTION(TSetVariableAction, TKWAction)

 public:
  static std::string GetActionName() { return "Set Variable"; }
  static std::string GetActionKeywords() {
    return "Assign Modify Encrypt Decrypt Trim Quote Increment Decrement Lowercase Uppercase Blowfish";
  }
  int32_t GetHelpTopicID() override { return 510; }
  std::string GetQuickHelpFilename() override { return "Plugins\\SetVariable.html"; }
  std::string GetFormattedDescription() override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;

  std::string VariableName;
  std::string NewValue;
  TKWSetVariableModifier Modifier = smNone;
  bool ApplyToExisting = false;
  TKWSetVariableForceType ForceType = ftDefault;
  bool DoExpandExpression = true;

  // The stored form of a password value: NewValue enciphered with the action's cipher.
  std::string GetToken() const;
  void SetToken(const std::string& value);

 protected:
  bool Execute() override;

 private:
  bool IsPlainValue() const { return ForceType != ftPassword; }
  bool IsPasswordValue() const { return ForceType == ftPassword; }
  bool IsPasswordVariable(const std::string& name);
  // A password, or a variable marked as holding a value computed from one.
  bool HoldsSecret(const std::string& name);
  // The modifier applied to value, with its log line.
  std::string ApplyModifier(const std::string& value);
  // Stores text by ForceType, marking the variable when secret, and logs the line.
  void StoreValue(IVariableNameSpace& nameSpace, IVariable& variable, const std::string& text, bool secret);
  // The text the action works on, and whether it holds a secret value; false
  // when a date-time value was copied as it is, which ends the action.
  bool SourceText(std::string& text, bool& secret);
};


}  // namespace quillon
