// One load of a compiler's project file: the values that live only while a Visual Studio
// 2002/2003 or C#Builder project is read, and the steps that fill the action's options from it
// (references, compiled resources, licences, interop assemblies, copied configuration files).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "plugins/dotnet/compilers/managed_compiler_action.h"

namespace quillon {

class IProcess;
class TXmlDocument;
class TXmlNode;

// Repairs bare ampersands so the text parses: an "&" that starts no entity or character
// reference becomes "&amp;"; "&lt;", "&#10;" and the like keep their meaning.
std::string RepairAmpersands(std::string_view text);

// Attribute and option readers of the project formats.
std::string GetAttributeValueString(std::string_view name, const TXmlNode& element);
// True when present and "TRUE" or "ON" without case.
bool GetAttributeValueBoolean(std::string_view name, const TXmlNode& element);
// The text of the element's Options/Options[@Name="name"], empty when absent.
std::string GetOptionValueString(std::string_view name, const TXmlNode& element);
bool GetOptionValueBoolean(std::string_view name, const TXmlNode& element);

// Small helpers of the loader's files.
namespace project_loading {
bool FileExists(const std::string& path);
std::string WithSlash(std::string folder);
// The name with ".dll" appended unless it holds ".DLL" in any case.
std::string WithDll(const std::string& name);
// A number written in the given base; 0 for text that is not one.
uint32_t ParseNumber(const std::string& text, int base);
}  // namespace project_loading

// path made absolute against folder; "\" read as "/", and a drive path left as it is.
std::string AbsoluteIn(const std::string& folder, const std::string& path);

class TCompilerProjectLoader {
 public:
  TCompilerProjectLoader(TKWManagedCompilerAction& action, std::string projectFile);
  ~TCompilerProjectLoader();

  bool LoadVisualStudio();
  bool LoadBorland();
  static bool ConfigNames(const std::string& projectFile, TStringList& list);

 private:
  void Error(const std::string& text);
  bool Parse(TXmlDocument& document, bool repairAmpersands);
  bool StartLoad();
  bool CreateFolder(const std::string& folder);
  void AppendTo(std::string& list, const std::string& item, char separator = ',');
  void AddReference(const std::string& path);

  // References.
  bool ResolveReferences(const TXmlNode& language);
  bool ResolveReference(TXmlNode reference);
  bool ResolveProjectReference(TXmlNode& reference);
  void ResolveAssemblyReference(const TXmlNode& reference);
  bool ResolveComReference(const TXmlNode& reference);
  bool CopyLocal(const TXmlNode& reference) const;
  std::string PrimaryInterop(const TXmlNode& reference);
  std::string TypeLibrary(const TXmlNode& reference, bool hexVersion);
  bool GenerateInterop(const TXmlNode& reference);
  bool GenerateAxInterop(const TXmlNode& reference, const std::string& name);
  int RunTool(const std::string& executable, const std::string& folder, const std::string& params);

  // Files and resources.
  bool FindResgen();
  void PrepareResourceProcess();
  bool ProcessFiles(const TXmlNode& language);
  bool ProcessEmbeddedResource(const TXmlNode& file);
  bool ProcessResx(const std::string& resource);
  bool ProcessFormResx(const std::string& resource, const std::string& dependent);
  bool CompileResx(const std::string& resource, const std::string& output);
  bool ProcessLicx(const std::string& list);
  void CopyConfigFiles();

  TKWManagedCompilerAction& action_;
  std::string projectFile_;
  std::string configName_;
  std::string projectFolder_;
  std::string outputFolder_;
  std::string assemblyFile_;
  std::string keyFile_;
  std::string platform_;
  TVSProjectVersion version_ = TVSProjectVersion::NotValid;
  std::string cfSdkFolder_;
  std::string resgenPath_;
  std::string intermediateFolder_;
  std::shared_ptr<IProcess> process_;
};

}  // namespace quillon
