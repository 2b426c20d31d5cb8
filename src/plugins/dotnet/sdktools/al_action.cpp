/*
 * Runs the assembly linker with an option text typed by the user, in a folder the user names. The
 * base action settles the tool and the version to start with, while the generic action adds the
 * options, the folder and the check that a folder was given.
 */
#include "plugins/dotnet/sdktools/al_action.h"

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/process/command_line_builder.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TALBaseAction) {}

QUILLON_IMPLEMENT_CLASS(TALGenericAL) {
  ActionSummary(c, "Runs the .NET assembly linker with the options given.");
  c.Property("Options", &TALGenericAL::GetOptions, &TALGenericAL::SetOptions);
  c.Property("StartDir", &TALGenericAL::GetStartDir, &TALGenericAL::SetStartDir);
}

TALBaseAction::TALBaseAction() {
  ChooseInitialVersion();
  SetOverrideSDKDefault(false);
}

bool TALGenericAL::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  const bool inherited = TALBaseAction::Validate(error);
  // The base check has already run, so its errors are reported even when the folder is missing
  // too.
  if (!startDir_.empty()) return inherited;
  error->AddError("Working folder", "Working folder has not been set", nullptr);
  return false;
}

bool TALGenericAL::GetCommandLine(ICommandLineBuilder& builder) {
  TToolText options;
  if (!ExpandToolText("Options", options_, false, options)) return false;
  // The text may hold several options; quoting it would turn them into a single argument, so users
  // add their own quotes where a path needs them.
  AddToolArgument(builder, "", options, TQuoted::qtNone);
  return true;
}

std::string TALGenericAL::GetStartingDir(const std::string& /*executable*/) {
  TToolText folder;
  // The folder is expanded as a required text; when that fails the run gets a warning and an empty
  // folder.
  if (ExpandToolText("Working Directory", startDir_, true, folder)) return folder.Value;
  SendMessage("Warning: working directory is blank", TStatusTag::Warning);
  return {};
}

}  // namespace quillon
