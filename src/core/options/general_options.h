// The option groups the engine owns: variables (editor layout, resets before runs, expression
// completion), validation and scripting. All three are user settings in category "Tessera".
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/reflection/enum_info.h"
#include "core/base/reflection/set.h"
#include "core/options/options_object.h"

namespace quillon {

// Declared only, since Table() returns a reference; a source file that builds or walks a table
// includes option_table.h itself.
template <class Owner>
class TOptionTable;

// Which kinds of names expression completion lists.
QUILLON_ENUM(TKWOrvenelListType, qlLocal, qlParameters, qlProject, qlSystem, qlEnvironment, qlPropertySet, qlFileSet,
             qlActionListParameters)
using TKWOrvenelListTypes = TSet<TKWOrvenelListType>;

// What VariableOptions() hands out, so callers depend on this interface and not on the class or
// its storage.
class IKWVariableOptions : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{86477771-92EF-4BF6-A5CA-F9007946E81C}";
  // The three layout numbers are stored as given, with no range check; a caller must cope with 0,
  // the starting width.
  virtual int GetVariablesEditDlgProjectWidth() = 0;
  virtual void SetVariablesEditDlgProjectWidth(int value) = 0;
  virtual int GetVariablesEditDlgSystemWidth() = 0;
  virtual void SetVariablesEditDlgSystemWidth(int value) = 0;
  virtual int GetVariablesEditDlgCommentPos() = 0;
  virtual void SetVariablesEditDlgCommentPos(int value) = 0;
  virtual void SetResetVarsOnRunSelected(bool value) = 0;
  virtual bool GetResetVarsOnRunSelected() = 0;
  virtual void SetResetVarsOnRunSelectedAndChild(bool value) = 0;
  virtual bool GetResetVarsOnRunSelectedAndChild() = 0;
  virtual void SetResetVarsOnRunFromCurrent(bool value) = 0;
  virtual bool GetResetVarsOnRunFromCurrent() = 0;
  // Returned by value: a change to the returned set takes effect only after it is passed to
  // SetOrvenelListTypes.
  virtual TKWOrvenelListTypes GetOrvenelListTypes() = 0;
  virtual void SetOrvenelListTypes(TKWOrvenelListTypes value) = 0;
  // Separate from the list of kinds, so switching completion off and on again brings back the same
  // selection.
  virtual bool GetEnableOrvenel() = 0;
  virtual void SetEnableOrvenel(bool value) = 0;
  // Spelled Tooltips here but ToolTips in the stored key; the key has to keep its spelling for
  // saved values to be found.
  virtual void SetShowCurrentValueInTooltips(bool value) = 0;
  virtual bool GetShowCurrentValueInTooltips() = 0;
};

// Four switches with no link between them: turning ValidateOnRun off does not turn
// ValidateOnRunSel off, so a caller must test the switch for its own kind of run.
class IKWValidateOptions : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{473070A5-995F-4877-ABA2-919D096D1EA8}";
  virtual bool GetAutoValidation() = 0;
  virtual bool GetValidateOnRun() = 0;
  virtual bool GetValidateOnRunFrom() = 0;
  virtual bool GetValidateOnRunSel() = 0;
  virtual void SetAutoValidation(bool value) = 0;
  virtual void SetValidateOnRun(bool value) = 0;
  virtual void SetValidateOnRunFrom(bool value) = 0;
  virtual void SetValidateOnRunSel(bool value) = 0;
};

class IKWScriptOptions : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{EF0A8623-B23B-4828-934C-8BB21C04071F}";
  virtual bool GetOptionExplicit() = 0;
  virtual void SetOptionExplicit(bool value) = 0;
  virtual void SetScriptDebugging(bool value) = 0;
  virtual bool GetScriptDebugging() = 0;
  virtual std::string GetPythonLibraryDir() = 0;
  virtual bool GetAddVariablesToGlobalScope() = 0;
  virtual void SetAddVariablesToGlobalScope(bool value) = 0;
  virtual void SetPythonLibraryDir(const std::string& value) = 0;
};

// Base of the three: user settings, each setter marks a change.
class TKWGeneralOptionsObject : public TKWOptionsObject {
 public:
  TKWOptionType GetOptionType() override { return ktUser; }

 protected:
  // T is deduced from both arguments, so field and value must have the same type; a mismatch such
  // as a bool field and an int value does not compile instead of converting silently.
  template <class T>
  void Assign(T& field, const T& value) {
    // Storing an equal value is not a change. With commentPos_ at 85, setting 85 returns here and
    // leaves the modified state alone, while 90 is stored and marks the object.
    if (field == value) return;
    field = value;
    SetModified(true);
  }
};

// Publishes OrvenelListTypes.
class TKWVariableOptions : public TKWGeneralOptionsObject, public IKWVariableOptions {
  QUILLON_OPTIONS_CLASS(TKWVariableOptions, "Variables", "Tessera")
  QUILLON_CLASS(TKWVariableOptions, TKWGeneralOptionsObject)

 public:
  // The settings section of this object. If it changes, values under the old name stay unread
  // unless GetOldVersionOptionKey returns that name, as TKWScriptDebuggerOptions does.
  std::string GetOptionKey() override { return "Variables"; }
  void SaveOptions(IKWOptionsWriter& writer) override;
  void LoadOptions(IKWOptionsReader& reader) override;

  int GetVariablesEditDlgProjectWidth() override { return projectWidth_; }
  void SetVariablesEditDlgProjectWidth(int value) override { Assign(projectWidth_, value); }
  int GetVariablesEditDlgSystemWidth() override { return systemWidth_; }
  void SetVariablesEditDlgSystemWidth(int value) override { Assign(systemWidth_, value); }
  int GetVariablesEditDlgCommentPos() override { return commentPos_; }
  void SetVariablesEditDlgCommentPos(int value) override { Assign(commentPos_, value); }
  void SetResetVarsOnRunSelected(bool value) override { Assign(resetOnRunSelected_, value); }
  bool GetResetVarsOnRunSelected() override { return resetOnRunSelected_; }
  void SetResetVarsOnRunSelectedAndChild(bool value) override { Assign(resetOnRunSelectedAndChild_, value); }
  bool GetResetVarsOnRunSelectedAndChild() override { return resetOnRunSelectedAndChild_; }
  void SetResetVarsOnRunFromCurrent(bool value) override { Assign(resetOnRunFromCurrent_, value); }
  bool GetResetVarsOnRunFromCurrent() override { return resetOnRunFromCurrent_; }
  TKWOrvenelListTypes GetOrvenelListTypes() override { return listTypes_; }
  void SetOrvenelListTypes(TKWOrvenelListTypes value) override { Assign(listTypes_, value); }
  bool GetEnableOrvenel() override { return enableOrvenel_; }
  void SetEnableOrvenel(bool value) override { Assign(enableOrvenel_, value); }
  void SetShowCurrentValueInTooltips(bool value) override { Assign(showValueInToolTips_, value); }
  bool GetShowCurrentValueInTooltips() override { return showValueInToolTips_; }

  // The set as its bracketed member list, and back; "qlUser" of earlier versions is dropped.
  static std::string ListTypesToText(TKWOrvenelListTypes value);
  // May throw EConvertError for a name the enumeration lacks, which LoadOptions answers with the
  // default list. Other callers have to handle it themselves.
  static TKWOrvenelListTypes TextToListTypes(std::string_view text);

 private:
  // A member function because its rows take pointers to the private fields below. Built on first
  // use and shared by all instances; each Save or Load gets the instance passed in.
  static const TOptionTable<TKWVariableOptions>& Table();

  // In force from construction until LoadOptions runs. From then on a missing key gives the
  // table's fallback, not the value written here.
  bool resetOnRunSelected_ = true;
  bool resetOnRunSelectedAndChild_ = true;
  bool resetOnRunFromCurrent_ = false;
  bool showValueInToolTips_ = false;
  int projectWidth_ = 0;
  int systemWidth_ = 0;
  int commentPos_ = 85;
  bool enableOrvenel_ = true;
  // Saved as member names and not as bits, so reordering TKWOrvenelListType leaves stored lists
  // readable, whereas renaming a member makes a stored list that uses it fall back to the default.
  TKWOrvenelListTypes listTypes_{qlLocal,       qlProject,   qlSystem, qlEnvironment,
                                 qlPropertySet, qlFileSet,   qlActionListParameters};
};

class TKWValidateOptions : public TKWGeneralOptionsObject, public IKWValidateOptions {
  QUILLON_OPTIONS_CLASS(TKWValidateOptions, "Validation", "Tessera")
 public:
  std::string GetOptionKey() override { return "Validation"; }
  void SaveOptions(IKWOptionsWriter& writer) override;
  void LoadOptions(IKWOptionsReader& reader) override;

  bool GetAutoValidation() override { return autoValidation_; }
  bool GetValidateOnRun() override { return validateOnRun_; }
  bool GetValidateOnRunFrom() override { return validateOnRunFrom_; }
  bool GetValidateOnRunSel() override { return validateOnRunSel_; }
  void SetAutoValidation(bool value) override { Assign(autoValidation_, value); }
  void SetValidateOnRun(bool value) override { Assign(validateOnRun_, value); }
  // Kept in memory only: neither loading nor saving touches it.
  void SetValidateOnRunFrom(bool value) override { Assign(validateOnRunFrom_, value); }
  void SetValidateOnRunSel(bool value) override { Assign(validateOnRunSel_, value); }

 private:
  static const TOptionTable<TKWValidateOptions>& Table();

  bool autoValidation_ = true;
  bool validateOnRun_ = true;
  bool validateOnRunSel_ = true;
  // Starts true in each new object, so rebuilding the options list brings it back to true whatever
  // was set before.
  bool validateOnRunFrom_ = true;
};

class TKWScriptDebuggerOptions : public TKWGeneralOptionsObject, public IKWScriptOptions {
  QUILLON_OPTIONS_CLASS(TKWScriptDebuggerOptions, "Script Options", "Tessera")
 public:
  std::string GetOptionKey() override { return "Scripting"; }
  // LoadAll reads this section when "Scripting" is absent and marks the object as upgraded; with
  // "Scripting" present, this section is ignored even if it exists.
  std::string GetOldVersionOptionKey() override { return "Tessera_General"; }
  void SaveOptions(IKWOptionsWriter& writer) override;
  void LoadOptions(IKWOptionsReader& reader) override;

  bool GetOptionExplicit() override { return optionExplicit_; }
  void SetOptionExplicit(bool value) override { Assign(optionExplicit_, value); }
  void SetScriptDebugging(bool value) override { Assign(scriptDebugging_, value); }
  bool GetScriptDebugging() override { return scriptDebugging_; }
  std::string GetPythonLibraryDir() override { return pythonLibraryDir_; }
  bool GetAddVariablesToGlobalScope() override { return addGlobalVars_; }
  void SetAddVariablesToGlobalScope(bool value) override { Assign(addGlobalVars_, value); }
  void SetPythonLibraryDir(const std::string& value) override { Assign(pythonLibraryDir_, value); }

 private:
  static const TOptionTable<TKWScriptDebuggerOptions>& Table();

  bool scriptDebugging_ = true;
  bool optionExplicit_ = false;
  std::string pythonLibraryDir_;
  bool addGlobalVars_ = true;
};

// Registers the three classes with the options service; the host program calls it once.
void RegisterGeneralOptions();
// The current option objects, or empty when their class is not registered.
std::shared_ptr<IKWVariableOptions> VariableOptions();
// Ask again after the options list is reset: a kept pointer still refers to a live object, but one
// that SaveAll of the new list does not write.
std::shared_ptr<IKWValidateOptions> ValidateOptions();
std::shared_ptr<IKWScriptOptions> ScriptOptions();

}  // namespace quillon
