/*
 * Turns a manifest file and a configuration file into one run of the BuildAssembler tool. Validate
 * reports missing file names, GetExecutable takes the tool's path from the shared Sandcastle
 * options, GetStartingDir derives the folder from the configuration file, and GetCommandLine
 * writes the arguments. Both file names are stored as entered and expanded only when the run is
 * prepared.
 */
#include "plugins/dotnet/sandcastle/buildassembler_action.h"

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/process/command_line_builder.h"
#include "core/utils/file_name_text.h"
#include "plugins/dotnet/sandcastle/sandcastle_options.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWSandCastleBuildAssemblerAction) {
  ActionSummary(c, "Runs the Sandcastle BuildAssembler on a manifest, a step of building documentation.");
  using A = TKWSandCastleBuildAssemblerAction;
  c.Property("ManifestFile", &A::GetManifestFile, &A::SetManifestFile);
  c.Property("ConfigFile", &A::GetConfigFile, &A::SetConfigFile);
}

// The checks go on after a failure, so one pass can report both missing files along with what the
// base class found.
bool TKWSandCastleBuildAssemblerAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool result = TKWExecuteAbstractAction::Validate(error);
  if (manifestFile_.empty()) {
    error->AddError("Manifest", "The Manifest file must be specified", nullptr);
    result = false;
  }
  if (configFile_.empty()) {
    error->AddError("Configuration", "The Configuration file must be specified", nullptr);
    result = false;
  }
  return result;
}

std::string TKWSandCastleBuildAssemblerAction::GetExecutable() {
  auto options = sandcastle_options::SandCastleOptions();
  // Without a registered options object the path is empty, just as when the tool's path is not
  // set.
  return options ? options->GetBuildAssemblerPath() : std::string();
}

std::string TKWSandCastleBuildAssemblerAction::GetStartingDir(const std::string& /*executable*/) {
  std::string file;
  // With a configuration of C:\docs\build.config the tool starts in C:\docs; a text that fails to
  // expand gives an empty folder.
  if (!TryExpandExpression("Working Directory", configFile_, file, false)) return {};
  return ExtractFilePath(file);
}

bool TKWSandCastleBuildAssemblerAction::GetCommandLine(ICommandLineBuilder& builder) {
  // Must precede the /config argument, which is written as /config:file. The manifest is passed
  // with no name.
  builder.SetDefValueSep(":");
  TToolText manifest;
  if (!ExpandToolText("Manifest", manifestFile_, true, manifest)) return false;
  AddToolArgument(builder, "", manifest, TQuoted::qtAutoDouble);
  TToolText config;
  if (!ExpandToolText("Configuration", configFile_, true, config)) return false;
  AddToolArgument(builder, "/config", config, TQuoted::qtAutoDouble);
  return true;
}

}  // namespace quillon
