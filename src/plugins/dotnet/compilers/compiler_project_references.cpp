// The references of a Visual Studio project: other projects' outputs, assemblies, and COM type
// libraries through primary interop assemblies or generated interop assemblies.
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/string_list.h"
#include "core/process/process_interfaces.h"
#include "core/utils/file_name_text.h"
#include "core/xml/xml_document.h"
#include "plugins/dotnet/compilers/compiler_project_loader.h"
#include "plugins/dotnet/utils/dotnet_registry_lookups.h"

namespace quillon {

using namespace project_loading;

namespace {

// Wrapped in double quotes when it holds a blank.
std::string QuotedPath(const std::string& path) { return QuotedWhenBlank(path); }

// The hint path made absolute, or its file name when no such file exists.
std::string HintedPath(const std::string& projectFolder, const std::string& hint) {
  const std::string path = AbsoluteIn(projectFolder, hint);
  // The bare name drops the hinted folder, so the compiler has to find the assembly by its own
  // search.
  return FileExists(path) ? path : ExtractFileName(path);
}

}  // namespace

// Stops at the first reference that fails, and references added before it stay added. Exceptions
// from PrimaryInterop are not caught here and go on to the caller.
bool TCompilerProjectLoader::ResolveReferences(const TXmlNode& language) {
  for (const TXmlNode& reference : language.SelectNodes("Build/References/Reference")) {
    if (!ResolveReference(reference)) return false;
  }
  return true;
}

bool TCompilerProjectLoader::CopyLocal(const TXmlNode& reference) const {
  return GetAttributeValueString("Private", reference) == "True";
}

// Takes the node by value because a project reference is rewritten here: ResolveProjectReference
// sets "AssemblyName" and perhaps "HintPath", and the node then goes on through the assembly
// branch below. That is why success there does not return.
bool TCompilerProjectLoader::ResolveReference(TXmlNode reference) {
  // The filter applies only when the loader has a platform and the reference names one. A
  // reference for another platform is skipped and counts as resolved, so it does not end the load.
  if (!platform_.empty() && reference.HasAttribute("Platform") && reference.GetAttribute("Platform") != platform_) {
    return true;
  }
  if (reference.HasAttribute("Project") && reference.HasAttribute("Name")) {
    if (!ResolveProjectReference(reference)) return false;
  }
  if (reference.HasAttribute("AssemblyName")) {
    ResolveAssemblyReference(reference);
    return true;
  }
  if (reference.HasAttribute("WrapperTool")) return ResolveComReference(reference);
  // A node with neither "AssemblyName" nor "WrapperTool" adds nothing and is no error.
  return true;
}

// Turns a project reference into an assembly reference by looking for the built file, first in
// this project's output folder and then through the action's event. With the name "Lib" both are
// asked for "Lib.dll". Nothing is added to the reference list here; ResolveAssemblyReference does
// that from the attributes set below.
bool TCompilerProjectLoader::ResolveProjectReference(TXmlNode& reference) {
  const std::string name = reference.GetAttribute("Name");
  action_.SendMessage("Warning! - Attempting to resolve project reference : " + name, TStatusTag::Warning);
  const std::string candidate = WithDll(name);
  std::string result = outputFolder_ + candidate;
  if (!FileExists(result)) result = action_.ResolveProjReferenceEvent(candidate);
  if (!FileExists(result)) {
    // An unresolved project is an error only when no library folders are configured. Otherwise the
    // bare file name is passed on.
    if (action_.GetLibLocations().empty()) {
      Error("Unable to resolve project reference: " + name);
      return false;
    }
    // The compiler looks for it in the library folders.
    result = ExtractFileName(result);
  }
  reference.SetAttribute("AssemblyName", ExtractFileName(result));
  // A bare name has no folder to hint at, so a "HintPath" already on the node is then left alone.
  if (!ExtractFilePath(result).empty()) reference.SetAttribute("HintPath", result);
  return true;
}

// Tries the sources in a fixed order: a local copy in the output folder, the folder registered
// under the assembly key, the hint path, then the plain name. It reports no failure, because a
// name that was not located may still be found by the compiler.
void TCompilerProjectLoader::ResolveAssemblyReference(const TXmlNode& reference) {
  const std::string name = WithDll(reference.GetAttribute("AssemblyName"));
  const std::string hint = GetAttributeValueString("HintPath", reference);
  std::string path;
  if (CopyLocal(reference) && FileExists(outputFolder_ + name)) {
    path = outputFolder_ + name;
  } else if (reference.HasAttribute("AssemblyFolderKey")) {
    path = WithSlash(FindAssemblyKeyFolder(reference.GetAttribute("AssemblyFolderKey"))) + name;
    // The hint is a second choice here, used only when the key's folder does not hold the file.
    // Without a hint the path in the key's folder is added as it stands.
    if (!FileExists(path) && reference.HasAttribute("HintPath")) path = HintedPath(projectFolder_, hint);
  } else if (reference.HasAttribute("HintPath")) {
    path = HintedPath(projectFolder_, hint);
  } else {
    path = name;
    // The name already ends in ".dll" at this point, so plain "System" has become "System.dll" and
    // matches the prefix too, while "mscorlib.dll" does not. The two parts are joined directly, so
    // cfSdkFolder_ has to end with a separator.
    if (name.starts_with("System.") && !cfSdkFolder_.empty()) path = cfSdkFolder_ + name;
  }
  AddReference(path);
}

// Picks the way to an interop assembly by the wrapper tool, compared without case. GenerateInterop
// adds its own reference, whereas for "aximp" the two references are added here, whether the files
// were generated or already there.
bool TCompilerProjectLoader::ResolveComReference(const TXmlNode& reference) {
  const std::string tool = LowerAscii(reference.GetAttribute("WrapperTool"));
  const std::string name = GetAttributeValueString("Name", reference);
  if (tool == "primary") {
    const std::string path = PrimaryInterop(reference);
    // An empty path means that no primary interop assembly is registered; nothing is added and the
    // load goes on.
    if (!path.empty()) AddReference(path);
    return true;
  }
  if (tool == "tlbimp") {
    const std::string interop = outputFolder_ + WithDll("Interop." + name);
    // A local copy already in the output folder is used as it is, which saves a run of tlbimp.
    if (CopyLocal(reference) && FileExists(interop)) {
      AddReference(interop);
      return true;
    }
    return GenerateInterop(reference);
  }
  if (tool == "aximp") {
    // The prefix is taken off so that both file names can be built from one stem: "AxFoo" gives
    // "Foo.dll", hence "AxFoo.dll" for the control and "Foo.dll" for its types. A name that is
    // just "Ax" keeps it, since nothing would be left.
    const std::string bare = (name.size() > 2 && name.starts_with("Ax") ? name.substr(2) : name) + ".dll";
    const std::string control = outputFolder_ + "Ax" + bare;
    const std::string types = outputFolder_ + bare;
    // Both files must be there to skip generation; if one is absent, aximp runs again for the
    // pair.
    if (!(CopyLocal(reference) && FileExists(control) && FileExists(types)) && !GenerateAxInterop(reference, bare)) {
      return false;
    }
    AddReference(control);
    AddReference(types);
  }
  return true;
}

// Builds the path in the GAC from the registered assembly name without checking that the file
// exists. An unregistered library gives an empty string, while an unknown GAC folder or another
// project version throws.
std::string TCompilerProjectLoader::PrimaryInterop(const TXmlNode& reference) {
  const std::string gac = GetGACFolder();
  if (gac.empty()) throw Exception("Could not detect the location of the GAC!");
  if (version_ != TVSProjectVersion::VS2002 && version_ != TVSProjectVersion::VS2003) {
    throw Exception("Cannot detect primary interop");
  }
  const std::string key = "TypeLib\\" + GetAttributeValueString("Guid", reference) + "\\" +
                          std::to_string(ParseNumber(GetAttributeValueString("VersionMajor", reference), 16)) + "." +
                          std::to_string(ParseNumber(GetAttributeValueString("VersionMinor", reference), 16));
  TRegistryValue value;
  if (!NewRegistryStore()->ReadValue(TRegistryRoot::ClassesRoot, key, "PrimaryInteropAssemblyName", value)) return {};
  TStringList items;
  items.SetCommaText(value.Data.substr(0, value.Data.find('\0')));
  if (items.Count() == 0) return {};
  const std::string assembly = items[0];
  return WithSlash(gac) + assembly + "/" + items.Values("Version") + "__" + items.Values("PublicKeyToken") + "/" +
         assembly + ".dll";
}

std::string TCompilerProjectLoader::TypeLibrary(const TXmlNode& reference, bool hexVersion) {
  // The base applies to the two version numbers only: "10" is read as 16 for aximp and as 10 for
  // tlbimp. The Lcid is decimal for both.
  const int base = hexVersion ? 16 : 10;
  std::string path = FindTypLib(GetAttributeValueString("Guid", reference),
                                ParseNumber(GetAttributeValueString("VersionMajor", reference), base),
                                ParseNumber(GetAttributeValueString("VersionMinor", reference), base),
                                ParseNumber(GetAttributeValueString("Lcid", reference), 10));
  // "file\2" names the library's resource index, not a file.
  if (path.size() >= 2 && (path[path.size() - 2] == '\\' || path[path.size() - 2] == '/')) path.resize(path.size() - 2);
  return path;
}

// Runs a tool to its end and returns its exit code, which the callers compare with 0. Each run
// gets a process of its own, apart from the shared process_ used for resources.
int TCompilerProjectLoader::RunTool(const std::string& executable, const std::string& folder,
                                    const std::string& params) {
  std::shared_ptr<IProcess> process = action_.NewActionProcess();
  process->SetExecutable(executable);
  process->SetStartDir(folder);
  process->SetParams(params);
  process->SetHideWindow(true);
  process->SetWaitForCompletion(true);
  process->SetRedirectStdOut(true);
  process->SetRedirectStdErr(true);
  // The pointer shares no ownership: it is built on an empty shared_ptr, so releasing it does not
  // delete action_. It is cleared again after the run so that the process keeps no pointer to the
  // action.
  process->SetCallBack(std::shared_ptr<IStdIOCallback>(std::shared_ptr<IStdIOCallback>(), &action_));
  const int code = static_cast<int>(process->Execute());
  process->SetCallBack(nullptr);
  return code;
}

// Imports the type library into "Interop.<name>.dll" in the output folder and adds that file as a
// reference. The assembly is signed only when a key file is set.
bool TCompilerProjectLoader::GenerateInterop(const TXmlNode& reference) {
  const std::string name = GetAttributeValueString("Name", reference);
  action_.SendMessage("Resolving Type Library for : " + name, TStatusTag::Information);
  const std::string library = TypeLibrary(reference, false);
  if (library.empty() || !FileExists(library)) {
    Error("Unable to locate Type Library for : " + name);
    return false;
  }
  action_.SendMessage("Generating Interop for TypeLib : " + library, TStatusTag::Information);
  const std::string output = outputFolder_ + "Interop." + name + ".dll";
  std::string params = QuotedPath(library) + " /out:" + QuotedPath(output) + " /nologo /silent /namespace:" + name;
  if (!keyFile_.empty()) params += " /keyfile:" + QuotedPath(keyFile_);
  if (RunTool(WithSlash(action_.GetSDKPath()) + "tlbimp.exe", projectFolder_, params) != 0) {
    Error("Interop Assembly Generation Failed!");
    return false;
  }
  action_.SendMessage("Interop Assembly Generated : " + output, TStatusTag::Information);
  AddReference(output);
  return true;
}

// Creates the files but adds no reference; ResolveComReference does that. The name comes in
// without its "Ax" prefix and with ".dll", as in "Foo.dll", and only the messages use it.
bool TCompilerProjectLoader::GenerateAxInterop(const TXmlNode& reference, const std::string& name) {
  const std::string shown = ChangeFileExt(name, "");
  action_.SendMessage("Resolving Type Library for : " + shown, TStatusTag::Information);
  const std::string library = TypeLibrary(reference, true);
  if (library.empty() || !FileExists(library)) {
    Error("Unable to locate Type Library for : " + GetAttributeValueString("Name", reference));
    return false;
  }
  action_.SendMessage("Generating AxInterop for TypeLib : " + library, TStatusTag::Information);
  std::string params = QuotedPath(library) + " /nologo /verbose";
  if (!keyFile_.empty()) params += " /keyfile:" + QuotedPath(keyFile_);
  // No output file is given, so aximp writes to its current folder. Starting it in outputFolder_
  // puts the files where ResolveComReference expects them.
  if (RunTool(WithSlash(action_.GetSDKPath()) + "aximp.exe", outputFolder_, params) != 0) {
    Error("Interop Assembly Generation Failed!");
    return false;
  }
  action_.SendMessage("Interop Assembly Generated : " + name, TStatusTag::Information);
  return true;
}

}  // namespace quillon
