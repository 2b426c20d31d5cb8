// Demeanor for .NET: runs Demeanor.exe, which its option object locates, on one assembly with
// naming, exclusion and category switches. The Enterprise edition's settings are only stored.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/execute_base_action.h"
#include "core/base/reflection/enum_info.h"
#include "core/base/reflection/set.h"
#include "core/base/string_list.h"

namespace quillon {

// Each value selects one "/names:" switch. A new value needs its own case in GetCommandLine, or no
// naming switch is added for it.
QUILLON_ENUM(TDemeanorNamingOption, dnoName, dnoNumeric, dnoUnicode)
QUILLON_ENUM(TDemeanorCategory, dcEnumerations, dcEvents, dcFields, dcMethods, dcParameters, dcProperties, dcTypes,
             dcResources)
using TDemeanorCategories = TSet<TDemeanorCategory>;

// Has to name every category, because it is the default selection: one left out would be switched
// off by default with its "/no" switch. A new category also needs an entry in the switch table,
// and the loop in GetCommandLine ends at dcResources.
inline constexpr TDemeanorCategories kAllDemeanorCategories{dcEnumerations, dcEvents,     dcFields, dcMethods,
                                                             dcParameters,   dcProperties, dcTypes,  dcResources};

// Keeps the settings behind plain accessors and overrides the steps that turn them into a tool
// run. The setters store what they are given without checking it; an empty assembly name only
// shows up in Validate.
class TKWDemeanorAction : public TKWExecuteAbstractAction {
  QUILLON_ACTION(TKWDemeanorAction, TKWExecuteAbstractAction)

 public:
  static std::string GetActionName() { return "Demeanor"; }
  // Extends the base class's text with a line of its own instead of replacing it.
  static std::string GetCopyRight() { return TKWExecuteAbstractAction::GetCopyRight() + "\r\nDemeanor obfuscation"; }

  std::string GetAssemblyName() const { return assemblyName_; }
  void SetAssemblyName(const std::string& value) { assemblyName_ = value; }
  bool GetObfuscateAll() const { return obfuscateAll_; }
  void SetObfuscateAll(bool value) { obfuscateAll_ = value; }
  bool GetCompilerControlled() const { return compilerControlled_; }
  void SetCompilerControlled(bool value) { compilerControlled_ = value; }
  // Returns a reference to the action's own list, so it must not be kept longer than the action.
  const TStringList& GetExclude() const { return exclude_; }
  void SetExclude(const TStringList& value) { exclude_.Assign(value); }
  bool GetInSitu() const { return inSitu_; }
  void SetInSitu(bool value) { inSitu_ = value; }
  std::string GetOutputFolder() const { return outputFolder_; }
  void SetOutputFolder(const std::string& value) { outputFolder_ = value; }
  TDemeanorNamingOption GetNaming() const { return naming_; }
  void SetNaming(TDemeanorNamingOption value) { naming_ = value; }
  std::string GetReportFile() const { return reportFile_; }
  void SetReportFile(const std::string& value) { reportFile_ = value; }
  TDemeanorCategories GetObfuscateCategories() const { return obfuscateCategories_; }
  void SetObfuscateCategories(TDemeanorCategories value) { obfuscateCategories_ = value; }
  bool GetForceParameters() const { return forceParameters_; }
  void SetForceParameters(bool value) { forceParameters_ = value; }
  const TStringList& GetRegularExpressions() const { return regularExpressions_; }
  void SetRegularExpressions(const TStringList& value) { regularExpressions_.Assign(value); }
  bool GetVerbose() const { return verbose_; }
  void SetVerbose(bool value) { verbose_ = value; }

  // Stored and described only.
  bool IsEnterprise = false;
  bool EnterpriseApplication = false;
  bool EnterpriseEncryptStrings = false;
  bool EnterpriseNoSerializable = false;
  std::string EnterpriseAssemblyName;
  std::string EnterpriseConfigFile;
  TStringList EnterpriseExcludeAssemblyName;
  TStringList EnterpriseSatelliteAssemblies;

  std::string GetFormattedDescription() override;
  // The error collector must not be null, since a failed check calls it without testing.
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  void GetPropertyAlias(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\Demeanor.html"; }
  int32_t GetHelpTopicID() override { return 3840; }

 protected:
  // More than a query: it creates the output and report folders and, when verbose, sends a
  // message.
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  // Asks the option object on each call, so a changed tool path applies from the next call on.
  std::string GetExecutable() override;
  // None of its own: the program starts in the current folder.
  std::string GetStartingDir(const std::string& /*executable*/) override { return {}; }
  bool InterpretResult(int32_t exitCode) override;

 private:
  // The one setting here that Validate insists on.
  std::string assemblyName_;
  bool obfuscateAll_ = false;
  bool compilerControlled_ = false;
  TStringList exclude_;
  bool inSitu_ = false;
  // When empty, no "/out:" is passed and no folder is created.
  std::string outputFolder_;
  TDemeanorNamingOption naming_ = dnoName;
  // When empty, no report is requested.
  std::string reportFile_;
  TDemeanorCategories obfuscateCategories_ = kAllDemeanorCategories;
  bool forceParameters_ = false;
  TStringList regularExpressions_;
  // Besides passing "/v", makes the action log its command line.
  bool verbose_ = false;
};

}  // namespace quillon
