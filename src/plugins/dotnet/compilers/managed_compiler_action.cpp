/*
 * Runs a .NET command-line compiler through a response file. GetCommandLine expands the project
 * folder, has GenerateResponseFile collect the switches as lines, saves them and passes the
 * compiler an @file argument. The C# and J# families put their own lines in front and then call
 * the base version. Project compilers enter through ProjectCommandLine, which loads the options
 * from the project file and then joins the same path. The compiler's output is counted for errors
 * and warnings, the counts are sent as metrics, and the response file is removed at the end unless
 * it is to be kept.
 */
#include "plugins/dotnet/compilers/managed_compiler_action.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_script_interfaces.h"
#include "core/actions/event_script_call.h"
#include "core/actions/shown_text.h"
#include "core/base/variant.h"
#include "core/xml/xml_document.h"
#include "plugins/dotnet/compilers/compiler_project_loader.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/trim.h"
#include "core/process/command_line_builder.h"
#include "core/utils/file_name_text.h"
#include "core/utils/path_text.h"
#include "core/utils/path_utils.h"

namespace quillon {

namespace {

// Keeps empty parts: "a;;b" gives a, an empty text and b, and empty input gives one empty part.
// The callers therefore skip blanks themselves.
std::vector<std::string> SplitAt(std::string_view text, std::string_view separators) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || separators.find(text[i]) != std::string_view::npos) {
      parts.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::string StripOuterQuotes(std::string text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

// An empty folder becomes "/", which is why GetStartingDir and ProjectDescription test for empty
// before calling.
std::string WithTrailingSeparator(std::string folder) {
  if (folder.empty() || !path_text::IsSeparator(folder.back())) folder += '/';
  return folder;
}

const char* TargetSwitch(TDotNetTarget target) {
  switch (target) {
    case TDotNetTarget::Exe: return "/target:exe";
    case TDotNetTarget::Lib: return "/target:library";
    case TDotNetTarget::Module: return "/target:module";
    case TDotNetTarget::WindowsExe: return "/target:winexe";
  }
  return "/target:library";
}

}  // namespace

// Doesn't look for quotes already there, so text that may carry them should go through
// StripOuterQuotes first.
std::string QuotedWhenBlank(const std::string& text) {
  return text.find(' ') == std::string::npos ? text : "\"" + text + "\"";
}

QUILLON_IMPLEMENT_CLASS(TKWManagedCompilerAction) {
  using A = TKWManagedCompilerAction;
  c.Property("KeepResponseFile", &A::GetKeepResponseFile, &A::SetKeepResponseFile).Default(true);
}

// libLocations_ is cleared here and not in ResetOptions, so library folders that were set survive
// a later reset.
TKWManagedCompilerAction::TKWManagedCompilerAction() {
  ResetOptions();
  SetOverrideSDKDefault(false);
  libLocations_.clear();
  keepResponseFile_ = true;
}

// projectDir_ is among the cleared texts, so whoever resets must set the folder again afterwards.
// projectFile_ and configName_ are left alone, as they say what to load.
void TKWManagedCompilerAction::ResetOptions() {
  optimize_ = false;
  target_ = TDotNetTarget::Lib;
  debug_ = TDotNetDebugOptions::DebugFull;
  warnAsError_ = false;
  for (std::string* text : {&outputFile_, &modules_, &references_, &supressWarnings_, &defines_, &linkResources_,
                            &resources_, &icon_, &win32Resources_, &baseAddress_, &codePage_, &mainClass_,
                            &recurseDir_, &recurseFiles_, &files_, &projectDir_, &projectResources_,
                            &compiledLicenses_}) {
    text->clear();
  }
}

void TKWManagedCompilerAction::GetHiddenProperties(TStringList& list) { TKWDotNetAction::GetHiddenProperties(list); }

// "Debug|.NET" becomes Debug, but "Debug|x86" becomes x86/Debug. For a compact framework project
// the platform that is dropped is Pocket PC, so there "Debug|.NET" gives .NET/Debug. A name
// without a bar comes back unchanged.
std::string TKWManagedCompilerAction::UnMangleConfigName(const std::string& configName) {
  const std::size_t bar = configName.find('|');
  if (bar == std::string::npos) return configName;
  const std::string name = configName.substr(0, bar);
  const std::string platform = configName.substr(bar + 1);
  if (platform == (IsCompactFramework() ? "Pocket PC" : ".NET")) return name;
  return platform + "/" + name;
}

void TKWManagedCompilerAction::InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) {
  TKWDotNetAction::InitialiseScriptParams(script);
  if (!script || script->GetName() != kOnResolveProjectReferenceScript) return;
  auto params = script->GetParams();
  if (!params) return;
  // Each parameter is added only if missing, so calling this again makes no duplicates. The names
  // must match those ResolveProjReferenceEvent looks for.
  if (!params->GetParamByName("Action")) params->Add("Action", ptConst);
  if (!params->GetParamByName("AssemblyName")) params->Add("AssemblyName", ptConst)->SetTypeName("string");
  if (!params->GetParamByName("ResolvedAssemblyFilePath")) {
    params->Add("ResolvedAssemblyFilePath", ptVar)->SetTypeName("string");
  }
}

// Lets a script turn the name of a referenced assembly into a path. Without a script, with a blank
// one or without parameters, the name comes back as it was.
std::string TKWManagedCompilerAction::ResolveProjReferenceEvent(const std::string& assemblyName) {
  std::shared_ptr<IKWActionScript> script = GetScriptByName(kOnResolveProjectReferenceScript);
  if (!script || IsBlankText(script->GetScript())) return assemblyName;
  std::shared_ptr<IKWActionScriptParams> params = script->GetParams();
  if (!params || params->GetCount() == 0) return assemblyName;
  if (auto action = params->GetParamByName("Action")) action->SetValue(ScriptObjectOf(Self()));
  if (auto name = params->GetParamByName("AssemblyName")) name->SetValue(TVariant(assemblyName));
  auto resolved = params->GetParamByName("ResolvedAssemblyFilePath");
  // Preset with the plain name, so a script that assigns nothing leaves the reference as it was.
  if (resolved) resolved->SetValue(TVariant(assemblyName));
  TVariant result;
  ExecuteScript(kOnResolveProjectReferenceScript, result);
  return resolved ? resolved->GetValue().ToString() : assemblyName;
}

// "1.0" means VS2002 and any other SchemaVersion counts as VS2003; only a missing element or
// attribute gives NotValid.
TVSProjectVersion TKWManagedCompilerAction::DetectVSVersionOf(const TXmlNode& root, const std::string& element) {
  const TXmlNode language = root.SelectSingleNode(element);
  if (!language || !language.HasAttribute("SchemaVersion")) return TVSProjectVersion::NotValid;
  return language.GetAttribute("SchemaVersion") == "1.0" ? TVSProjectVersion::VS2002 : TVSProjectVersion::VS2003;
}

// The extension, compared without regard to case, picks the loader: .bdsproj goes to LoadBorland
// and everything else to LoadVisualStudio. Exceptions derived from std::exception end here as an
// error message and a false result.
bool TKWManagedCompilerAction::LoadProjectFile(const std::string& projectFile) {
  try {
    TCompilerProjectLoader loader(*this, projectFile);
    return UpperAscii(ExtractFileExt(projectFile)) == ".BDSPROJ" ? loader.LoadBorland() : loader.LoadVisualStudio();
  } catch (const std::exception& e) {
    // The reason may name the project file, as expanded or as the loader spells it.
    const std::string slashed = path_text::ToSlashes(projectFile);
    SendMessage(ShownMessage(*this, std::string("An error occurred : ") + e.what(),
                             {{projectFile_, projectFile}, {projectFile_, slashed}}),
                TStatusTag::Error);
    return false;
  }
}

bool TKWManagedCompilerAction::LoadConfigListFromProject(const std::string& projectFile, TStringList& list) {
  return TCompilerProjectLoader::ConfigNames(projectFile, list);
}

// ---- Expansion and the option routines.

bool TKWManagedCompilerAction::ExpandOption(const std::string& propertyName, const std::string& value,
                                            std::string& expanded, bool failIfBlank) {
  return TryExpandExpression(propertyName, value, expanded, failIfBlank);
}

bool TKWManagedCompilerAction::AddOptionToResponseFile(const std::string& optionSwitch,
                                                       const std::string& propertyName, const std::string& value,
                                                       const std::string& secondValue, TStringList& lines,
                                                       bool addIfEmpty, const std::string& separator) {
  std::string first;
  std::string second;
  if (!ExpandOption(propertyName, TrimControlAndBlanks(value), first)) return false;
  if (!ExpandOption(propertyName + " (2nd parameter)", TrimControlAndBlanks(secondValue), second)) return false;
  if (first.empty()) {
    if (addIfEmpty) lines.Add(optionSwitch);
    return true;
  }
  if (first.find(' ') != std::string::npos && first.find('"') == std::string::npos) first = "\"" + first + "\"";
  if (!second.empty()) first += separator + second;
  lines.Add(optionSwitch + ":" + first);
  return true;
}

// Splits at both ; and , and writes one line per path: a.dll;"b c.dll" gives /reference:a.dll and
// /reference:"b c.dll". Quotes are stripped and put back only where a blank needs them.
bool TKWManagedCompilerAction::AddMultiplePathsToResponseFile(const std::string& propertyName,
                                                              const std::string& switchName,
                                                              const std::string& value, TStringList& lines) {
  std::string expanded;
  if (!ExpandOption(propertyName, value, expanded)) return false;
  for (const std::string& part : SplitAt(expanded, ";,")) {
    const std::string path = StripOuterQuotes(TrimControlAndBlanks(part));
    if (!path.empty()) lines.Add("/" + switchName + ":" + QuotedWhenBlank(path));
  }
  return true;
}

// ---- The response file.

bool TKWManagedCompilerAction::AddResourceLines(TResourceLine kind, const std::string& propertyName,
                                                const std::string& value, const std::string& projectDir,
                                                TStringList& lines) {
  // The property joins file and identifier with an equals sign, the compiler wants a comma:
  // "logo.bmp=Acme.Logo" becomes /resource:logo.bmp,Acme.Logo.
  std::string expanded;
  if (!ExpandOption(propertyName, value, expanded)) return false;
  for (std::string item : SplitAt(expanded, ",")) {
    if (kind != TResourceLine::Link) item = StripOuterQuotes(TrimControlAndBlanks(item));
    if (TrimControlAndBlanks(item).empty()) continue;
    std::string file = item;
    std::string identifier;
    if (const std::size_t equals = item.find('='); equals != std::string::npos) {
      file = item.substr(0, equals);
      identifier = item.substr(equals + 1);
      // "logo.bmp=" has an empty identifier, so it is treated like a plain file and may still get
      // a derived name below.
      item = identifier.empty() ? file : file + "," + identifier;
    }
    std::string line;
    switch (kind) {
      case TResourceLine::Link: line = "/linkresource:" + QuotedWhenBlank(item); break;
      case TResourceLine::License: line = "/resource:" + QuotedWhenBlank(item); break;
      case TResourceLine::Embedded:
      case TResourceLine::ProjectResource: {
        // A derived name needs a root namespace. Given one, project resources qualify whatever
        // their extension, while embedded items ending in .resources are passed without such a
        // name.
        const bool named = !rootNameSpace_.empty() &&
                           (kind == TResourceLine::ProjectResource ||
                            LowerAscii(ExtractFileExt(StripOuterQuotes(file))) != ".resources");
        // An item that names its own identifier keeps it: a second name after it would be
        // read by the compiler as the resource's visibility.
        if (named && identifier.empty()) {
          // Project folder C:/app/, file C:/app/images/logo.bmp and root namespace Acme give the
          // identifier Acme.images.logo.bmp. Both paths are brought to forward slashes first so
          // that they compare alike.
          std::string name = TPathUtils::ExtractRelativePath(path_text::ToSlashes(StripOuterQuotes(file)),
                                                             path_text::ToSlashes(projectDir));
          for (char& c : name) {
            if (c == '/' || c == '\\') c = '.';
          }
          line = "/resource:" + QuotedWhenBlank(item) + "," + QuotedWhenBlank(rootNameSpace_ + "." + name);
        } else {
          line = "/resource:" + QuotedWhenBlank(item);
        }
        break;
      }
    }
    lines.Add(line);
  }
  return true;
}

bool TKWManagedCompilerAction::AddRecurseLine(TStringList& lines) {
  if (!recurseDir_.empty()) {
    const bool joined = path_text::IsSeparator(recurseDir_.back()) ||
                        (!recurseFiles_.empty() && path_text::IsSeparator(recurseFiles_.front()));
    return AddOptionToResponseFile("/recurse", "Recurse Directory", recurseDir_, recurseFiles_, lines, false,
                                   joined ? "" : "/");
  }
  if (!recurseFiles_.empty()) lines.Add("/recurse:" + recurseFiles_);
  return true;
}

// A recursion mask alone is enough, as AddRecurseLine has already written it; with neither, the
// method fails with a message instead of letting the compiler start without sources.
bool TKWManagedCompilerAction::AddSourceFileLines(TStringList& lines) {
  std::string expanded;
  if (!ExpandOption("Files", files_, expanded)) return false;
  if (expanded.empty() && recurseFiles_.empty()) {
    SendMessage("No Files to Compile!", TStatusTag::Error);
    return false;
  }
  for (const std::string& file : SplitAt(expanded, ";")) {
    const std::string path = TrimControlAndBlanks(file);
    if (!path.empty()) lines.Add(QuotedWhenBlank(path));
  }
  return true;
}

// A failed step returns at once and leaves the list half filled, so the lines must not be used
// after a false result.
bool TKWManagedCompilerAction::AddCommonLines(const std::string& projectDir, TStringList& lines) {
  lines.Add(TargetSwitch(target_));
  if (optimize_) lines.Add("/optimize");
  if (!AddOptionToResponseFile("/addmodule", "Modules", modules_, "", lines, false)) return false;
  if (!AddMultiplePathsToResponseFile("References", "reference", references_, lines)) return false;
  if (noLogo_ && !AddOptionToResponseFile("/nologo", "No Logo", "", "", lines, true)) return false;
  if (debug_ == TDotNetDebugOptions::DebugFull) lines.Add("/debug:full");
  if (debug_ == TDotNetDebugOptions::DebugPDBOnly) lines.Add("/debug:pdbonly");
  if (!AddOptionToResponseFile("/nowarn", "No warnings", supressWarnings_, "", lines, false)) return false;
  if (warnAsError_) lines.Add("/warnaserror+");
  if (!AddOptionToResponseFile("/define", "Define Preprocessor Symbols", defines_, "", lines, false)) return false;
  if (!AddResourceLines(TResourceLine::Link, "Link Resource", linkResources_, projectDir, lines)) return false;
  if (!AddResourceLines(TResourceLine::Embedded, "Resource", resources_, projectDir, lines)) return false;
  if (!AddResourceLines(TResourceLine::ProjectResource, "Resource", projectResources_, projectDir, lines)) {
    return false;
  }
  if (!AddResourceLines(TResourceLine::License, "Licenses", compiledLicenses_, projectDir, lines)) return false;
  if ((target_ == TDotNetTarget::Lib || target_ == TDotNetTarget::Module) &&
      !AddOptionToResponseFile("/baseaddress", "Base Address", baseAddress_, "", lines, false)) {
    return false;
  }
  if (!AddOptionToResponseFile("/codepage", "Code Page", codePage_, "", lines, false)) return false;
  if (!AddOptionToResponseFile("/main", "Main Class", mainClass_, "", lines, false)) return false;
  if (!AddOptionToResponseFile("/out", "Output File", outputFile_, "", lines, false)) return false;
  if (!AddRecurseLine(lines)) return false;
  if (outputInUTF8_) lines.Add("/utf8output");
  return AddSourceFileLines(lines);
}

bool TKWManagedCompilerAction::GenerateResponseFile(const std::string& projectDir, TStringList& lines) {
  return AddCommonLines(projectDir, lines);
}

// True means that nothing is left at the path, whether or not something was there. symlink_status
// looks at a link itself, so a link whose target is gone is still found and removed.
bool TKWManagedCompilerAction::DeleteIfExists(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) return true;
  return std::filesystem::remove(path, error) && !error;
}

bool TKWManagedCompilerAction::SaveLines(const std::string& path, const TStringList& lines) {
  // Removing the old entry first means that a link at this path is replaced, instead of its target
  // being overwritten.
  if (!DeleteIfExists(path)) return false;
  // The UTF-8 byte order mark lets the compiler recognise the encoding. Binary mode below keeps
  // the line ends as written, where text mode on Windows would double the carriage return.
  std::string bytes = "\xEF\xBB\xBF";
  for (const std::string& line : lines) bytes += line + "\r\n";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Closing flushes what is still buffered, so a full disk shows up in the test that follows.
  out.close();
  return static_cast<bool>(out);
}

bool TKWManagedCompilerAction::GetCommandLine(ICommandLineBuilder& builder) {
  // Value and Shown are carried side by side: the file is written under Value, while messages and
  // the logged argument use Shown.
  TToolText folder;
  if (!ExpandToolText("Project Directory", projectDir_, true, folder)) return false;
  folder.Value = WithTrailingSeparator(folder.Value);
  folder.Shown = WithTrailingSeparator(folder.Shown);
  TStringList lines;
  if (!GenerateResponseFile(folder.Value, lines)) return false;
  responseFile_ = folder.Value + kResponseFileName;
  const std::string shown = folder.Shown + kResponseFileName;
  if (!SaveLines(responseFile_, lines)) {
    SendMessage("Could not create the response file: " + shown, TStatusTag::Error);
    return false;
  }
  // The name alone, written as it is: the compiler reads "@" and the quoted path as one.
  IArgumentPtr argument = builder.AddArgument("@\"" + responseFile_ + "\"", "", TQuoted::qtDouble);
  if (shown != responseFile_) argument->GetImplementation()->SetLogName("@\"" + shown + "\"");
  SendMessage("Using compiler response file : " + shown, TStatusTag::Information);
  return true;
}

std::string TKWManagedCompilerAction::GetStartingDir(const std::string& /*executable*/) {
  std::string folder;
  if (!TryExpandExpression("Project Directory", projectDir_, folder, false)) {
    SendMessage("ERROR! Unable to expand project directory", TStatusTag::Error);
    return {};
  }
  return folder.empty() ? folder : WithTrailingSeparator(folder);
}

// ---- The project compilers.

bool TKWManagedCompilerAction::ProjectCommandLine(ICommandLineBuilder& builder) {
  std::string projectFile;
  if (!TryExpandExpression("ProjectFile", projectFile_, projectFile, true)) return false;
  const bool loaded = LoadProjectFile(projectFile);
  AddProjectArguments(builder);
  // Set after the load, so that nothing the load does to the options can undo it. The response
  // file therefore lands beside the project file.
  projectDir_ = ExtractFilePath(path_text::ToSlashes(projectFile));
  // The qualified call is needed: project compilers override GetCommandLine to call this method,
  // so a virtual call would recurse without end.
  return loaded && TKWManagedCompilerAction::GetCommandLine(builder);
}

bool TKWManagedCompilerAction::ValidateProject(const std::shared_ptr<IKWActionValidationError>& error) {
  bool result = true;
  if (projectFile_.empty()) {
    error->AddError("Project File", "Project file has not been set", nullptr);
    result = false;
  }
  if (configName_.empty()) {
    error->AddError("Configuration", "The configuration to use has not been set", nullptr);
    result = false;
  }
  return result;
}

std::string TKWManagedCompilerAction::ProjectDescription() {
  std::string folder = projectDir_;
  if (!folder.empty()) folder = WithTrailingSeparator(folder);
  return InternalGetActionName() + " [ " + folder + projectFile_ + " ]";
}

// The extension has to be given in lower case with its dot: "App.CSDPROJ" matches ".csdproj". The
// stored text is tested, not an expanded one.
bool TKWManagedCompilerAction::ProjectFileHasExtension(std::string_view extension) const {
  return LowerAscii(ExtractFileExt(projectFile_)) == extension;
}

// ---- Output and result.

void TKWManagedCompilerAction::OnStdOutData(IProcess& process, const std::string& text) {
  TKWDotNetAction::OnStdOutData(process, text);
  CountOutput(text);
}

// Text of two lines with CR LF ends gives two calls without the line ends; the closing line feed
// adds no empty third line.
void TKWManagedCompilerAction::CountOutput(std::string_view text) {
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    OnStdOutLine(line);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
}

void TKWManagedCompilerAction::OnStdOutLine(std::string_view line) {
  if (line.find(ErrorMarker()) != std::string_view::npos) ++errorCount_;
  if (line.find(WarningMarker()) != std::string_view::npos) ++warningCount_;
}

bool TKWManagedCompilerAction::AfterGetCommandLine() {
  // Zeroed for each run, so that a repeated action doesn't report the sums of earlier runs.
  errorCount_ = 0;
  warningCount_ = 0;
  return TKWDotNetAction::AfterGetCommandLine();
}

// The counts are only reported; success or failure is what the base makes of the exit code.
bool TKWManagedCompilerAction::InterpretResult(int32_t exitCode) {
  const bool result = TKWDotNetAction::InterpretResult(exitCode);
  SendMetricInt("Compiler", "Warnings", warningCount_, false);
  SendMetricInt("Compiler", "Errors", errorCount_, false);
  return result;
}

// Runs after success and failure alike. The result of the deletion is not looked at, so a file
// that stays behind doesn't change the outcome.
void TKWManagedCompilerAction::RemoveResponseFile() {
  if (!keepResponseFile_ && !responseFile_.empty()) DeleteIfExists(responseFile_);
}

void TKWManagedCompilerAction::OnSuccess(int32_t exitCode) {
  TKWDotNetAction::OnSuccess(exitCode);
  SendMessage("Project Compiled OK.", TStatusTag::Success);
  RemoveResponseFile();
}

void TKWManagedCompilerAction::OnFailure(int32_t exitCode) {
  TKWDotNetAction::OnFailure(exitCode);
  RemoveResponseFile();
}

}  // namespace quillon
