/*
 * Turns the stored settings into one msbuild.exe command line and reads what the tool prints. The
 * locator supplies the executable, GetCommandLine expands and appends the arguments, and
 * AfterGetCommandLine resets the output helper, which has to happen before OnStdOutData hands it
 * lines. InterpretResult then reports the helper's counters. structuredLogging_ governs both ends,
 * adding the logger arguments and choosing which of the helper's two parsers reads the output, so
 * it must keep one value throughout a run.
 */
#include "plugins/dotnet/msbuild/msbuild_action.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/trim.h"
#include "core/process/command_line_builder.h"
#include "core/utils/file_name_text.h"
#include "core/utils/line_split.h"
#include "core/utils/path_utils.h"
#include "core/utils/string_quote.h"

namespace quillon {

namespace {

// Indexed by TMSLogLevel, so the order must follow that enum: llQuiet is 0 and picks "/v:quiet",
// llDiagnostic is 4 and picks "/v:diagnostic".
constexpr const char* kVerbosity[] = {"/v:quiet", "/v:minimal", "/v:normal", "/v:detailed", "/v:diagnostic"};

// The error_code overload makes a path that cannot be queried count as missing instead of
// throwing.
bool MSBuildFileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// An argument written exactly as given, whose log form may show other text.
void AddVerbatim(ICommandLineBuilder& builder, const std::string& text, const std::string& shown) {
  // Callers have already put in the quotes the text needs, hence qtNone.
  IArgumentPtr argument = builder.AddArgument(text, "", TQuoted::qtNone);
  if (shown != text) argument->GetImplementation()->SetLogName(shown);
}

}  // namespace

// The defaults given here repeat the member initialisers in the header, such as 0 for MaxCPUCount
// and true for NoLogo. Change both places together.
QUILLON_IMPLEMENT_CLASS(TMSBuildAction) {
  ActionSummary(c, "Builds targets of an MSBuild project file, with properties given.");
  using A = TMSBuildAction;
  c.Property("BuildFile", &A::GetBuildFile, &A::SetBuildFile);
  c.Property("Properties", &A::GetProperties);
  c.Property("LogLevel", &A::GetLogLevel, &A::SetLogLevel).Default(llNormal);
  c.Property("OutputToLog", &A::GetOutputToLog, &A::SetOutputToLog).Default(false);
  c.Property("Targets", &A::GetTargets, &A::SetTargets);
  c.Property("NoLogo", &A::GetNoLogo, &A::SetNoLogo).Default(true);
  c.Property("StructuredLogging", &A::GetStructuredLogging, &A::SetStructuredLogging).Default(true);
  c.Property("MaxCPUCount", &A::GetMaxCPUCount, &A::SetMaxCPUCount).Default(0);
  c.Property("DesignTimeShowAllTargets", &A::GetDesignTimeShowAllTargets, &A::SetDesignTimeShowAllTargets)
      .Stored(&A::GetDesignTimeShowAllTargets);
  c.Property("DesignTimeShowAllProperties", &A::GetDesignTimeShowAllProperties, &A::SetDesignTimeShowAllProperties)
      .Stored(&A::GetDesignTimeShowAllProperties);
  c.Property("DisableNodeReuse", &A::GetDisableNodeReuse, &A::SetDisableNodeReuse).Default(true);
  c.Property("MSBuildVersion", &A::GetMSBuildVersion, &A::SetMSBuildVersion).Default(vUnknown);
  c.Property("WorkingDirectory", &A::GetWorkingDirectory, &A::SetWorkingDirectory);
}

std::string QuoteMSBuildArg(const std::string& value) {
  std::string text = value;
  // Two characters are required so that a lone quote is not taken for both ends of a pair.
  if (text.size() >= 2 && text.front() == text.back() && (text.front() == '"' || text.front() == '\'')) {
    text = text.substr(1, text.size() - 2);
  }
  const std::size_t size = text.size();
  // 'C:\out\' loses its quotes, gains a backslash and comes out as "C:\out\\". Text that already
  // ends in two backslashes is left alone, and the size test keeps a single "\" from reading
  // before the start of the string.
  if (size >= 1 && text[size - 1] == '\\' && (size == 1 || text[size - 2] != '\\')) text += '\\';
  return "\"" + text + "\"";
}

// The helper keeps a reference to this action as its log sink. The action owns the helper, so the
// reference stays valid for as long as the helper exists.
TMSBuildAction::TMSBuildAction() : output_(std::make_unique<TKWMSBuildStructuredOutputHelper>(*this)) {
  ChooseInitialVersion();
}

TMSBuildAction::~TMSBuildAction() = default;

void TMSBuildAction::Loaded() {
  TKWDotNetAction::Loaded();
  // A stored action without an MSBuild version runs the MSBuild of its framework.
  if (msBuildVersion_ == vUnknown) msBuildVersion_ = TMSBuildLocator::GetMSBuildVersionFromName(GetSDKVersion());
}

std::string TMSBuildAction::GetFormattedDescription() { return InternalGetActionName() + " [ " + buildFile_ + " ]"; }

// Our own check runs even when the base has failed, so both sets of errors are reported together.
// Only an empty setting is caught here; whether the file exists is tested in GetCommandLine, once
// its expressions are expanded.
bool TMSBuildAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool result = TKWDotNetAction::Validate(error);
  if (buildFile_.empty()) {
    error->AddError("Project File", "Project file has not been set", nullptr);
    result = false;
  }
  return result;
}

void TMSBuildAction::GetPropertyAlias(TStringList& list) {
  TKWDotNetAction::GetPropertyAlias(list);
  list.Add("[Extra Command Line Parameters]");
  list.Add("ExtraCmdLineParamsAtStart=Extra Params At Start");
  list.Add("ExtraCmdLineParamsAtEnd=Extra Params At End");
  list.Add("[Logging]");
  list.Add("LogProcessParameters=Log Process Parameters");
}

// With structured logging the parameters stay out of the log at every level below diagnostic,
// whatever the base setting says. In the remaining cases the base decides.
bool TMSBuildAction::GetLogProcessParameters() const {
  if (structuredLogging_ && logLevel_ != llDiagnostic) return false;
  return TKWDotNetAction::GetLogProcessParameters();
}

// An empty answer from the locator is passed on unchanged and without a message.
std::string TMSBuildAction::GetExecutable() {
  const std::string path = TMSBuildLocator::Locate(GetArchitecture(), msBuildVersion_);
  if (!path.empty()) SendMessage("Using : " + path, TStatusTag::Information);
  return path;
}

// A configured working directory wins, and one made up of blanks counts as not set. Otherwise the
// folder comes from the expanded project file, and a failed expansion throws because no other
// folder is left to use.
std::string TMSBuildAction::GetStartingDir(const std::string& /*executable*/) {
  if (!TrimControlAndBlanks(workingDirectory_).empty()) return ExpandExpression(workingDirectory_, true);
  std::string file;
  if (!TryExpandExpression("Project File", buildFile_, file, true)) throw Exception("Project File is empty");
  const std::string folder = ExtractFilePath(TrimControlAndBlanks(file));
  SendMessage("Working Folder : " + folder, TStatusTag::Information);
  return folder;
}

// Appends one "/p:name=value" for each line that has a name. It stops at the first name or value
// that fails to expand, when the arguments of earlier lines are already in the builder, so the
// caller must give up the command line on false.
bool TMSBuildAction::AddProperties(ICommandLineBuilder& builder) {
  struct TShownProperty {
    std::string name;
    std::string value;
  };
  std::vector<TShownProperty> shown;
  for (int i = 0; i < properties_.Count(); ++i) {
    const std::string& line = properties_[i];
    // A line without "=" is a name as a whole: find gives npos and substr then takes everything.
    // Its value is empty, so "Debug" is passed as /p:Debug="".
    const std::string rawName = line.substr(0, line.find('='));
    if (TrimControlAndBlanks(rawName).empty()) continue;
    // Two lines of one name both pass the first line's value.
    std::string rawValue;
    for (int j = 0; j < properties_.Count(); ++j) {
      const std::string& other = properties_[j];
      const std::size_t eq = other.find('=');
      if (SameText(other.substr(0, eq), rawName)) {
        // The value starts after the first "=", which keeps later ones: "Defs=A=1" gives "A=1".
        rawValue = eq == std::string::npos ? std::string() : other.substr(eq + 1);
        break;
      }
    }
    TToolText name;
    TToolText value;
    if (!ExpandToolText("Property name " + rawName, rawName, true, name)) return false;
    if (!ExpandToolText("Value of " + rawName, rawValue, false, value)) return false;
    AddVerbatim(builder, "/p:" + name.Value + "=" + QuoteMSBuildArg(value.Value),
                "/p:" + name.Shown + "=" + QuoteMSBuildArg(value.Shown));
    // The shown texts are kept rather than the real values, so the message group below matches the
    // logged command line.
    shown.push_back({name.Shown, value.Shown});
  }
  // The group is opened only after every property has expanded, so the early returns above cannot
  // leave it open.
  if (structuredLogging_ && !shown.empty()) {
    StartMessageGroup("Setting Project Properties", gtActionProperties, TStatusTag::Information);
    for (const TShownProperty& property : shown) {
      SendMessage(property.name + " : " + property.value, TStatusTag::Information);
    }
    EndMessageGroup(TStatusTag::Information);
  }
  return true;
}

// Builds the arguments in the order MSBuild receives them, the project file last. Each failed
// expansion ends it with false.
bool TMSBuildAction::GetCommandLine(ICommandLineBuilder& builder) {
  builder.SetDefValueSep("");
  builder.AddArgument(kVerbosity[logLevel_], "", TQuoted::qtNone);
  // Node reuse and, further down, parallel builds came with MSBuild 3.5, so v2 and v3 get neither
  // switch.
  if (disableNodeReuse_ && LaterThanV3()) builder.AddArgument("/nr:false", "", TQuoted::qtNone);
  if (!AddProperties(builder)) return false;
  if (noLogo_) builder.AddArgument("/nologo", "", TQuoted::qtNone);

  TToolText targets;
  if (!ExpandToolText("Targets", targets_, false, targets)) return false;
  // Without targets no switch is passed, and MSBuild runs the project's default targets.
  if (!targets.Value.empty()) {
    auto joined = [](std::string text) {
      std::string out;
      // Each semicolon closes one quoted name and opens the next: Clean;Build becomes
      // /target:"Clean";"Build".
      for (char ch : text) out += ch == ';' ? std::string("\";\"") : std::string(1, ch);
      return "/target:\"" + out + "\"";
    };
    AddVerbatim(builder, joined(targets.Value), joined(targets.Shown));
  }

  if (structuredLogging_) {
    // The file name is appended straight to the program folder, which must therefore end with a
    // delimiter. The quotes keep a folder with spaces in one argument.
    const std::string assembly =
        "\"" + TPathUtils::GetProgramFolder() + TKWMSBuildStructuredOutputHelper::GetLoggerAssembly(msBuildVersion_) +
        "\"";
    builder.AddArgument("/logger:KilnworksLogger," + assembly, "", TQuoted::qtNone);
    if (logLevel_ == llQuiet) builder.AddArgument("/logger:NullLogger," + assembly, "", TQuoted::qtNone);
    // Switches off MSBuild's own console logger. Its plain lines would otherwise mix with the
    // tagged ones that ProcessLine reads and be logged as well.
    builder.AddArgument("/noconlog", "", TQuoted::qtNone);
  }

  TToolText file;
  if (!ExpandToolText("Project File", buildFile_, true, file)) return false;
  // Trimmed before the existence test, as a stray blank or line break around the path would make
  // it fail.
  file.Value = TrimControlAndBlanks(file.Value);
  file.Shown = TrimControlAndBlanks(file.Shown);
  if (!MSBuildFileExists(file.Value)) {
    SendMessage("Project file does not exist : " + file.Shown, TStatusTag::Error);
    return false;
  }
  if (LaterThanV3()) {
    // A count of 0 passes a bare /m, which lets MSBuild use all processors; 4 passes /m:"4".
    builder.AddArgument(maxCPUCount_ == 0 ? "/m" : "/m:\"" + std::to_string(maxCPUCount_) + "\"", "",
                        TQuoted::qtNone);
  }
  AddVerbatim(builder, "\"" + file.Value + "\"", "\"" + file.Shown + "\"");
  return true;
}

// Start clears the counters, so a second run of the same action does not add to the totals of the
// first.
bool TMSBuildAction::AfterGetCommandLine() {
  output_->Start(ExpandExpression(buildFile_, false), structuredLogging_);
  return true;
}

void TMSBuildAction::OnStdOutData(IProcess& process, const std::string& text) {
  // In plain mode the base handles the text and the lines below are only searched for totals. In
  // structured mode the base is left out, because ProcessLine writes each line to the log itself.
  if (!structuredLogging_) TKWDotNetAction::OnStdOutData(process, text);
  // The reader hands whole lines joined by CR LF; the join adds no line of its own.
  std::string_view data = text;
  if (data.ends_with("\r\n")) data.remove_suffix(2);
  SplitStr(data, [&](std::string_view line) {
    if (structuredLogging_) {
      output_->ProcessLine(line);
    } else {
      output_->CheckForErrorsAndWarnings(line);
    }
  });
}

// The totals are sent whether or not the run succeeded, and they do not alter the result, which
// rests with the base and the exit code.
bool TMSBuildAction::InterpretResult(int32_t exitCode) {
  const bool result = TKWDotNetAction::InterpretResult(exitCode);
  SendMetricInt("Compiler", "Warnings", output_->WarningCount(), false);
  SendMetricInt("Compiler", "Errors", output_->ErrorCount(), false);
  return result;
}

void TMSBuildAction::OnFailure(int32_t exitCode) {
  // The logger has reported the failure already.
  if (!structuredLogging_) TKWDotNetAction::OnFailure(exitCode);
}

}  // namespace quillon
