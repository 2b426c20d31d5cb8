/*
 * Builds one XslTransform run that applies a list of transform files to an input file and writes
 * an output file. Validate asks for all three, GetExecutable reads the tool's path from the shared
 * Sandcastle options, and the tool starts in the input file's folder. GetCommandLine expands the
 * file names as it goes and stops at the first one that fails.
 */
#include "plugins/dotnet/sandcastle/xsltransform_action.h"

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/process/command_line_builder.h"
#include "core/utils/file_name_text.h"
#include "plugins/dotnet/sandcastle/sandcastle_options.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWSandCastleXslTransformAction) {
  ActionSummary(c, "Runs the Sandcastle XslTransform on an XML file, a step of building documentation.");
  using A = TKWSandCastleXslTransformAction;
  c.Property("Arguments", &A::GetArguments);
  c.Property("InputFile", &A::GetInputFile, &A::SetInputFile);
  c.Property("OutputFile", &A::GetOutputFile, &A::SetOutputFile);
  c.Property("TransformFiles", &A::GetTransformFiles);
}

// Every check runs whatever the earlier ones found, so one pass lists all the missing settings.
// Arguments are optional and not checked.
bool TKWSandCastleXslTransformAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool result = TKWExecuteAbstractAction::Validate(error);
  if (outputFile_.empty()) {
    error->AddError("Output File", "An output file must be specified", nullptr);
    result = false;
  }
  if (inputFile_.empty()) {
    error->AddError("Input File", "An input file must be specified", nullptr);
    result = false;
  }
  if (transformFiles_.Count() == 0) {
    error->AddError("Transform Files", "One or more transform files need to be specified", nullptr);
    result = false;
  }
  return result;
}

std::string TKWSandCastleXslTransformAction::GetExecutable() {
  auto options = sandcastle_options::SandCastleOptions();
  return options ? options->GetXslTransformPath() : std::string();
}

std::string TKWSandCastleXslTransformAction::GetStartingDir(const std::string& /*executable*/) {
  std::string file;
  // An input of C:\docs\reflection.xml makes the tool start in C:\docs, so relative names
  // elsewhere in the action are resolved from there.
  if (!TryExpandExpression("Working Directory", inputFile_, file, false)) return {};
  return ExtractFilePath(file);
}

bool TKWSandCastleXslTransformAction::GetCommandLine(ICommandLineBuilder& builder) {
  builder.SetDefValueSep(":");
  // The list order is kept because each transform works on the result of the one before it;
  // sorting the lines would change the output.
  for (const std::string& line : transformFiles_) {
    TToolText transform;
    if (!ExpandToolText("Transform File", line, false, transform)) return false;
    // A line that expands to nothing is skipped, whereas one that fails to expand ends the whole
    // build of the command line.
    if (!transform.Value.empty()) AddToolArgument(builder, "/xsl", transform, TQuoted::qtAutoDouble);
  }
  TToolText input;
  if (!ExpandToolText("Input File", inputFile_, false, input)) return false;
  if (!input.Value.empty()) AddToolArgument(builder, "", input, TQuoted::qtAutoDouble);
  // Arguments reach the transforms as written: neither expanded nor quoted.
  for (const std::string& line : arguments_) {
    if (!line.empty()) builder.AddArgument("/arg", line, TQuoted::qtNone);
  }
  TToolText output;
  if (!ExpandToolText("Output File", outputFile_, false, output)) return false;
  AddToolArgument(builder, "/out", output, TQuoted::qtAutoDouble);
  SendMessage("Calling XslTransform with parameteres: " + builder.GetAsLogString(), TStatusTag::Information);
  return true;
}

}  // namespace quillon
