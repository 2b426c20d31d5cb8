// The base of the actions that run a .NET command-line compiler: the options turn into a
// response file in the project folder, the compiler gets one argument naming it, and the
// compiler's output lines are counted for errors and warnings. The project compilers fill the
// same options from a project file before the response file is written.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/reflection/enum_info.h"
#include "plugins/dotnet/dotnet_action.h"

namespace quillon {

class TStringList;
class TXmlNode;
class TCompilerProjectLoader;

// Scoped: Exe, Lib and Module name other things in the engine too.
QUILLON_ENUM_CLASS(TDotNetTarget, Exe, Lib, Module, WindowsExe)
QUILLON_ENUM_CLASS(TDotNetDebugOptions, DebugOff, DebugFull, DebugPDBOnly)
QUILLON_ENUM_CLASS(TDotNetWarningLevels, WarnOff, WarnLevel1, WarnLevel2, WarnLevel3, WarnLevel4)

// The project format a Visual Studio project file was written by.
enum class TVSProjectVersion { NotValid, VS2002, VS2003 };

// The script that may name the file of a project reference the output folder lacks.
inline constexpr const char* kOnResolveProjectReferenceScript = "OnResolveProjectReference";

// The response file's fixed name; users keep and reuse it. Two compiler actions running at
// once over one project folder write the same file.
inline constexpr const char* kResponseFileName = "kwresp.rsp";

// One accessor pair per option, so the option lists of the types stay one line each.
#define QUILLON_COMPILER_OPTION(Type, Name, member)  \
  Type Get##Name() const { return member; }          \
  void Set##Name(const Type& value) { member = value; }

class TKWManagedCompilerAction : public TKWDotNetAction {
  QUILLON_ACTION(TKWManagedCompilerAction, TKWDotNetAction)

 public:
  TKWManagedCompilerAction();

  QUILLON_COMPILER_OPTION(bool, NoLogo, noLogo_)
  QUILLON_COMPILER_OPTION(bool, OutputInUTF8, outputInUTF8_)
  QUILLON_COMPILER_OPTION(std::string, ConfigName, configName_)
  QUILLON_COMPILER_OPTION(std::string, ProjectFile, projectFile_)
  QUILLON_COMPILER_OPTION(std::string, CFResGen, cfResGen_)
  QUILLON_COMPILER_OPTION(bool, CopyConfigFiles, copyConfigFiles_)
  QUILLON_COMPILER_OPTION(bool, Optimize, optimize_)
  QUILLON_COMPILER_OPTION(std::string, OutputFile, outputFile_)
  QUILLON_COMPILER_OPTION(TDotNetTarget, Target, target_)
  QUILLON_COMPILER_OPTION(std::string, Modules, modules_)
  QUILLON_COMPILER_OPTION(std::string, LibLocations, libLocations_)
  QUILLON_COMPILER_OPTION(std::string, References, references_)
  QUILLON_COMPILER_OPTION(TDotNetDebugOptions, Debug, debug_)
  QUILLON_COMPILER_OPTION(std::string, SupressWarnings, supressWarnings_)
  QUILLON_COMPILER_OPTION(bool, WarnAsError, warnAsError_)
  QUILLON_COMPILER_OPTION(std::string, Defines, defines_)
  QUILLON_COMPILER_OPTION(std::string, LinkResources, linkResources_)
  QUILLON_COMPILER_OPTION(std::string, Resources, resources_)
  QUILLON_COMPILER_OPTION(std::string, Icon, icon_)
  QUILLON_COMPILER_OPTION(std::string, Win32Resources, win32Resources_)
  QUILLON_COMPILER_OPTION(std::string, BaseAddress, baseAddress_)
  QUILLON_COMPILER_OPTION(std::string, CodePage, codePage_)
  QUILLON_COMPILER_OPTION(std::string, MainClass, mainClass_)
  QUILLON_COMPILER_OPTION(std::string, RecurseDir, recurseDir_)
  QUILLON_COMPILER_OPTION(std::string, RecurseFiles, recurseFiles_)
  QUILLON_COMPILER_OPTION(std::string, Files, files_)
  QUILLON_COMPILER_OPTION(std::string, ProjectDir, projectDir_)
  QUILLON_COMPILER_OPTION(std::string, RootNameSpace, rootNameSpace_)
  // The compact framework's SDK folder, stored as "SDKPath" (the .NET base's GetSDKPath is the tools' SDK).
  QUILLON_COMPILER_OPTION(std::string, CompactSDKPath, sdkPath_)
  QUILLON_COMPILER_OPTION(bool, KeepResponseFile, keepResponseFile_)

  // The path of the response file the last run wrote; empty before.
  std::string ResponseFile() const { return responseFile_; }
  int32_t ErrorCount() const { return errorCount_; }
  int32_t WarningCount() const { return warningCount_; }

  // Empties every option a project load fills, so a project's options never leak into the
  // next run.
  virtual void ResetOptions();
  // "name|platform" becomes "platform/name", except for the framework's own platform.
  std::string UnMangleConfigName(const std::string& configName);
  virtual bool IsCompactFramework() { return false; }
  // The file-dialog filter of a project compiler's page.
  virtual std::string GetProjectFilter() const { return {}; }

  // Resets the options and fills them from the project file for ConfigName; false when it
  // failed (logged). Raises nothing.
  bool LoadProjectFile(const std::string& projectFile);
  // The configuration names of a project file in file order; false when it does not parse.
  static bool LoadConfigListFromProject(const std::string& projectFile, TStringList& list);

  TKWDotNetToolType GetDotNetToolType() const override { return ttFramework; }
  void GetHiddenProperties(TStringList& list) override;
  void InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) override;
  void OnStdOutData(IProcess& process, const std::string& text) override;
  // Passes each line of a piece of output (lines joined by CR LF or LF) to OnStdOutLine,
  // without copying them.
  void CountOutput(std::string_view text);

 protected:
  // The response file's lines for the project folder (with a trailing "/"); false stops the
  // run after the failing step logged why. Language classes write their lines, then these.
  virtual bool GenerateResponseFile(const std::string& projectDir, TStringList& lines);
  // ---- What a language reads from its project files.
  // The language element's name under the document element ("CSHARP").
  virtual std::string GetCompilerTypeInProjectFile() const { return {}; }
  virtual TVSProjectVersion DetectVSVersion(const TXmlNode& /*root*/) { return TVSProjectVersion::NotValid; }
  virtual void LoadSettingsFromProjFile(const TXmlNode& /*settings*/) {}
  virtual void LoadConfigCompilerOptionsFromProjFile(const TXmlNode& /*config*/) {}
  virtual bool LoadCompilerOtherSettings(const TXmlNode& /*root*/) { return true; }
  // The qualified class a form resource belongs to, found in its source file.
  virtual bool DetectNameSpace(const std::string& /*file*/, std::string& /*name*/) { return false; }
  // The language element's SchemaVersion: "1.0" is 2002, any other 2003, none not valid.
  TVSProjectVersion DetectVSVersionOf(const TXmlNode& root, const std::string& element);
  // The OnResolveProjectReference script's answer for a candidate file, or the candidate.
  std::string ResolveProjReferenceEvent(const std::string& assemblyName);

  // ---- The project compilers' shared steps.
  // Loads the expanded ProjectFile, lets the type add its own arguments, points ProjectDir at
  // the project's folder and writes the response file.
  bool ProjectCommandLine(ICommandLineBuilder& builder);
  virtual void AddProjectArguments(ICommandLineBuilder& /*builder*/) {}
  // "Project File" and "Configuration" when they are empty.
  bool ValidateProject(const std::shared_ptr<IKWActionValidationError>& error);
  // The project compilers' description: the name, then the project folder and ProjectFile.
  std::string ProjectDescription();
  // Whether the stored ProjectFile ends in the extension, without case.
  bool ProjectFileHasExtension(std::string_view extension) const;

  // One output line of the compiler, on the process's reader thread.
  virtual void OnStdOutLine(std::string_view line);
  // The texts whose presence in a line counts an error and a warning.
  virtual std::string_view ErrorMarker() const { return "): error "; }
  virtual std::string_view WarningMarker() const { return "): warning "; }

  // switch + ":" + value (quoted when it holds a blank and no quote) [+ separator + second].
  bool AddOptionToResponseFile(const std::string& optionSwitch, const std::string& propertyName,
                               const std::string& value, const std::string& secondValue, TStringList& lines,
                               bool addIfEmpty, const std::string& separator = "");
  // "/" + switch + ":" + path for each path of a ";" or "," separated list.
  bool AddMultiplePathsToResponseFile(const std::string& propertyName, const std::string& switchName,
                                      const std::string& value, TStringList& lines);
  // Expands a property's text; false when the expansion failed (it logged why).
  bool ExpandOption(const std::string& propertyName, const std::string& value, std::string& expanded,
                    bool failIfBlank = false);
  // Writes lines as UTF-8 with a byte-order mark and CR LF ends over a file that may exist; false
  // when the old file cannot be removed.
  static bool SaveLines(const std::string& path, const TStringList& lines);
  static bool DeleteIfExists(const std::string& path);

  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetStartingDir(const std::string& executable) override;
  bool AfterGetCommandLine() override;
  bool InterpretResult(int32_t exitCode) override;
  void OnSuccess(int32_t exitCode) override;
  void OnFailure(int32_t exitCode) override;

  // Run-time lists a project load fills: compiled ".resources" files and compiled licences.
  std::string projectResources_;
  std::string compiledLicenses_;

 private:
  friend class TCompilerProjectLoader;

  // Lines 10 to 13 of the response file: one "/linkresource:" or "/resource:" line per item.
  enum class TResourceLine { Link, Embedded, ProjectResource, License };
  bool AddResourceLines(TResourceLine kind, const std::string& propertyName, const std::string& value,
                        const std::string& projectDir, TStringList& lines);
  bool AddCommonLines(const std::string& projectDir, TStringList& lines);
  bool AddRecurseLine(TStringList& lines);
  bool AddSourceFileLines(TStringList& lines);
  void RemoveResponseFile();

  bool noLogo_ = false;
  bool outputInUTF8_ = false;
  std::string configName_;
  std::string projectFile_;
  std::string cfResGen_;
  bool copyConfigFiles_ = false;
  bool optimize_ = false;
  std::string outputFile_;
  TDotNetTarget target_ = TDotNetTarget::Lib;
  std::string modules_;
  std::string libLocations_;
  std::string references_;
  TDotNetDebugOptions debug_ = TDotNetDebugOptions::DebugFull;
  std::string supressWarnings_;
  bool warnAsError_ = false;
  std::string defines_;
  std::string linkResources_;
  std::string resources_;
  std::string icon_;
  std::string win32Resources_;
  std::string baseAddress_;
  std::string codePage_;
  std::string mainClass_;
  std::string recurseDir_;
  std::string recurseFiles_;
  std::string files_;
  std::string projectDir_;
  std::string rootNameSpace_;
  std::string sdkPath_;
  bool keepResponseFile_ = true;

  std::string responseFile_;
  // Written on the output reader thread, read after the process ended.
  std::atomic<int32_t> errorCount_{0};
  std::atomic<int32_t> warningCount_{0};
};

// Wraps text in double quotes when it holds a blank.
std::string QuotedWhenBlank(const std::string& text);

}  // namespace quillon
