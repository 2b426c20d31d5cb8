// The files a Visual Studio or C#Builder project embeds: resources compiled by the resource
// compiler (named after the form class they belong to where there is one), licence lists
// compiled by the licence compiler, and files passed on as they are.
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/base/names.h"
#include "core/base/string_list.h"
#include "core/base/trim.h"
#include "core/dotnet/dotnet_framework.h"
#include "core/process/process_interfaces.h"
#include "core/utils/file_name_text.h"
#include "core/utils/file_reader.h"
#include "core/utils/path_utils.h"
#include "core/xml/xml_document.h"
#include "plugins/dotnet/compilers/compiler_project_loader.h"
#include "plugins/dotnet/dotnet_versions.h"

namespace quillon {

using namespace project_loading;

namespace {

// The resource name for a path relative to the project: separators become dots.
std::string DottedName(std::string relative) {
  for (char& c : relative) {
    if (c == '/' || c == '\\') c = '.';
  }
  return relative;
}

}  // namespace

// Sets resgenPath_ from the SDK of the framework version the action asks for.
// ProcessEmbeddedResource takes the path from there, so this has to succeed before .resx files are
// compiled for the full framework.
bool TCompilerProjectLoader::FindResgen() {
  const std::string version = action_.GetSDKVersion();
  auto frameworks = DotNetFrameWorks();
  auto framework = frameworks ? frameworks->GetFrameWorkByVersion(version) : nullptr;
  if (!framework) {
    Error(".NET Framework Version " + version + " - not detected on this machine");
    return false;
  }
  const std::string folder = framework->GetSDKLocation();
  // An empty SDK location must not become a bare "resgen.exe", which could match a file in the
  // current folder; it is kept empty and reported below.
  resgenPath_ = folder.empty() ? std::string() : WithSlash(folder) + "resgen.exe";
  if (resgenPath_.empty() || !FileExists(resgenPath_)) {
    Error("SDK for .NET Framework " + framework->GetFrameWorkVersion() + " - not detected on this machine");
    return false;
  }
  return true;
}

// Creates the one process that CompileResx and ProcessLicx share, so it must run before
// ProcessEmbeddedResource, which uses process_ at once. Executable, folder and parameters are set
// later for each file.
void TCompilerProjectLoader::PrepareResourceProcess() {
  process_ = action_.NewActionProcess();
  process_->SetRedirectStdOut(true);
  process_->SetRedirectStdIn(false);
  process_->SetHideWindow(true);
  process_->SetWaitForCompletion(true);
  // A pointer without ownership, and it stays set after a run, so action_ has to outlive the runs
  // of process_.
  process_->SetCallBack(std::shared_ptr<IStdIOCallback>(std::shared_ptr<IStdIOCallback>(), &action_));
}

// Sends one file of the project to the compiler or list it belongs to. "DependentUpon" is tested
// before the extension, so a dependent file is treated as a form's resource whatever its
// extension.
bool TCompilerProjectLoader::ProcessEmbeddedResource(const TXmlNode& file) {
  // Set again for each file, because ProcessLicx leaves the shared process pointing at the output
  // folder.
  process_->SetStartDir(projectFolder_);
  const std::string link = GetAttributeValueString("Link", file);
  // A linked file is read from its "Link" path; "RelPath" counts only when there is no link.
  const std::string resource =
      AbsoluteIn(projectFolder_, link.empty() ? GetAttributeValueString("RelPath", file) : link);
  if (!FileExists(resource)) {
    Error("Error - File : " + resource + " - does not exist!");
    return false;
  }
  const std::string extension = LowerAscii(ExtractFileExt(resource));
  const bool dependent = file.HasAttribute("DependentUpon");
  if (dependent || extension == ".resx") {
    std::string compiler = resgenPath_;
    // The Compact Framework has its own resource compiler, given as an expression in the action's
    // options. It may expand to nothing or to blanks, hence the trim and the check before it is
    // used.
    if (action_.IsCompactFramework()) compiler = action_.ExpandExpression(action_.GetCFResGen(), false);
    compiler = TrimControlAndBlanks(compiler);
    if (compiler.empty()) {
      Error("Compact Framework resource compiler not specified!");
      return false;
    }
    process_->SetExecutable(compiler);
  }
  if (dependent) {
    // "DependentUpon" is relative to the folder of the resource, not to the project folder.
    return ProcessFormResx(resource, AbsoluteIn(ExtractFilePath(resource), file.GetAttribute("DependentUpon")));
  }
  if (extension == ".resx") return ProcessResx(resource);
  if (extension == ".licx") return ProcessLicx(resource);
  // Files that need no compiling are only listed, and the extension decides in which of the
  // action's three lists they go.
  if (extension == ".res") {
    AppendTo(action_.win32Resources_, resource);
  } else if (extension == ".resources") {
    AppendTo(action_.projectResources_, resource);
  } else {
    AppendTo(action_.resources_, resource);
  }
  return true;
}

// Names the resource after its place in the project. With the root namespace "App",
// "Forms\Main.resx" becomes "Forms.Main.resx", then "App.Forms.Main.resx" and finally
// "App.Forms.Main.resources", so equal file names in different folders stay apart.
bool TCompilerProjectLoader::ProcessResx(const std::string& resource) {
  std::string name = DottedName(TPathUtils::ExtractRelativePath(resource, projectFolder_));
  if (!action_.GetRootNameSpace().empty()) name = action_.GetRootNameSpace() + "." + name;
  // Quoted here once, because the same text serves as ResGen's argument and as the entry in the
  // resource list. CompileResx therefore adds no quotes to it.
  const std::string output = QuotedWhenBlank(intermediateFolder_ + ChangeFileExt(name, ".resources"));
  if (!CompileResx(resource, output)) {
    Error("Error compiling resource : " + resource);
    return false;
  }
  AppendTo(action_.resources_, output);
  return true;
}

// Names the resource after the source file it depends on rather than after its own path. That
// source file must exist, since the name is read from it.
bool TCompilerProjectLoader::ProcessFormResx(const std::string& resource, const std::string& dependent) {
  if (!CreateFolder(intermediateFolder_)) {
    Error("Unable to create output directory : " + intermediateFolder_);
    return false;
  }
  if (!FileExists(dependent)) {
    Error("File : " + dependent + " - does not exist");
    Error("Unable to determine namespace for resource file");
    return false;
  }
  std::string name;
  // The name filled in is used whole, with only ".resources" added. A failed detection is just a
  // warning: for "Forms/Main.cs" and the root namespace "App" the fallback is "App.Main", without
  // the folder that ProcessResx would include.
  if (!action_.DetectNameSpace(dependent, name)) {
    action_.SendMessage("Warning - unable to determine resource Namespace from file : " + dependent,
                        TStatusTag::Warning);
    action_.SendMessage("          using RootNamespace + FileName", TStatusTag::Warning);
    // Without a root namespace the file's name alone, rather than a nameless ".resources".
    name = ChangeFileExt(ExtractFileName(dependent), "");
    if (!action_.GetRootNameSpace().empty()) name = action_.GetRootNameSpace() + "." + name;
  }
  const std::string output = QuotedWhenBlank(intermediateFolder_ + name + ".resources");
  if (!CompileResx(resource, output)) {
    Error("Error compiling resource : " + resource);
    return false;
  }
  AppendTo(action_.resources_, output);
  return true;
}

// Relies on ProcessEmbeddedResource having set the executable and the start folder. The output
// must arrive already quoted, while the resource path is quoted here.
bool TCompilerProjectLoader::CompileResx(const std::string& resource, const std::string& output) {
  const std::string params = QuotedWhenBlank(resource) + " " + output;
  process_->SetParams(params);
  uint32_t code = 0;
  try {
    code = process_->Execute();
  } catch (const std::exception& e) {
    Error(std::string("Error executing ResGen : ") + e.what());
    Error("Executable : [" + process_->GetExecutable() + "]");
    Error("Starting Directory : [" + process_->GetStartDir() + "]");
    Error("Parameters : [" + params + "]");
    return false;
  }
  if (code != 0) {
    Error("ResGen returned : " + std::to_string(code));
    return false;
  }
  return true;
}

// Collects the assemblies named in the licence list, passes them to lc.exe and records the
// compiled file. A .lic file that cannot be found only gives a warning, since not every control
// uses one.
bool TCompilerProjectLoader::ProcessLicx(const std::string& list) {
  const std::string compiler = WithSlash(action_.GetSDKPath()) + "lc.exe";
  if (!FileExists(compiler)) {
    Error("Error compiling licenses file : License Compiler not found at : " + compiler);
    return false;
  }
  process_->SetStartDir(outputFolder_);
  std::string params = "/target:" + assemblyFile_ + " /complist:" + QuotedWhenBlank(list);
  action_.SendMessage("Processing Licenses file : " + list, TStatusTag::Information);
  TStringList lines;
  lines.SetText(TFileReader::LoadFromFile(list));
  std::vector<std::string> assemblies;
  for (const std::string& line : lines) {
    if (IsBlankText(line)) continue;
    action_.SendMessage("Processing License string : " + line, TStatusTag::Information);
    // A line reads "component, assembly, further parts". For "A.Grid, A.Ui, Version=1" the commas
    // are at 6 and 12, so 12 - 6 - 1 = 5 characters are taken and trimmed to "A.Ui". Without a
    // comma the whole line is the component and the assembly stays empty.
    const std::size_t comma = line.find(',');
    const std::string component = TrimControlAndBlanks(line.substr(0, comma));
    std::string assembly;
    if (comma != std::string::npos) {
      const std::size_t next = line.find(',', comma + 1);
      assembly = TrimControlAndBlanks(line.substr(comma + 1, next == std::string::npos ? next : next - comma - 1));
    }
    const std::string licence = outputFolder_ + component + ".lic";
    if (!FileExists(licence)) {
      action_.SendMessage("Warning : Unable to locate Lic file : " + licence, TStatusTag::Warning);
      action_.SendMessage("Lic files need to be copied to the Bin\\<ConfigName> folder otherwise the license "
                          "compiler will not find them!",
                          TStatusTag::Warning);
      action_.SendMessage("If the control does not use .lic files then ignore this warning.", TStatusTag::Warning);
    }
    if (assembly.empty()) continue;
    const std::string file = assembly + ".dll";
    // Several components often share an assembly; each file is passed once, in the order of first
    // appearance. The comparison is case-sensitive.
    if (std::find(assemblies.begin(), assemblies.end(), file) == assemblies.end()) assemblies.push_back(file);
  }
  for (const std::string& assembly : assemblies) {
    action_.SendMessage("Adding Module : " + assembly, TStatusTag::Information);
    params += " /i:" + assembly;
  }
  std::string folder = intermediateFolder_;
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  params += " /outdir:" + QuotedWhenBlank(folder);

  // The compiler runs from the output folder, where the licensed assemblies are.
  const std::string copy = outputFolder_ + "lc.exe";
  std::error_code error;
  std::filesystem::copy_file(compiler, copy, std::filesystem::copy_options::overwrite_existing, error);
  uint32_t code = 1;
  try {
    process_->SetExecutable(copy);
    process_->SetParams(params);
    code = process_->Execute();
  } catch (...) {
    std::filesystem::remove(copy, error);
    throw;
  }
  std::filesystem::remove(copy, error);
  if (code != 0) {
    Error("Error compiling licenses file : " + list);
    return false;
  }
  // lc.exe names its result after the target, so "App.exe" gives "App.exe.licenses" in the folder
  // passed as /outdir.
  AppendTo(action_.compiledLicenses_, QuotedWhenBlank(intermediateFolder_ + assemblyFile_ + ".licenses"));
  return true;
}

}  // namespace quillon
