/*
 * Builds resgen's command line from a list of inputs and optional class settings. GetCommandLine
 * writes the class option, the public switch and the type reference, then leaves the files to
 * AddInputFiles, which picks between a batch form and a single-file form. Validate refuses an
 * empty list, and a class file for more than one input. A failed expansion makes the building
 * steps return false, while the starting folder falls back to its stored text.
 */
#include "plugins/dotnet/sdktools/resgen_action.h"

#include <exception>
#include <string>
#include <utility>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/process/command_line_builder.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWResGenAction) {
  ActionSummary(c, "Compiles resource files, and can write a strongly typed class for them.");
  using A = TKWResGenAction;
  c.Property("InputFiles", &A::GetInputFiles);
  c.Property("OutputFile", &A::GetOutputFile, &A::SetOutputFile);
  c.Property("TypeFile", &A::GetTypeFile, &A::SetTypeFile);
  c.Property("CreateClassFile", &A::GetCreateClassFile, &A::SetCreateClassFile).Default(false);
  c.Property("ClassLanguage", &A::GetClassLanguage, &A::SetClassLanguage);
  c.Property("IsPublicClass", &A::GetIsPublicClass, &A::SetIsPublicClass).Default(false);
  c.Property("Namespace", &A::GetNamespace, &A::SetNamespace);
  c.Property("StrongClassName", &A::GetStrongClassName, &A::SetStrongClassName);
  c.Property("ClassFileName", &A::GetClassFileName, &A::SetClassFileName);
  c.Property("TypeAssemblyFileName", &A::GetTypeAssemblyFileName, &A::SetTypeAssemblyFileName);
  c.Property("WorkingDirectory", &A::GetWorkingDirectory, &A::SetWorkingDirectory);
}

namespace {

bool HasBlank(const std::string& text) { return text.find(' ') != std::string::npos; }

}  // namespace

std::string TKWResGenAction::GetFormattedDescription() {
  const int count = inputFiles_.Count();
  // Three files end the text in [ Input Files: 3 ]; a single file is shown as stored, unexpanded.
  if (count >= 2) return InternalGetActionName() + " [ Input Files: " + std::to_string(count) + " ]";
  if (count == 1) return InternalGetActionName() + " [ " + inputFiles_[0] + " ]";
  return InternalGetActionName();
}

bool TKWResGenAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  // The checks do not stop at the first failure, so one pass can report several errors; result
  // only ever turns from true to false.
  bool result = TKWDotNetAction::Validate(error);
  if (inputFiles_.Count() == 0) {
    error->AddError("Input files", "The input file(s) need to be specified", nullptr);
    result = false;
  }
  if (createClassFile_ && inputFiles_.Count() > 1) {
    error->AddError("Input Files", "Creating Strongly-Typed Class Files is only allowed with a single input file",
                    nullptr);
    result = false;
  }
  return result;
}

bool TKWResGenAction::AddClassFile(ICommandLineBuilder& builder) {
  // The language goes in as stored, without expansion. With every part filled the text grows to
  // something like /str:cs,App,Res,Res.cs, a single argument with commas inside, so it is built
  // whole before it is added.
  TToolText text{"/str:" + classLanguage_, "/str:" + classLanguage_};
  const std::pair<const char*, const std::string*> parts[] = {
      {"Namespace", &namespace_}, {"Class", &strongClassName_}, {"Class Filename", &classFileName_}};
  // An empty part is left out, so the parts after it move forward.
  for (const auto& [caption, value] : parts) {
    TToolText part;
    if (!ExpandToolText(caption, *value, false, part)) return false;
    if (part.Value.empty()) continue;
    text.Value += "," + part.Value;
    text.Shown += "," + part.Shown;
  }
  AddToolArgument(builder, "", text, TQuoted::qtNone);
  return true;
}

bool TKWResGenAction::AddInputFiles(ICommandLineBuilder& builder) {
  if (inputFiles_.Count() == 0) return true;
  const std::string version = GetSDKVersion();
  // The /compile form takes several inputs in one run and resgen names each output after its
  // input, which is why OutputFile is not read on this branch.
  if (inputFiles_.Count() > 1 && version != "v1.0" && version != "v1.1") {
    builder.AddArgument("/compile", "", TQuoted::qtNone);
    for (int i = 0; i < inputFiles_.Count(); ++i) {
      TToolText file;
      if (!ExpandToolText("InputFiles", inputFiles_[i], true, file)) return false;
      AddToolArgument(builder, "", file, HasBlank(file.Value) ? TQuoted::qtDouble : TQuoted::qtNone);
    }
    return true;
  }
  TToolText input, output;
  if (!ExpandToolText("InputFiles", inputFiles_[0], true, input)) return false;
  // resgen takes the first bare file as the input and the second as the output, so this order is
  // fixed. Without an output name it derives one from the input.
  AddToolArgument(builder, "", input, TQuoted::qtDouble);
  if (!ExpandToolText("OutputFile", outputFile_, false, output)) return false;
  if (!output.Value.empty())
    AddToolArgument(builder, "", output, HasBlank(output.Value) ? TQuoted::qtDouble : TQuoted::qtNone);
  return true;
}

bool TKWResGenAction::GetCommandLine(ICommandLineBuilder& builder) {
  if (createClassFile_ && !AddClassFile(builder)) return false;
  if (isPublicClass_) builder.AddArgument("/publicClass", "", TQuoted::qtNone);
  TToolText types;
  if (!ExpandToolText("Type Assembly File Name", typeAssemblyFileName_, false, types)) return false;
  if (!types.Value.empty())
    AddToolArgument(builder, "", {"/r:" + types.Value, "/r:" + types.Shown}, TQuoted::qtDouble);
  return AddInputFiles(builder);
}

std::string TKWResGenAction::GetStartingDir(const std::string& /*executable*/) {
  // A folder that cannot be expanded is tried as written rather than stopping the run here.
  try {
    return ExpandExpression(workingDirectory_, true);
  } catch (const std::exception&) {
    return workingDirectory_;
  }
}

}  // namespace quillon
