/*
 * Turns the action's stored settings into one Dotfuscator command line and reads the tool's exit
 * code. The program path comes from the shared option object, while switches, properties and the
 * configuration file come from the action. Validate tests the stored text alone; GetCommandLine
 * expands it and looks for the file on disk, so a run can still stop there after validation
 * passed. Each property is built twice, once for the tool and once for the log, so that passwords
 * stay out of the log.
 */
#include "plugins/dotnet/obfuscators/dotfuscator_action.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/process/command_line_builder.h"
#include "core/utils/file_name_text.h"
#include "core/utils/string_quote.h"
#include "plugins/dotnet/obfuscators/obfuscator_options.h"
#include "plugins/dotnet/obfuscators/obfuscator_text.h"

namespace quillon {

// The defaults given here repeat the field initialisers in the header, so change both together.
QUILLON_IMPLEMENT_CLASS(TKWDotfuscatorAction) {
  ActionSummary(c, "Obfuscates .NET assemblies with Dotfuscator, from its configuration file.");
  using A = TKWDotfuscatorAction;
  c.Property("InvestigateOnly", &A::GetInvestigateOnly, &A::SetInvestigateOnly).Default(false);
  c.Property("Properties", &A::GetProperties);
  c.Property("ConfigurationFile", &A::GetConfigurationFile, &A::SetConfigurationFile);
  c.Property("Verbosity", &A::GetVerbosity, &A::SetVerbosity).Default(dvNormal);
  c.Property("ShowDotfuscatorWindow", &A::GetShowDotfuscatorWindow, &A::SetShowDotfuscatorWindow).Default(false);
}

// These base settings are made once per object, unlike the hide flag, which GetCommandLine sets
// again for each run.
TKWDotfuscatorAction::TKWDotfuscatorAction() {
  SetRedirectStdErr(true);
  SetLiveCapture(true);
}

std::string TKWDotfuscatorAction::GetFormattedDescription() {
  return InternalGetActionName() + " [ " + configurationFile_ + " ]";
}

// Both checks run even when the first fails, so the user sees both problems at once.
bool TKWDotfuscatorAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool result = true;
  auto options = obfuscator_options::DotfuscatorOptions();
  if (!options || options->GetDotfuscatorExe().empty()) {
    error->AddError("Dotfuscation Option", "Dotfuscator Executable path not set", options);
    result = false;
  }
  if (configurationFile_.empty()) {
    error->AddError("Configuration File", "Configuration file is not set", nullptr);
    result = false;
  }
  return result;
}

std::string TKWDotfuscatorAction::GetExecutable() {
  auto options = obfuscator_options::DotfuscatorOptions();
  return options ? options->GetDotfuscatorExe() : std::string();
}

std::string TKWDotfuscatorAction::GetStartingDir(const std::string& /*executable*/) {
  std::string file;
  // An expansion failure gives an empty folder here; GetCommandLine expands the same text again
  // and refuses the run if that fails.
  if (!TryExpandExpression("Configuration File", configurationFile_, file, true)) return {};
  return ExtractFilePath(file);
}

bool TKWDotfuscatorAction::GetCommandLine(ICommandLineBuilder& builder) {
  SetHideWindow(!showDotfuscatorWindow_);
  // dvNormal adds neither switch.
  if (verbosity_ == dvQuiet) builder.AddArgument("/q", "", TQuoted::qtNone);
  if (verbosity_ == dvVerbose) builder.AddArgument("/v", "", TQuoted::qtNone);
  if (investigateOnly_) builder.AddArgument("/i", "", TQuoted::qtNone);

  std::vector<std::string> secrets;
  std::string value, shown;
  for (const std::string& line : properties_) {
    // Entries of one or two characters are dropped: "a=" is skipped, "a=b" is kept.
    if (line.size() <= 2) continue;
    // The split is at the first equals sign, so "path=x=y" gives the name "path" and the value
    // "x=y".
    const std::size_t equals = line.find('=');
    const std::string rawName = equals == std::string::npos ? std::string() : line.substr(0, equals);
    const std::string rawValue = equals == std::string::npos ? std::string() : line.substr(equals + 1);
    const TToolText name = ExpandObfuscatorText(*this, rawName, secrets);
    const TToolText text = ExpandObfuscatorText(*this, rawValue, secrets);
    // Every pair ends in a comma, and the last one is cut off after the loop: "a=1" and "b=2" end
    // up as /p=a="1",b="2".
    value += name.Value + "=" + DoubleQuoteString(text.Value, true) + ",";
    shown += name.Shown + "=" + DoubleQuoteString(text.Shown, true) + ",";
  }
  NoteCommandLineSecrets(secrets);
  if (!value.empty()) {
    value.pop_back();
    shown.pop_back();
    // The values already carry their quotes, so the builder must add none.
    IArgumentPtr argument = builder.AddArgument("/p=" + value, "", TQuoted::qtNone);
    // The two texts differ when a password variable was read; the log then gets the masked one.
    if (shown != value) argument->GetImplementation()->SetLogName("/p=" + shown);
  }

  TToolText file;
  if (!ExpandToolText("Configuration File", configurationFile_, true, file)) return false;
  std::error_code error;
  // With the error_code overload a path that can't be examined counts as no file instead of
  // throwing.
  if (!std::filesystem::is_regular_file(file.Value, error)) {
    SendMessage("Error: Configuration file does not exists or not specified", TStatusTag::Error);
    return false;
  }
  AddToolArgument(builder, "", file, TQuoted::qtDouble);
  if (verbosity_ != dvQuiet) {
    SendMessage("Using commandline: " + builder.GetAsLogString(), TStatusTag::Information);
  }
  return true;
}

// Zero is the one success code. Quiet runs report "Done", others "$00000000".
bool TKWDotfuscatorAction::InterpretResult(int32_t exitCode) {
  if (exitCode == 0) {
    SendMessage(verbosity_ == dvQuiet ? "Done" : "Return value is: " + ObfuscatorHexCode(0), TStatusTag::Success);
    return true;
  }
  SendMessage("Return value is: " + ObfuscatorHexCode(exitCode), TStatusTag::Error);
  return false;
}

// The names left of the equals signs must match the property names registered above.
void TKWDotfuscatorAction::GetPropertyAlias(TStringList& list) {
  TKWExecuteAbstractAction::GetPropertyAlias(list);
  list.Add("[Dotfuscator]");
  list.Add("InvestigateOnly=Investigate Only");
  list.Add("Properties=Properties");
  list.Add("ConfigurationFile=Configuration File");
  list.Add("Verbosity=Verbosity");
  list.Add("ShowDotfuscatorWindow=Show Dotfuscator Window");
}

void TKWDotfuscatorAction::GetPropertyHelp(TStringList& list) {
  TKWExecuteAbstractAction::GetPropertyHelp(list);
  list.Add("InvestigateOnly=If activated, Dotfuscator runs without writing anything to the output. For testing only");
  list.Add("Properties=List of additional properties needéd to configure the configuration file. Optional");
  list.Add("ConfigurationFile=THe file containing the configuration for the obfuscation. This file should be created "
           "in the Dotfuscator GUI. Required");
  list.Add("Verbosity=Sets the analysis report level.");
  list.Add("ShowDotfuscatorWindow=Show Dotfuscator window, useful for community edition as it pops up a dialog");
}

}  // namespace quillon
