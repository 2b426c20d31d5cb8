/*
 * Loads a Visual Studio or C#Builder project file into a managed compiler action. LoadVisualStudio
 * and LoadBorland each read one format along the same path: expand the configuration name, reset
 * the action, parse the XML, pick the configuration by name, let the action read its options, then
 * add sources, references and resources. Results are written straight into the action's fields, so
 * a load that fails part way leaves it partly filled. Failures are reported through Error where
 * they occur or by the helper called, and callers just return false. ConfigNames stands apart: it
 * lists configuration names and reports nothing.
 */
#include "plugins/dotnet/compilers/compiler_project_loader.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "core/actions/shown_text.h"
#include "core/base/names.h"
#include "core/base/string_list.h"
#include "core/base/trim.h"
#include "core/dotnet/dotnet_framework.h"
#include "core/process/process_interfaces.h"
#include "core/utils/file_name_text.h"
#include "core/utils/file_reader.h"
#include "core/utils/path_text.h"
#include "core/utils/path_utils.h"
#include "core/xml/xml_document.h"
#include "plugins/dotnet/dotnet_versions.h"
#include "plugins/dotnet/utils/dotnet_registry_lookups.h"

namespace quillon {

namespace {

namespace fs = std::filesystem;

// ASCII only: an entity name with other letters is not recognised, and its ampersand will be
// escaped.
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Length of the entity or character reference text begins with ("&lt;"), 0 when there is none.
std::size_t ReferenceLength(std::string_view text) {
  // The caller has checked that text[0] is the ampersand. For &#x41; the scan passes # and x,
  // reads the digits 4 and 1, finds the semicolon at index 5 and returns 6.
  std::size_t i = 1;
  if (i < text.size() && text[i] == '#') {
    ++i;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    const std::size_t digits = i;
    while (i < text.size() && (hex ? IsHexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9'))) ++i;
    // A number sign with no digits after it is not a reference.
    if (i == digits) return 0;
  } else {
    if (i >= text.size() || !IsNameStart(text[i])) return 0;
    while (i < text.size() && IsNameChar(text[i])) ++i;
  }
  // Without the closing semicolon it is plain text. Only the form is checked, not whether an
  // entity of that name is declared.
  return i < text.size() && text[i] == ';' ? i + 1 : 0;
}

}  // namespace

namespace project_loading {

// An empty path, a folder and a path that cannot be queried all answer false, without throwing.
bool FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_regular_file(path, error);
}

// A path that already ends in a separator is unchanged, so applying this twice does no harm.
std::string WithSlash(std::string folder) {
  if (folder.empty() || !path_text::IsSeparator(folder.back())) folder += '/';
  return folder;
}

uint32_t ParseNumber(const std::string& text, int base) {
  try {
    std::size_t used = 0;
    // Reading stops at the first character that is not a digit of the base, so 12abc gives 12.
    // Text without leading digits, or too large for the type, throws and becomes 0, which callers
    // cannot tell from a real zero.
    const unsigned long value = std::stoul(TrimControlAndBlanks(text), &used, base);
    return static_cast<uint32_t>(value);
  } catch (const std::exception&) {
    return 0;
  }
}

std::string WithDll(const std::string& name) {
  // Tested without regard to case: System.Xml becomes System.Xml.dll, while Tools.DLL stays as it
  // is.
  return UpperAscii(name).find(".DLL") == std::string::npos ? name + ".dll" : name;
}

}  // namespace project_loading

using namespace project_loading;

// A bare ampersand makes XML ill-formed and would fail the whole parse. Existing references must
// stay, or they would be escaped twice: A & B &lt; C becomes A &amp; B &lt; C.
std::string RepairAmpersands(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && ReferenceLength(text.substr(i)) == 0) {
      out += "&amp;";
    } else {
      out += text[i];
    }
  }
  return out;
}

// A missing element and a missing attribute both give an empty string, so the result of
// SelectSingleNode can be passed in untested, as is done for Platform.
std::string GetAttributeValueString(std::string_view name, const TXmlNode& element) {
  return element && element.HasAttribute(name) ? element.GetAttribute(name) : std::string();
}

bool GetAttributeValueBoolean(std::string_view name, const TXmlNode& element) {
  if (!element || !element.HasAttribute(name)) return false;
  const std::string value = UpperAscii(element.GetAttribute(name));
  // Any other text, such as 1 or yes, counts as false.
  return value == "TRUE" || value == "ON";
}

std::string GetOptionValueString(std::string_view name, const TXmlNode& element) {
  if (!element) return {};
  // The name is placed between double quotes in the path, so it must not hold one itself.
  const TXmlNode option = element.SelectSingleNode("Options/Options[@Name=\"" + std::string(name) + "\"]");
  return option ? option.Text() : std::string();
}

bool GetOptionValueBoolean(std::string_view name, const TXmlNode& element) {
  // Only TRUE counts here, in any case; ON does not, unlike in the attribute form above.
  return UpperAscii(GetOptionValueString(name, element)) == "TRUE";
}

std::string AbsoluteIn(const std::string& folder, const std::string& path) {
  const std::string slashed = path_text::ToSlashes(path);
  if (slashed.empty() || path_text::HasDrive(slashed)) return slashed;
  if (slashed.front() == '/') return TPathUtils::CompressRelativePath(slashed);
  return TPathUtils::CompressRelativePath(WithSlash(path_text::ToSlashes(folder)), slashed);
}

// The action is held by reference and must outlive the loader. The path passed in is already
// expanded, while the action's own projectFile_ keeps the form that Error may show.
TCompilerProjectLoader::TCompilerProjectLoader(TKWManagedCompilerAction& action, std::string projectFile)
    : action_(action), projectFile_(path_text::ToSlashes(projectFile)) {
  // The closing slash lets the rest of the code append names such as obj/ directly.
  projectFolder_ = WithSlash(ExtractFilePath(projectFile_));
}

TCompilerProjectLoader::~TCompilerProjectLoader() = default;

void TCompilerProjectLoader::Error(const std::string& text) {
  // The failures name the project file as expanded, which may hold a password.
  action_.SendMessage(ShownMessage(action_, text, action_.projectFile_, projectFile_), TStatusTag::Error);
}

// The separator goes only between items, so a list never starts with one.
void TCompilerProjectLoader::AppendTo(std::string& list, const std::string& item, char separator) {
  if (!list.empty()) list += separator;
  list += item;
}

void TCompilerProjectLoader::AddReference(const std::string& path) {
  AppendTo(action_.references_, path);
  action_.SendMessage("Adding Reference : " + path, TStatusTag::Information);
}

bool TCompilerProjectLoader::CreateFolder(const std::string& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  // The folder's presence is the answer, since create_directories returns false for a folder that
  // was already there.
  return fs::is_directory(folder, error);
}

bool TCompilerProjectLoader::Parse(TXmlDocument& document, bool repairAmpersands) {
  std::string text;
  try {
    text = TFileReader::LoadFromFile(projectFile_);
  } catch (const std::exception& e) {
    Error(std::string("Error Opening Project File : ") + e.what());
    return false;
  }
  // Has to happen before the parse, which would reject the bare ampersands.
  if (repairAmpersands) text = RepairAmpersands(text);
  if (document.LoadUTF8(text)) return true;
  const TXmlParseError& error = document.ParseError();
  Error("Error Loading Project File : " + projectFile_ + "\r\nReason : " + error.reason +
        "\r\nLine   : " + std::to_string(error.line));
  return false;
}

bool TCompilerProjectLoader::StartLoad() {
  // Expanded before the reset, so a name that fails to expand leaves the action's options as they
  // were. The reset in turn must precede all reading from the file, or it would wipe what was
  // loaded.
  if (!action_.ExpandOption("ConfigName", action_.configName_, configName_, true)) return false;
  action_.ResetOptions();
  return true;
}

// ---- The Visual Studio format.

bool TCompilerProjectLoader::LoadVisualStudio() {
  if (!StartLoad()) return false;
  // The result is not tested; a missing obj folder does not stop the load here.
  CreateFolder(projectFolder_ + "obj/");
  if (action_.IsCompactFramework() && !action_.sdkPath_.empty()) cfSdkFolder_ = WithSlash(action_.sdkPath_);
  TXmlDocument document;
  if (!Parse(document, true)) return false;
  const TXmlNode root = document.DocumentElement();
  version_ = action_.DetectVSVersion(root);
  if (version_ == TVSProjectVersion::NotValid) {
    // MSBuild's project namespace, without the year it ends in.
    const std::string space = root.HasAttribute("xmlns") ? root.GetAttribute("xmlns") : root.NamespaceURI();
    // Both branches fail. The MSBuild format is told apart only so that the message can name the
    // action to use instead.
    if (space.starts_with("http://schemas.microsoft.com/developer/msbuild/")) {
      Error(projectFile_ + " is a Visual Studio 2005 project file (MSBuild.) It needs to be compiled with the "
                           "MSBuild action.");
    } else {
      Error("Invalid Visual Studio Project Version");
    }
    return false;
  }
  const TXmlNode language = root.SelectSingleNode(action_.GetCompilerTypeInProjectFile());
  // A missing language element yields an empty node here, so the one test below covers both.
  const TXmlNode settings = language ? language.SelectSingleNode("Build/Settings") : TXmlNode();
  if (!settings) {
    Error("Unable to find Settings node in project document");
    return false;
  }
  // Used later to name the copied configuration file: AssemblyName Demo gives Demo.dll for a
  // Library and Demo.exe for any other type.
  assemblyFile_ = GetAttributeValueString("AssemblyName", settings) +
                  (SameText(GetAttributeValueString("OutputType", settings), "Library") ? ".dll" : ".exe");
  keyFile_ = GetAttributeValueString("AssemblyOriginatorKeyFile", settings);
  if (!keyFile_.empty()) keyFile_ = AbsoluteIn(projectFolder_, keyFile_);
  platform_ = GetAttributeValueString("Name", settings.SelectSingleNode("Platform"));
  action_.LoadSettingsFromProjFile(settings);

  const std::vector<TXmlNode> configs = settings.SelectNodes("Config");
  if (configs.empty()) {
    Error("Unable to load Config Nodes in project document");
    return false;
  }
  TXmlNode config;
  for (const TXmlNode& candidate : configs) {
    // The first configuration with the name is taken; later ones with the same name are not looked
    // at.
    if (SameText(GetAttributeValueString("Name", candidate), configName_)) {
      config = candidate;
      break;
    }
  }
  if (!config) {
    Error("Configuration : " + configName_ + " - not found in project file");
    return false;
  }
  action_.LoadConfigCompilerOptionsFromProjFile(config);
  outputFolder_ = WithSlash(AbsoluteIn(projectFolder_, GetAttributeValueString("OutputPath", config)));
  CreateFolder(outputFolder_);
  // A reference to the action's own field, so the lines below change the action. Without a name
  // from the settings, /src/Demo.csproj with output path bin\Debug and an Exe target gives
  // /src/bin/Debug/Demo.exe.
  std::string& output = action_.outputFile_;
  if (output.empty()) output = ChangeFileExt(ExtractFileName(projectFile_), "");
  // Asked only after the settings and the configuration have been loaded into the action, as the
  // target decides the extension.
  const TDotNetTarget target = action_.GetTarget();
  output = outputFolder_ + output +
           (target == TDotNetTarget::Exe || target == TDotNetTarget::WindowsExe ? ".exe" : ".dll");

  action_.SendMessage("Resolving References....", TStatusTag::Information);
  if (!ResolveReferences(language)) return false;
  if (language.SelectNodes("Files/Include/File").empty()) {
    Error("No Files to compile!");
    return false;
  }
  // The resource compiler, its process and the intermediate folder are set up before ProcessFiles,
  // which hands embedded resources on. The tool must be found even if the project has no
  // resources.
  if (!FindResgen()) return false;
  PrepareResourceProcess();
  intermediateFolder_ = projectFolder_ + "obj/" + action_.UnMangleConfigName(configName_) + "/";
  CreateFolder(intermediateFolder_);
  if (!ProcessFiles(language)) return false;
  if (!action_.LoadCompilerOtherSettings(root)) {
    Error("Error loading compiler setttings!");
    return false;
  }
  // Comes last and cannot fail the load, since the copies report no result.
  if (action_.GetCopyConfigFiles()) CopyConfigFiles();
  return true;
}

bool TCompilerProjectLoader::ProcessFiles(const TXmlNode& language) {
  for (const TXmlNode& file : language.SelectNodes("Files/Include/File")) {
    const std::string buildAction = GetAttributeValueString("BuildAction", file);
    if (buildAction == "Compile") {
      const std::string link = GetAttributeValueString("Link", file);
      // A linked file lives elsewhere, and Link holds the path to it, so it goes before RelPath.
      // Files with other build actions are passed over.
      AppendTo(action_.files_,
               AbsoluteIn(projectFolder_, link.empty() ? GetAttributeValueString("RelPath", file) : link), ';');
    } else if (buildAction == "EmbeddedResource") {
      if (!ProcessEmbeddedResource(file)) return false;
    }
  }
  return true;
}

void TCompilerProjectLoader::CopyConfigFiles() {
  std::error_code error;
  // A folder that cannot be opened gives an empty loop rather than an exception.
  for (const auto& entry : fs::directory_iterator(projectFolder_, error)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(".config") || !entry.is_regular_file(error)) continue;
    std::string target = outputFolder_ + name;
    // The .NET runtime looks for a program's settings under the program's name, so app.config is
    // copied as Demo.exe.config. For a library it keeps its name.
    if (LowerAscii(name) == "app.config" && assemblyFile_.ends_with(".exe")) {
      target = outputFolder_ + assemblyFile_ + ".config";
      action_.SendMessage("Copying : " + name + " to " + target, TStatusTag::Information);
    } else {
      action_.SendMessage("Copying : " + name + " to Output Folder : " + outputFolder_, TStatusTag::Information);
    }
    // An existing target is overwritten, and a copy that fails is passed over without a message.
    std::error_code ignored;
    fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, ignored);
  }
}

// ---- The C#Builder format.

bool TCompilerProjectLoader::LoadBorland() {
  if (!StartLoad()) return false;
  TXmlDocument document;
  // Parsed as it stands, without the ampersand repair the Visual Studio format gets.
  if (!Parse(document, false)) return false;
  const TXmlNode root = document.DocumentElement();
  const TXmlNode options = root.SelectSingleNode("CSharp.Personality/Options");
  if (!options) {
    Error("Unable to find Settings node in project document");
    return false;
  }
  const std::vector<TXmlNode> sets = options.SelectNodes("OptionsSet");
  if (sets.empty()) {
    Error("Unable to load Config Nodes in project document");
    return false;
  }
  TXmlNode set;
  for (const TXmlNode& candidate : sets) {
    if (SameText(GetAttributeValueString("Name", candidate), configName_)) {
      set = candidate;
      break;
    }
  }
  if (!set) {
    Error("OptionSet : " + configName_ + " - not found in project file");
    return false;
  }
  action_.LoadConfigCompilerOptionsFromProjFile(set);
  std::string& output = action_.outputFile_;
  if (output.empty()) output = ChangeFileExt(ExtractFileName(projectFile_), "");
  const TDotNetTarget target = action_.GetTarget();
  // The extension is added first and the folder put in front below, which gives the same full path
  // as the Visual Studio load builds.
  output += target == TDotNetTarget::Exe || target == TDotNetTarget::WindowsExe ? ".exe" : ".dll";
  outputFolder_ = WithSlash(AbsoluteIn(projectFolder_, GetOptionValueString("OutputDirectory", set)));
  CreateFolder(outputFolder_);
  output = outputFolder_ + output;

  const std::vector<TXmlNode> files = root.SelectNodes("CSharp.Personality/FileList/File");
  if (files.empty()) {
    Error("No Files to compile!");
    return false;
  }
  if (!FindResgen()) return false;
  PrepareResourceProcess();
  process_->SetExecutable(resgenPath_);
  // The configuration name is used unchanged, where the Visual Studio load passes it through
  // UnMangleConfigName. A folder that cannot be created stops this load.
  intermediateFolder_ = projectFolder_ + "obj/" + configName_ + "/";
  if (!CreateFolder(intermediateFolder_)) {
    Error("Unable to create output directory : " + intermediateFolder_);
    return false;
  }
  // Compared with the container name in lower case. These files go into the resources directly,
  // with no resource compiler step.
  static const NameSet kPictures = {"jpg", "jpeg", "bmp", "gif", "png", "icon", "cur", "dib"};
  for (const TXmlNode& file : files) {
    const std::string container = GetAttributeValueString("ContainerId", file);
    const std::string name = GetAttributeValueString("FileName", file);
    if (container == "CSharpCompiler") {
      AppendTo(action_.files_, AbsoluteIn(projectFolder_, name), ';');
    } else if (container == "ResXCompiler") {
      const std::string resource = AbsoluteIn(projectFolder_, name);
      // A Parent attribute names the file the resource belongs to, whose full path is passed along
      // with the resource's own.
      const bool ok = file.HasAttribute("Parent")
                          ? ProcessFormResx(resource, AbsoluteIn(projectFolder_, file.GetAttribute("Parent")))
                          : ProcessResx(resource);
      if (!ok) return false;
    } else if (container == "DotNetAssemblyCompiler") {
      // The bare file name is stored, neither made absolute nor announced as AddReference would
      // do. Containers not named in this chain are skipped.
      AppendTo(action_.references_, WithDll(name));
    } else if (kPictures.contains(LowerAscii(container))) {
      AppendTo(action_.resources_, AbsoluteIn(projectFolder_, name));
    }
  }
  return true;
}

// ---- Configuration names for the pages.

bool TCompilerProjectLoader::ConfigNames(const std::string& projectFile, TStringList& list) {
  // Cleared before the first test, so a failure leaves an empty list instead of old names.
  list.Clear();
  if (!FileExists(projectFile)) return false;
  // The extension alone decides the format, and with it both the ampersand repair and the path
  // searched.
  const bool borland = UpperAscii(ExtractFileExt(projectFile)) == ".BDSPROJ";
  std::string text;
  try {
    text = TFileReader::LoadFromFile(projectFile);
  } catch (const std::exception&) {
    return false;
  }
  TXmlDocument document;
  if (!document.LoadUTF8(borland ? text : RepairAmpersands(text))) return false;
  const TXmlNode root = document.DocumentElement();
  // The star stands for the language element, whose name a load asks of its action; here any
  // language is accepted.
  const char* path = borland ? "CSharp.Personality/Options/OptionsSet" : "*/Build/Settings/Config";
  for (const TXmlNode& node : root.SelectNodes(path)) list.Add(GetAttributeValueString("Name", node));
  return true;
}

}  // namespace quillon
