/*
 * Passes the user's option text to the tool and judges the run by its exit code together with what
 * it prints. GetCommandLine opens the verdict as accepted, the two output handlers can only
 * withdraw it, and InterpretResult reads it at the end. A run therefore has to build its command
 * line before output arrives.
 */
#include "plugins/dotnet/aspnet_regiis_action.h"

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/process/command_line_builder.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TASPIISRegBaseAction) {}

QUILLON_IMPLEMENT_CLASS(TASPIISRegGeneric) {
  ActionSummary(c, "Runs the ASP.NET IIS registration tool with the option chosen.");
  c.Property("Options", &TASPIISRegGeneric::GetOptions, &TASPIISRegGeneric::SetOptions);
  c.Property("StartDir", &TASPIISRegGeneric::GetStartDir, &TASPIISRegGeneric::SetStartDir);
}

bool TASPIISRegGeneric::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  // The base result is kept rather than returned at once, so one pass reports the inherited errors
  // and the missing folder together.
  bool result = TASPIISRegBaseAction::Validate(error);
  if (startDir_.empty()) {
    error->AddError("Working folder", "Working folder has not been set", nullptr);
    result = false;
  }
  return result;
}

bool TASPIISRegGeneric::GetCommandLine(ICommandLineBuilder& builder) {
  TToolText options;
  if (!ExpandToolText("Options", options_, false, options)) return false;
  // The user's text as it stands: the process layer splits it into the tool's arguments, and
  // line breaks inside it stay where they are.
  if (!options.Value.empty()) {
    IArgumentPtr argument = builder.AddArgument(options.Value, "", TQuoted::qtNone);
    // The process gets the real value, while the log gets the form meant for showing.
    if (options.Shown != options.Value) argument->GetImplementation()->SetLogName(options.Shown);
  }
  // Set anew for each run, or a rejection from an earlier run would fail this one too.
  outputAccepted_ = true;
  return true;
}

std::string TASPIISRegGeneric::GetStartingDir(const std::string& /*executable*/) {
  std::string folder;
  // Validate sees only the unexpanded text, so an expression that fails to expand gets this far.
  // The method then warns and returns an empty folder.
  if (TryExpandExpression("Working Directory", startDir_, folder, true)) return folder;
  SendMessage("Warning: working directory is blank", TStatusTag::Warning);
  return {};
}

void TASPIISRegGeneric::OnStdOutData(IProcess& process, const std::string& text) {
  TASPIISRegBaseAction::OnStdOutData(process, text);
  if (text.find("Invalid arguments") != std::string::npos ||
      text.find("ASP.NET REGISTRATION OPTIONS") != std::string::npos) {
    outputAccepted_ = false;
  }
}

void TASPIISRegGeneric::OnStdErrData(IProcess& process, const std::string& text) {
  TASPIISRegBaseAction::OnStdErrData(process, text);
  outputAccepted_ = false;
}

// Exit code 0 is not enough: a run that printed its usage text still fails.
bool TASPIISRegGeneric::InterpretResult(int32_t exitCode) { return exitCode == 0 && outputAccepted_; }

}  // namespace quillon
