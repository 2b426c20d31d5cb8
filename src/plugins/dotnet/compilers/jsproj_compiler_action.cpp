/*
 * Fills the J# compiler options from a Visual Studio project file. Assembly name, output type and
 * root namespace come from the settings node and the other options from the configuration node.
 * The values go into the fields of the J# family, so the response file is built as for the plain
 * compiler. The root namespace is kept aside for the class detection.
 */
#include "plugins/dotnet/compilers/jsproj_compiler_action.h"

#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/xml/xml_document.h"
#include "plugins/dotnet/compilers/compiler_project_loader.h"
#include "plugins/dotnet/compilers/csproj_compiler_action.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWJSProjCompilerAction) {
  ActionSummary(c, "Builds a J# project file with the J# compiler of a .NET framework.");
  using A = TKWJSProjCompilerAction;
  c.Property("ProjectFile", &A::GetProjectFile, &A::SetProjectFile);
  c.Property("ConfigName", &A::GetConfigName, &A::SetConfigName);
  c.Property("CFResGen", &A::GetCFResGen, &A::SetCFResGen);
  c.Property("LibLocations", &A::GetLibLocations, &A::SetLibLocations);
  c.Property("CopyConfigFiles", &A::GetCopyConfigFiles, &A::SetCopyConfigFiles).Default(false);
}

bool TKWJSProjCompilerAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  // Both checks run whatever the first one says, so one call can report the errors of both; the &&
  // only joins the results.
  const bool inherited = TKWCustomJSharpCompilerAction::Validate(error);
  return ValidateProject(error) && inherited;
}

TVSProjectVersion TKWJSProjCompilerAction::DetectVSVersion(const TXmlNode& root) {
  return DetectVSVersionOf(root, "VISUALJSHARP");
}

void TKWJSProjCompilerAction::LoadSettingsFromProjFile(const TXmlNode& settings) {
  SetOutputFile(GetAttributeValueString("AssemblyName", settings));
  ReadOutputType(*this, GetAttributeValueString("OutputType", settings));
  // Has to be loaded before DetectNameSpace runs, which otherwise returns the bare class name.
  jsharpRootNameSpace_ = GetAttributeValueString("RootNamespace", settings);
}

void TKWJSProjCompilerAction::LoadConfigCompilerOptionsFromProjFile(const TXmlNode& config) {
  SetBaseAddress(GetAttributeValueString("BaseAddress", config));
  SetDefines(GetAttributeValueString("DefineConstants", config));
  SetDebug(GetAttributeValueBoolean("DebugSymbols", config) ? TDotNetDebugOptions::DebugFull
                                                            : TDotNetDebugOptions::DebugOff);
  SetSupressWarnings(GetAttributeValueString("NoWarn", config));
  SetOptimize(GetAttributeValueBoolean("Optimize", config));
  SetWarnAsError(GetAttributeValueBoolean("TreatWarningsAsErrors", config));
  const std::string level = GetAttributeValueString("WarningLevel", config);
  // One digit from 1 to 4 becomes the level of that number; anything else, "0" included, gives
  // WarnOff.
  SetWarningLevel(level.size() == 1 && level[0] >= '1' && level[0] <= '4'
                      ? static_cast<TDotNetWarningLevels>(level[0] - '0')
                      : TDotNetWarningLevels::WarnOff);
  additionalOptions_ = GetAttributeValueString("AdditionalOptions", config);
}

// The first line with "public class " that isn't a // comment decides. With root namespace Acme,
// "public class MainForm extends Form" has MainForm as its third word and gives Acme.MainForm. The
// namespace comes from the project, not from the source as in C#.
bool TKWJSProjCompilerAction::DetectNameSpace(const std::string& file, std::string& name) {
  for (const std::string& line : TrimmedSourceLines(file)) {
    if (line.starts_with("//") || line.find("public class ") == std::string::npos) continue;
    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= line.size(); ++i) {
      if (i == line.size() || line[i] == ' ') {
        if (i > start) words.push_back(line.substr(start, i - start));
        start = i + 1;
      }
    }
    const std::string found = words.size() > 2 ? words[2] : std::string();
    name = jsharpRootNameSpace_.empty() ? found : jsharpRootNameSpace_ + "." + found;
    return true;
  }
  return false;
}

}  // namespace quillon
