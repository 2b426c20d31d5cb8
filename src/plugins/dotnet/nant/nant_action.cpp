/*
 * Turns the settings of a NAnt build step into the command line for nant.exe. The program's path
 * comes from the NAnt option object. GetCommandLine checks that program first, since its version
 * decides how the framework switch is spelled, then adds the switches, the properties and, last,
 * the targets. User text is expanded into a Value, which goes on the command line, and a Shown
 * form, which goes to the log. A missing file or a failed expansion ends the work with false.
 */
#include "plugins/dotnet/nant/nant_action.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/trim.h"
#include "core/process/command_line_builder.h"
#include "core/utils/file_name_text.h"
#include "core/versioninfo/version_info.h"
#include "plugins/dotnet/nant/nant_options.h"

namespace quillon {

// The defaults given here repeat the member initialisers in the header, so a change to one needs
// the same change to the other.
QUILLON_IMPLEMENT_CLASS(TNAntAction) {
  ActionSummary(c, "Builds targets of a NAnt build file, with properties given.");
  using A = TNAntAction;
  c.Property("BuildFile", &A::GetBuildFile, &A::SetBuildFile);
  c.Property("Properties", &A::GetProperties);
  c.Property("PropFile", &A::GetPropFile, &A::SetPropFile);
  c.Property("LogLevel", &A::GetLogLevel, &A::SetLogLevel).Default(TNAntLogLevel::llNormal);
  c.Property("OutputToLog", &A::GetOutputToLog, &A::SetOutputToLog).Default(false);
  c.Property("LogFile", &A::GetLogFile, &A::SetLogFile);
  c.Property("Targets", &A::GetTargets, &A::SetTargets);
  c.Property("IndentLevel", &A::GetIndentLevel, &A::SetIndentLevel).Default(TNAntIndent::iDefault);
  c.Property("NoLogo", &A::GetNoLogo, &A::SetNoLogo).Default(false);
  c.Property("Framework", &A::GetFramework, &A::SetFramework);
}

namespace {

// The error_code overload makes an unreadable path count as missing instead of raising an
// exception. A folder, or an empty path, gives false as well.
bool NAntFileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

std::string NAntQuoted(const std::string& text) { return QuoteArgumentText(text, TQuoted::qtDouble); }

}  // namespace

TNAntAction::TNAntAction() {
  SetLiveCapture(true);
  SetRedirectStdErr(true);
}

std::string TNAntAction::GetFormattedDescription() { return InternalGetActionName() + " [ " + buildFile_ + " ]"; }

// The base result is kept but does not end the checks, so one call reports a missing program and a
// missing build file together. The texts are tested unexpanded.
bool TNAntAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool result = TKWExecuteAbstractAction::Validate(error);
  auto options = nant_options::NAntOptions();
  if (!options || options->GetNAntLocation().empty()) {
    error->AddError("NAnt Options", "Path to nant.exe not defined", options);
    result = false;
  }
  if (buildFile_.empty()) {
    error->AddError("Build File", "Build file has not been set", nullptr);
    result = false;
  }
  return result;
}

// Joins major and minor into text and parses it with from_chars, which ignores the locale's
// decimal sign: major 0 and minor 85 become "0.85" and then 0.85.
double TNAntAction::NAntVersion(const std::string& executable) {
  const TVersionRec version = TVersionInfo::GetVersion(executable);
  if (!version.Loaded) return 0;
  const std::string text = std::to_string(version.MajorVersion) + "." + std::to_string(version.MinorVersion);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string TNAntAction::GetExecutable() {
  auto options = nant_options::NAntOptions();
  return options ? options->GetNAntLocation() : std::string();
}

// The console starts in the folder of the expanded build file; a failed expansion gives an empty
// folder.
std::string TNAntAction::GetStartingDir(const std::string& /*executable*/) {
  std::string file;
  if (!TryExpandExpression("Starting Dir", buildFile_, file, false)) return {};
  return ExtractFilePath(file);
}

// Sets newNAnt before the first return, so the caller reads a defined value on each path.
bool TNAntAction::CheckExecutable(bool& newNAnt) {
  newNAnt = false;
  // Without an option object there is no nant.exe to check: the run reports the missing program.
  if (!nant_options::NAntOptions()) return true;
  const std::string path = ExpandExpression(GetExecutable(), true);
  if (!NAntFileExists(path)) {
    SendMessage("[" + path + "] not found, check location in Options", TStatusTag::Error);
    return false;
  }
  // Parsed text "0.85" and the literal give the same double, so version 0.85 itself counts as new.
  // An unreadable version is 0 and counts as old.
  newNAnt = NAntVersion(path) >= 0.85;
  return true;
}

// Splits at the first '=' only: "out=a=b" has the name "out" and the value "a=b". A line without
// '=' is all name, because substr takes the whole line when find returns npos, and its value is
// empty.
bool TNAntAction::AddProperties(ICommandLineBuilder& builder) {
  for (int i = 0; i < properties_.Count(); ++i) {
    const std::string& line = properties_[i];
    const std::string rawName = line.substr(0, line.find('='));
    // Skips blank lines and lines such as "=x", which have no name to pass.
    if (TrimControlAndBlanks(rawName).empty()) continue;
    // Two lines of one name both pass the first line's value.
    std::string rawValue;
    for (int j = 0; j < properties_.Count(); ++j) {
      const std::size_t eq = properties_[j].find('=');
      if (SameText(properties_[j].substr(0, eq), rawName)) {
        rawValue = eq == std::string::npos ? std::string() : properties_[j].substr(eq + 1);
        break;
      }
    }
    TToolText name;
    TToolText value;
    if (!ExpandToolText("Property", rawName, true, name)) return false;
    if (!ExpandToolText("Value", rawValue, true, value)) return false;
    // Unquoted, as NAnt's own console writes them: a value with blanks splits.
    IArgumentPtr argument = builder.AddArgument("-D:" + name.Value + "=" + value.Value, "", TQuoted::qtNone);
    // A difference in either part replaces the whole log text, so the log shows the display form
    // of name and value.
    if (name.Shown != name.Value || value.Shown != value.Value) {
      argument->GetImplementation()->SetLogName("-D:" + name.Shown + "=" + value.Shown);
    }
  }
  return true;
}

bool TNAntAction::GetCommandLine(ICommandLineBuilder& builder) {
  // With an empty separator a switch and its value stay joined, as in -indent:"3".
  builder.SetDefValueSep("");
  bool newNAnt = false;
  if (!CheckExecutable(newNAnt)) return false;
  switch (logLevel_) {
    case TNAntLogLevel::llQuiet: builder.AddArgument("-quiet", "", TQuoted::qtNone); break;
    case TNAntLogLevel::llVerbose: builder.AddArgument("-verbose", "", TQuoted::qtNone); break;
    case TNAntLogLevel::llDebug: builder.AddArgument("-debug", "", TQuoted::qtNone); break;
    case TNAntLogLevel::llNormal: break;
  }
  TToolText file;
  if (!ExpandToolText("Build File", buildFile_, true, file)) return false;
  if (!NAntFileExists(file.Value)) {
    // Names the Shown form, so text the expansion hides stays out of the message.
    SendMessage("Build file does not exist : " + file.Shown, TStatusTag::Error);
    return false;
  }
  AddToolArgument(builder, "-buildfile:", {NAntQuoted(file.Value), NAntQuoted(file.Shown)}, TQuoted::qtNone);
  TToolText framework;
  if (!ExpandToolText("Target Framework", framework_, false, framework)) return false;
  if (!framework.Value.empty()) {
    // Versions from 0.85 on get -targetframework, older ones -defaultframework.
    AddToolArgument(builder, newNAnt ? "-targetframework:" : "-defaultframework:",
                    {NAntQuoted(framework.Value), NAntQuoted(framework.Shown)}, TQuoted::qtNone);
  }
  if (!AddProperties(builder)) return false;
  // With logging off, the log file name is not expanded, so a bad one left in the field cannot
  // stop the run.
  if (outputToLog_) {
    TToolText log;
    if (!ExpandToolText("Logfile", logFile_, true, log)) return false;
    AddToolArgument(builder, "-logfile:", {NAntQuoted(log.Value), NAntQuoted(log.Shown)}, TQuoted::qtNone);
  }
  if (noLogo_) builder.AddArgument("-nologo", "", TQuoted::qtNone);
  if (indentLevel_ != TNAntIndent::iDefault) {
    // Counts from i0, so i3 gives 3; i0 to i6 must stay consecutive in the enum.
    const int digit = static_cast<int>(indentLevel_) - static_cast<int>(TNAntIndent::i0);
    builder.AddArgument("-indent:", NAntQuoted(std::to_string(digit)), TQuoted::qtNone);
  }
  TToolText targets;
  if (!ExpandToolText("Targets", targets_, false, targets)) return false;
  if (!targets.Value.empty()) {
    // One unquoted argument, so that "clean build" reaches nant.exe as two targets.
    IArgumentPtr argument = builder.AddArgument(targets.Value, "", TQuoted::qtNone);
    if (targets.Shown != targets.Value) argument->GetImplementation()->SetLogName(targets.Shown);
  }
  return true;
}

}  // namespace quillon
