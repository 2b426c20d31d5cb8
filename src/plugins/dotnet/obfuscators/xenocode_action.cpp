/*
 * Builds the XenoCode command line for the release chosen in the action and judges the exit code.
 * The release picks the program and also changes the syntax, since the 2004 release takes its
 * output folder without a switch and refuses two presets. GetCommandLine adds the arguments in a
 * fixed order, leaves the preset and path map to helpers, and stops at the first part that returns
 * false. Texts that read password variables travel as pairs, one for the tool and one for the log.
 */
#include "plugins/dotnet/obfuscators/xenocode_action.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/ioc/ioc_exceptions.h"
#include "core/process/command_line_builder.h"
#include "core/utils/file_name_text.h"
#include "core/utils/string_quote.h"
#include "plugins/dotnet/obfuscators/obfuscator_text.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWXenoCodeAction) {
  ActionSummary(c, "Obfuscates .NET assemblies with XenoCode, from its configuration file.");
  using A = TKWXenoCodeAction;
  c.Property("ConfigFile", &A::GetConfigFile, &A::SetConfigFile);
  c.Property("OutputFolder", &A::GetOutputFolder, &A::SetOutputFolder);
  c.Property("MapFile", &A::GetMapFile, &A::SetMapFile);
  c.Property("Watermarks", &A::GetWatermarks);
  c.Property("Preset", &A::GetPreset, &A::SetPreset).Default(xcpUseDefault);
  c.Property("PassPhrase", &A::GetPassPhrase, &A::SetPassPhrase);
  c.Property("EncryptStrings", &A::GetEncryptStrings, &A::SetEncryptStrings).Default(false);
  // No fixed default is declared, because the constructor can take the starting value from the
  // option object.
  c.Property("XenoCodeVersion", &A::GetXenoCodeVersion, &A::SetXenoCodeVersion);
  c.Property("PathPrefix", &A::GetPathPrefix, &A::SetPathPrefix);
  c.Property("PathReplacement", &A::GetPathReplacement, &A::SetPathReplacement);
  c.Property("SuppressMarker", &A::GetSuppressMarker, &A::SetSuppressMarker).Default(false);
  c.Property("MSIPath", &A::GetMSIPath, &A::SetMSIPath);
}

namespace {

// A path that can't be examined counts as missing instead of throwing.
bool XenoCodeFileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

// The default release is copied once, so changing the option later doesn't alter existing actions.
// Asking for it can start the registry probing of an unset default.
TKWXenoCodeAction::TKWXenoCodeAction() {
  try {
    if (auto options = obfuscator_options::XenoCodeOptions()) version_ = options->GetXenoCodeVersion();
  } catch (const EIoCException&) {
    // No options service (a program that only lists the types): the first release stands.
  }
}

std::string TKWXenoCodeAction::GetFormattedDescription() { return InternalGetActionName() + " [ " + configFile_ + " ]"; }

// Errors are collected rather than returned at the first one. The path texts are compared
// unexpanded here; AddPathMap repeats the test on the expanded ones.
bool TKWXenoCodeAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool result = TKWExecuteAbstractAction::Validate(error);
  // This can search the registry and store the path found in the option object.
  if (GetExecutable().empty()) {
    error->AddError("XenoCode Option", "XenoCode Executable path not set", obfuscator_options::XenoCodeOptions());
    result = false;
  }
  if (configFile_.empty()) {
    error->AddError("Configuration File", "Configuration file is not set", nullptr);
    result = false;
  }
  if (!pathReplacement_.empty() && pathPrefix_.empty()) {
    error->AddError("Path Prefix", "You must specify a path prefix pattern if you specify a path replacement pattern",
                    nullptr);
    result = false;
  }
  if (!pathPrefix_.empty() && pathReplacement_.empty()) {
    error->AddError("Path Replacement",
                    "You must specify a path replacement pattern if you specify a path prefix pattern", nullptr);
    result = false;
  }
  return result;
}

std::string TKWXenoCodeAction::GetExecutable() {
  auto options = obfuscator_options::XenoCodeOptions();
  // The action's own release is used, not the option object's default.
  return options ? options->GetXenoCodeExe(version_) : std::string();
}

std::string TKWXenoCodeAction::GetStartingDir(const std::string& /*executable*/) {
  std::string file;
  // If the text can't be expanded, the folder is left empty.
  if (!TryExpandExpression("Configuration File", configFile_, file, true)) return {};
  return ExtractFilePath(file);
}

bool TKWXenoCodeAction::GetCommandLine(ICommandLineBuilder& builder) {
  // Set before the first argument, so that switches and their values are parted by a space.
  builder.SetDefValueSep(" ");
  std::vector<std::string> secrets;
  const TToolText config = ExpandObfuscatorText(*this, configFile_, secrets);
  // Noted already here, before the file check can end the method; the later call passes the same
  // list with the further names added.
  NoteCommandLineSecrets(secrets);
  if (!XenoCodeFileExists(config.Value)) {
    SendMessage("Project/Configuration File not specified or not found. Unable to continue", TStatusTag::Error);
    return false;
  }
  AddToolArgument(builder, "", config, TQuoted::qtDouble);

  TToolText output;
  if (!ExpandToolText("Output directory", outputFolder_, false, output)) return false;
  if (output.Value.empty()) {
    // Without an output folder a "XenoCode" folder beside the program is used: "C:\Tools\xc.exe"
    // gives "C:\Tools\XenoCode". The name is appended directly, so the extracted path has to end
    // in its separator.
    output.Value = ExtractFilePath(GetExecutable()) + "XenoCode";
    output.Shown = output.Value;
  }
  std::error_code error;
  std::filesystem::create_directories(output.Value, error);
  // The error code is tested, not the return value, which is also false when the folder already
  // exists.
  if (error) {
    SendMessage("Could not create output folder. Unable to continue.", TStatusTag::Error);
    return false;
  }
  // The 2004 release gets the folder as a bare argument right after the configuration file, so
  // this order matters.
  AddToolArgument(builder, version_ == XenoCode2004 ? "" : "/o", output, TQuoted::qtAutoDouble);

  if (!mapFile_.empty()) {
    AddToolArgument(builder, "/m", ExpandObfuscatorText(*this, mapFile_, secrets), TQuoted::qtAutoDouble);
  }
  for (const std::string& line : watermarks_) {
    TToolText watermark;
    const std::size_t before = secrets.size();
    watermark.Value = ExpandExpressionNamingSecrets(line, false, secrets);
    watermark.Shown = secrets.size() == before ? watermark.Value : SafeExpandExpression(line, false);
    AddToolArgument(builder, "/w", watermark, TQuoted::qtAutoDouble);
  }
  NoteCommandLineSecrets(secrets);
  if (!AddPreset(builder)) return false;
  // A password argument: the tool gets the phrase, the log reads "****". Quoted here, so the
  // log's mask stands without quotes.
  if (!passPhrase_.empty()) {
    builder.AddPasswordArgument("/passphrase", DoubleQuoteString(passPhrase_), TQuoted::qtNone);
  }
  if (encryptStrings_) builder.AddArgument("/allstrings", "", TQuoted::qtNone);
  if (suppressMarker_) builder.AddArgument("/suppressmarker", "", TQuoted::qtNone);

  TToolText msi;
  if (!ExpandToolText("Path to source MSI", msiPath_, false, msi)) return false;
  if (!msi.Value.empty()) AddToolArgument(builder, "/msi", msi, TQuoted::qtAutoDouble);
  if (!AddPathMap(builder)) return false;
  // With a pass phrase set, this message is left out altogether, although the argument is masked.
  if (passPhrase_.empty()) SendMessage("Using command-line: " + builder.GetAsLogString(), TStatusTag::Information);
  return true;
}

// Returns true without adding anything for the default preset. The size and meta presets end the
// command line for the 2004 release. A new enumerator needs its own case, or value would stay null
// when it reaches AddArgument.
bool TKWXenoCodeAction::AddPreset(ICommandLineBuilder& builder) {
  const char* value = nullptr;
  switch (preset_) {
    case xcpUseDefault: return true;
    case xcpAgressive: value = "aggr"; break;
    case xcpConservative: value = "cons"; break;
    case xcpNull: value = "null"; break;
    case xpcSize:
      if (version_ == XenoCode2004) {
        SendMessage("Size preset not applicable for XenoCode 2004", TStatusTag::Error);
        return false;
      }
      value = "size";
      break;
    case xpcMeta:
      if (version_ == XenoCode2004) {
        SendMessage("Meta preset not applicable for XenoCode 2004", TStatusTag::Error);
        return false;
      }
      value = "meta";
      break;
  }
  builder.AddArgument("/p", value, TQuoted::qtDouble);
  return true;
}

bool TKWXenoCodeAction::AddPathMap(ICommandLineBuilder& builder) {
  TToolText prefix;
  TToolText replacement;
  if (!ExpandToolText("Path Prefix Pattern", pathPrefix_, false, prefix)) return false;
  if (!ExpandToolText("Path replacement pattern", pathReplacement_, false, replacement)) return false;
  // Tested after expansion: a prefix holding a variable that turns out empty passes Validate but
  // is refused here if the replacement has text.
  if (prefix.Value.empty() && replacement.Value.empty()) return true;
  if (prefix.Value.empty() || replacement.Value.empty()) {
    SendMessage("You must specify both a path prefix pattern and a path replacement pattern (or neither)",
                TStatusTag::Error);
    return false;
  }
  // One switch takes two values, so each gets its own quotes and the builder adds none: C:\src and
  // X become /pathmap "C:\src" "X". Quoting by the builder would join them into one value.
  const TToolText map{"\"" + prefix.Value + "\" \"" + replacement.Value + "\"",
                      "\"" + prefix.Shown + "\" \"" + replacement.Shown + "\""};
  AddToolArgument(builder, "/pathmap", map, TQuoted::qtNone);
  return true;
}

// Any code but zero fails the action and is reported in hexadecimal, for example 1 as "$00000001".
bool TKWXenoCodeAction::InterpretResult(int32_t exitCode) {
  if (exitCode == 0) {
    SendMessage("Done", TStatusTag::Success);
    return true;
  }
  SendMessage("Return value is: " + ObfuscatorHexCode(exitCode), TStatusTag::Error);
  return false;
}

}  // namespace quillon
