/*
 * Builds one MRefBuilder run from a set of input assemblies, optional dependency assemblies and an
 * output file. Inputs and dependencies each come either from a typed list or from a named project
 * file set, and AddFiles hides that choice from GetCommandLine. Validate checks the input source
 * in use and the output file. The tool's path comes from the shared Sandcastle options, and its
 * starting folder is that of the output file.
 */
#include "plugins/dotnet/sandcastle/mrefbuilder_action.h"

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/process/command_line_builder.h"
#include "core/serialization/project_object_guard.h"
#include "core/utils/file_name_text.h"
#include "core/variables/filesets/fileset_interfaces.h"
#include "plugins/dotnet/sandcastle/sandcastle_options.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWSandCastleMRefBuilderAction) {
  ActionSummary(c, "Runs the Sandcastle MRefBuilder to describe assemblies' types as XML, a step of building "
                   "documentation.");
  using A = TKWSandCastleMRefBuilderAction;
  // The defaults given here repeat the member initialisers in the header; change both together, or
  // a new action will differ from its declared default.
  c.Property("UseInputFileSet", &A::GetUseInputFileSet, &A::SetUseInputFileSet).Default(false);
  c.Property("InputFileSetName", &A::GetInputFileSetName, &A::SetInputFileSetName);
  c.Property("Assemblies", &A::GetAssemblies);
  c.Property("OutputFile", &A::GetOutputFile, &A::SetOutputFile);
  c.Property("DependencyAssemblies", &A::GetDependencyAssemblies);
  c.Property("UseDependencyFileSet", &A::GetUseDependencyFileSet, &A::SetUseDependencyFileSet).Default(false);
  c.Property("DependencyFileSetName", &A::GetDependencyFileSetName, &A::SetDependencyFileSetName);
  c.Property("IncludeInternal", &A::GetIncludeInternal, &A::SetIncludeInternal).Default(false);
  c.Property("IncludeNamespace", &A::GetIncludeNamespace, &A::SetIncludeNamespace).Default(true);
}

// Names the input source in use: the file set's name, or the number of list lines, so three typed
// lines end in "[ Assemblies: 3 ]".
std::string TKWSandCastleMRefBuilderAction::GetFormattedDescription() {
  if (useInputFileSet_) return InternalGetActionName() + " [ " + inputFileSetName_ + " ]";
  return InternalGetActionName() + " [ Assemblies: " + std::to_string(assemblies_.Count()) + " ]";
}

// Only the chosen input source is checked: with the file set in use an empty assembly list is
// accepted, and the other way round. Dependencies are optional and are not checked here.
bool TKWSandCastleMRefBuilderAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool result = TKWExecuteAbstractAction::Validate(error);
  if (!useInputFileSet_ && assemblies_.Count() == 0) {
    error->AddError("Assemblies", "One or more input assemblies must be specified", nullptr);
    result = false;
  }
  if (useInputFileSet_ && inputFileSetName_.empty()) {
    error->AddError("Input File Set", "The file set to retrieve the input assemblies from must be specified", nullptr);
    result = false;
  }
  if (outputFile_.empty()) {
    error->AddError("Output File", "An output file must be specified", nullptr);
    result = false;
  }
  return result;
}

std::string TKWSandCastleMRefBuilderAction::GetExecutable() {
  auto options = sandcastle_options::SandCastleOptions();
  return options ? options->GetMRefBuilderPath() : std::string();
}

std::string TKWSandCastleMRefBuilderAction::GetStartingDir(const std::string& /*executable*/) {
  std::string file;
  // An output of C:\docs\reflection.xml makes the tool start in C:\docs; a text that fails to
  // expand gives an empty folder.
  if (!TryExpandExpression("Working Directory", outputFile_, file, false)) return {};
  return ExtractFilePath(file);
}

// Adds one argument per file, each under the same name. Files of a set are added as the set lists
// them, while typed lines are expanded one by one first.
void TKWSandCastleMRefBuilderAction::AddFiles(ICommandLineBuilder& builder, const std::string& name,
                                              bool useFileSet, const std::string& fileSet, const TStringList& lines,
                                              const std::string& caption) {
  if (useFileSet) {
    // This copy outlives the guard's block, so the arguments are added after the set has been let
    // go.
    TStringList files;
    {
      // The set is held only while its list is read; its list is taken as it stands.
      TProjectObjectGuard guard(GetProjectObjectService(), fileSet, std::string(kFileSetCategory));
      // The cast gives null both when the guard holds nothing and when the object is not a file
      // set; in either case no argument is added.
      auto set = std::dynamic_pointer_cast<IKWFileSet>(guard.Get());
      if (!set) return;
      files.Assign(set->GetFileList());
    }
    for (const std::string& file : files) builder.AddArgument(name, file, TQuoted::qtAutoDouble);
    return;
  }
  for (const std::string& line : lines) {
    TToolText value;
    // A line that fails to expand, or expands to nothing, is passed over and the remaining lines
    // are still added.
    if (!ExpandToolText(caption, line, false, value) || value.Value.empty()) continue;
    AddToolArgument(builder, name, value, TQuoted::qtAutoDouble);
  }
}

bool TKWSandCastleMRefBuilderAction::GetCommandLine(ICommandLineBuilder& builder) {
  AddFiles(builder, "", useInputFileSet_, inputFileSetName_, assemblies_, "Assembly");
  // Needed before the first named argument, so that /dep and /out are joined to their values by a
  // colon.
  builder.SetDefValueSep(":");
  AddFiles(builder, "/dep", useDependencyFileSet_, dependencyFileSetName_, dependencyAssemblies_,
           "Dependency Assembly");
  TToolText output;
  if (!ExpandToolText("Output File", outputFile_, false, output)) return false;
  AddToolArgument(builder, "/out", output, TQuoted::qtAutoDouble);
  // One of the two switches is always written, so the run does not depend on the tool's own
  // default.
  builder.AddArgument(includeInternal_ ? "/internal+" : "/internal-", "", TQuoted::qtNone);
  SendMessage("Calling MRefBuilder with parameters: " + builder.GetAsLogString(), TStatusTag::Information);
  return true;
}

}  // namespace quillon
