/*
 * Builds the command line for the NUnit 2.6 or 3.0 console, then turns its exit code and XML
 * result file into a success flag, metrics and an optional CI import message. GetCommandLine picks
 * the result path and records whether it is temporary; InterpretResult later loads that same path,
 * together with the start time noted in BeforeExecute. The path and the temporary flag are shared
 * run state, so command-line building must come before interpretation. Execute wraps the whole run
 * and removes a temporary file that is still flagged when it ends.
 */
#include "plugins/dotnet/nunit/nunit_action.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/process/command_line_builder.h"
#include "core/scripting/meridian/meridian_context.h"
#include "core/utils/file_info.h"
#include "core/utils/file_name_text.h"
#include "core/xml/unit_test_xml.h"
#include "plugins/dotnet/nunit/nunit_options.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWNUnitAction) {
  ActionSummary(c, "Runs NUnit tests in assemblies or an NUnit project and can keep the results as XML.");
  using A = TKWNUnitAction;
  // The defaults declared here repeat the field initialisers in the class; change both together,
  // or a fresh action will differ from its declared defaults.
  c.Property("UseProjectFile", &A::GetUseProjectFile, &A::SetUseProjectFile).Default(true);
  c.Property("ProjectFile", &A::GetProjectFile, &A::SetProjectFile);
  c.Property("Assemblies", &A::GetAssemblies);
  c.Property("Fixture", &A::GetFixture, &A::SetFixture);
  c.Property("XMLOutputFile", &A::GetXMLOutputFile, &A::SetXMLOutputFile);
  c.Property("TransformFile", &A::GetTransformFile, &A::SetTransformFile);
  c.Property("NoLogo", &A::GetNoLogo, &A::SetNoLogo).Default(false);
  c.Property("XMLToConsole", &A::GetXMLToConsole, &A::SetXMLToConsole).Default(false);
  c.Property("ProjectConfig", &A::GetProjectConfig, &A::SetProjectConfig);
  c.Property("FailIfNoTests", &A::GetFailIfNoTests, &A::SetFailIfNoTests).Default(false);
  c.Property("NoThread", &A::GetNoThread, &A::SetNoThread).Default(false);
  c.Property("SetFrameworkVer", &A::GetSetFrameworkVer, &A::SetSetFrameworkVer).Default(false);
  c.Property("FrameworkVer", &A::GetFrameworkVer, &A::SetFrameworkVer);
  c.Property("NoShadow", &A::GetNoShadow, &A::SetNoShadow).Default(false);
  c.Property("NUnitVersion", &A::GetNUnitVersion, &A::SetNUnitVersion).Default(TNUnitVersion::Version26);
  c.Property("WhereExpression", &A::GetWhereExpression, &A::SetWhereExpression);
  c.Property("CategoryMask", &A::GetCategoryMask, &A::SetCategoryMask);
  c.Property("CategoryMaskType", &A::GetCategoryMaskType, &A::SetCategoryMaskType)
      .Default(TNUnitCategoryMaskType::None);
  c.Property("MeridianRegisterResults", &A::GetMeridianRegisterResults, &A::SetMeridianRegisterResults).Default(false);
  c.Property("MeridianFailIfTestsFail", &A::GetMeridianFailIfTestsFail, &A::SetMeridianFailIfTestsFail).Default(true);
  c.Property("MeridianFailIfTestsError", &A::GetMeridianFailIfTestsError, &A::SetMeridianFailIfTestsError)
      .Default(true);
  c.Property("MeridianQuiet", &A::GetMeridianQuiet, &A::SetMeridianQuiet).Default(false);
  c.Property("MeridianVerbose", &A::GetMeridianVerbose, &A::SetMeridianVerbose).Default(false);
}

namespace {

constexpr const char* kCategory = "Unit_Tests";

const char* VersionName(TNUnitVersion version) {
  return version == TNUnitVersion::Version30 ? "NUnit 3.0" : "NUnit 2.6";
}

// Spells the boolean as the text that goes between the quotes of the CI message.
const char* Flag(bool value) { return value ? "true" : "false"; }

// A missing context counts as not running under the CI server.
bool UnderMeridian() {
  auto context = MeridianContext();
  return context && context->GetIsRunningUnderMeridian();
}

// Drops each "v" or "V" wherever it stands, not just a leading one: "v4.0" becomes "4.0".
std::string WithoutLetterV(std::string text) {
  std::erase_if(text, [](char c) { return c == 'v' || c == 'V'; });
  return text;
}

}  // namespace

TKWNUnitAction::TKWNUnitAction() {
  SetLiveCapture(true);
  SetRedirectStdErr(true);
}

// Shows the unexpanded project text, or the bare file names of the assemblies: C:\a\One.dll and
// C:\a\Two.dll give "One.dll, Two.dll" between the brackets.
std::string TKWNUnitAction::GetFormattedDescription() {
  if (useProjectFile_) return InternalGetActionName() + " [ " + projectFile_ + " ]";
  std::string names;
  for (int i = 0; i < assemblies_.Count(); ++i) {
    if (i > 0) names += ", ";
    names += ExtractFileName(assemblies_[i]);
  }
  return InternalGetActionName() + " [ " + names + " ]";
}

// Runs all the checks even after one fails, so the user sees every problem in one pass; a later
// check can only turn the result to false, never back to true.
bool TKWNUnitAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool result = TKWExecuteAbstractAction::Validate(error);
  auto options = nunit_options::NUnitOptions();
  // A missing options object and an empty path for the selected version both count as not located.
  // Only the path of the chosen version matters; the other may stay empty.
  const bool located = options && !(nunitVersion_ == TNUnitVersion::Version30 ? options->GetNUnit30Location()
                                                                              : options->GetNUnitLocation())
                                       .empty();
  if (!located) {
    error->AddError("NUnit Options",
                    std::string("Path to nunit-console.exe not defined for [") + VersionName(nunitVersion_) + "]",
                    options);
    result = false;
  }
  if (useProjectFile_ && projectFile_.empty()) {
    error->AddError("Project File", "Project file has not been set", nullptr);
    result = false;
  }
  if (!useProjectFile_ && assemblies_.Count() == 0) {
    error->AddError("Assemblies", "No assemblies have been specified", nullptr);
    result = false;
  }
  return result;
}

// Returns an empty path when there is no options object; a version outside the two enumerators
// falls through the switch to the exception.
std::string TKWNUnitAction::GetExecutable() {
  auto options = nunit_options::NUnitOptions();
  switch (nunitVersion_) {
    case TNUnitVersion::Version26:
      return options ? options->GetNUnitLocation() : std::string();
    case TNUnitVersion::Version30:
      return options ? options->GetNUnit30Location() : std::string();
  }
  throw ENUnitError("Unknown NUnit version selected in action. Unable to get NUnit console runners location.");
}

// Takes the folder of the project file, or of the first assembly when a list is used. With no
// input, no folder in the text or a failed expansion, the base class decides.
std::string TKWNUnitAction::GetStartingDir(const std::string& executable) {
  const std::string text = useProjectFile_ ? projectFile_ : (assemblies_.Count() > 0 ? assemblies_[0] : "");
  std::string folder;
  try {
    folder = ExtractFilePath(ExpandExpression(text, true));
  } catch (const std::exception&) {
    folder.clear();  // the command line reports the expression
  }
  return folder.empty() ? TKWExecuteAbstractAction::GetStartingDir(executable) : folder;
}

void TKWNUnitAction::BeforeExecute(ICommandLineBuilder& builder) {
  TKWExecuteAbstractAction::BeforeExecute(builder);
  // The start time goes to the results loader along with the path and the version.
  runStart_ = Now();
}

bool TKWNUnitAction::Execute() {
  // The file is made when the command line is, long before the console may fail to start.
  struct TResultsCleanup {
    TKWNUnitAction& Action;
    ~TResultsCleanup() {
      if (!Action.resultsTemporary_) return;
      std::remove(Action.resultsPath_.c_str());
      Action.resultsTemporary_ = false;
    }
  } cleanup{*this};
  // The guard's destructor runs after the base call returns or throws, so both ways out are
  // covered. It does nothing once InterpretResult has cleared the temporary flag.
  return TKWExecuteAbstractAction::Execute();
}

bool TKWNUnitAction::GetCommandLine(ICommandLineBuilder& builder) {
  // The switch names used below already end in their own separator, such as "/xml=" or
  // "/Include:", so the builder must not put another one before the value.
  builder.SetDefValueSep("");
  // Path and flag are reset first, so a command line that fails early cannot leave the previous
  // run's file in the state.
  resultsPath_.clear();
  resultsTemporary_ = false;
  bool ok = false;
  if (nunitVersion_ == TNUnitVersion::Version26) {
    ok = GetCommandLine26(builder);
  } else if (nunitVersion_ == TNUnitVersion::Version30) {
    ok = GetCommandLine30(builder);
  } else {
    throw ENUnitError("Unknown NUnit version selected in action. Unable to generate command line.");
  }
  if (ok) SendMessage("Command Line: " + builder.GetAsLogString(), TStatusTag::Information);
  return ok;
}

// Adds the inputs as unnamed, quoted arguments. It stops with false at the first text that does
// not expand; an empty assembly list adds nothing and still returns true.
bool TKWNUnitAction::AddInput(ICommandLineBuilder& builder) {
  if (useProjectFile_) {
    TToolText project;
    if (!ExpandToolText("Project File", projectFile_, true, project)) return false;
    AddToolArgument(builder, "", project, TQuoted::qtDouble);
    return true;
  }
  for (int i = 0; i < assemblies_.Count(); ++i) {
    TToolText assembly;
    if (!ExpandToolText("Assembly", assemblies_[i], false, assembly)) return false;
    AddToolArgument(builder, "", assembly, TQuoted::qtDouble);
  }
  return true;
}

// False means only that expansion failed. With the option off, or a version that is empty once its
// letters are gone, no switch is added and the result is still true. For example, "v4.0" with
// "/framework:net-" gives "/framework:net-4.0".
bool TKWNUnitAction::AddFramework(ICommandLineBuilder& builder, const char* switchName) {
  if (!setFrameworkVer_) return true;
  TToolText version;
  if (!ExpandToolText("FrameworkVer", frameworkVer_, false, version)) return false;
  // Both forms get the same edit, so the shown text keeps matching the value passed.
  version.Value = WithoutLetterV(version.Value);
  version.Shown = WithoutLetterV(version.Shown);
  if (!version.Value.empty()) AddToolArgument(builder, switchName, version, TQuoted::qtNone);
  return true;
}

bool TKWNUnitAction::AddQuotedWhenSet(ICommandLineBuilder& builder, const char* name, const char* caption,
                                      const std::string& text) {
  TToolText value;
  if (!ExpandToolText(caption, text, false, value)) return false;
  if (!value.Value.empty()) AddToolArgument(builder, name, value, TQuoted::qtDouble);
  return true;
}

// Sets resultsPath_ to the plain path that InterpretResult will read, and fills path with the same
// file for the switch. An output setting that expands to empty text counts as not set and leads to
// a temporary file.
bool TKWNUnitAction::ChooseResultsPath(TToolText& path) {
  if (!ExpandToolText("XMLOutputFile", xmlOutputFile_, false, path)) return false;
  if (!path.Value.empty()) {
    resultsPath_ = path.Value;
    return true;
  }
  resultsPath_ = TFileInfo::GetTemporaryFileName("KWN");
  if (resultsPath_.empty()) {
    SendMessage("Could not create a temporary file for the NUnit results", TStatusTag::Error);
    return false;
  }
  // Set only once the file name is known; from here on, the run owns the file and must delete it
  // or deliberately give it up.
  resultsTemporary_ = true;
  path = {resultsPath_, resultsPath_};
  return true;
}

bool TKWNUnitAction::GetCommandLine26(ICommandLineBuilder& builder) {
  TToolText results;
  // The chain stops at the first failure. Choosing the results path comes last, so a bad input,
  // framework or fixture does not create a temporary file first.
  if (!AddInput(builder) || !AddFramework(builder, "/framework:net-") ||
      !AddQuotedWhenSet(builder, "/fixture=", "Fixture", fixture_) || !ChooseResultsPath(results)) {
    return false;
  }
  AddToolArgument(builder, "/xml=", results, TQuoted::qtDouble);
  if (!AddQuotedWhenSet(builder, "/transform=", "TransformFile", transformFile_) ||
      !AddQuotedWhenSet(builder, "/config=", "ProjectConfig", projectConfig_)) {
    return false;
  }
  if (noLogo_) builder.AddArgument("/nologo", "", TQuoted::qtNone);
  if (xmlToConsole_) builder.AddArgument("/xmlConsole", "", TQuoted::qtNone);
  if (noThread_) builder.AddArgument("/nothread", "", TQuoted::qtNone);
  if (noShadow_) builder.AddArgument("/noshadow", "", TQuoted::qtNone);
  // With None the mask text is ignored, even if it holds something. The 3.0 command line does not
  // use the mask at all; it filters by WhereExpression instead.
  if (categoryMaskType_ != TNUnitCategoryMaskType::None) {
    const char* name = categoryMaskType_ == TNUnitCategoryMaskType::Include ? "/Include:" : "/Exclude:";
    TToolText mask;
    if (!ExpandToolText("CategoryMask", categoryMask_, false, mask)) return false;
    AddToolArgument(builder, name, mask, TQuoted::qtDouble);
  }
  return true;
}

// Differs from the 2.6 form in more than spelling: the transform is part of the result switch,
// shadow copying is asked for instead of turned off, and the NoThread, XMLToConsole and category
// mask settings are not used.
bool TKWNUnitAction::GetCommandLine30(ICommandLineBuilder& builder) {
  TToolText results;
  TToolText transform;
  if (!AddInput(builder) || !AddFramework(builder, "--framework:net-") ||
      !AddQuotedWhenSet(builder, "--test=", "Fixture", fixture_) || !ChooseResultsPath(results) ||
      !ExpandToolText("TransformFile", transformFile_, false, transform)) {
    return false;
  }
  // The transform is appended to the switch value only, as in "out.xml;transform=t.xslt".
  // resultsPath_ was set earlier and stays "out.xml", so the loader still gets a real file name.
  if (!transform.Value.empty()) {
    results.Value += ";transform=" + transform.Value;
    results.Shown += ";transform=" + transform.Shown;
  }
  AddToolArgument(builder, "--result=", results, TQuoted::qtDouble);
  if (!AddQuotedWhenSet(builder, "--config=", "ProjectConfig", projectConfig_)) return false;
  if (noLogo_) builder.AddArgument("--noheader", "", TQuoted::qtNone);
  // The test is the reverse of the 2.6 one: there NoShadow adds a switch, here it leaves one out.
  if (!noShadow_) builder.AddArgument("--shadowcopy", "", TQuoted::qtNone);
  if (!AddQuotedWhenSet(builder, "--where=", "WhereExpression", whereExpression_)) return false;
  builder.AddArgument("--trace=Verbose", "", TQuoted::qtNone);
  return true;
}

// Success starts from a zero exit code and can only be lowered afterwards. Results that cannot be
// loaded fail the action whatever the exit code was; otherwise the metrics are sent for failed
// runs too.
bool TKWNUnitAction::InterpretResult(int32_t exitCode) {
  bool success = exitCode == 0;
  TKWArrayOfNUnitTestResult results;
  try {
    results = TNUnitUtils::LoadNUnitResultsFile(nunitVersion_, resultsPath_, runStart_);
  } catch (const std::exception& e) {
    SendMessage(std::string("Could not interpret NUnit results: ") + e.what(), TStatusTag::Error);
    SendMessage("NUnit test results file: " + resultsPath_, TStatusTag::Error);
    // Named in the log, the file stays for the user to look into.
    resultsTemporary_ = false;
    return false;
  }
  if (resultsTemporary_) {
    // A temporary file is deleted just below, so there would be nothing left for the server to
    // import; the user gets a warning instead.
    if (meridianRegisterResults_ && UnderMeridian()) {
      SendMessage("Action using temporary file for results, cannot register with Meridian CI", TStatusTag::Warning);
    }
    std::remove(resultsPath_.c_str());
    // Clearing the flag after the removal keeps the guard in Execute from deleting the same path
    // again.
    resultsTemporary_ = false;
  } else if (meridianRegisterResults_ && UnderMeridian()) {
    RegisterWithMeridian();
  }
  int32_t passed = 0;
  int32_t failed = 0;
  SendRunMetrics(results, passed, failed);
  // Tests that were not run do not count: 0 passed, 0 failed and 5 not run still fails the action
  // when this option is on.
  if (failIfNoTests_ && passed == 0 && failed == 0) success = false;
  return success;
}

void TKWNUnitAction::RegisterWithMeridian() {
  // The server reads the line as a command with single-quoted values: an apostrophe in the path
  // would end the value early and let the rest of the path rewrite the command.
  if (resultsPath_.find('\'') != std::string::npos) {
    SendMessage("Results path contains an apostrophe, cannot register with Meridian CI", TStatusTag::Warning);
    return;
  }
  SendMessage("@@meridian[importUnitTestResults type='nunit' filePatterns='" + resultsPath_ + "' failIfTestFails='" +
                  Flag(meridianFailIfTestsFail_) + "' failIfTestErrors='" + Flag(meridianFailIfTestsError_) +
                  "' quiet='" + Flag(meridianQuiet_) + "' verbose='" + Flag(meridianVerbose_) + "']",
              TStatusTag::Information);
}

// Totals the results into one run, sends its figures as metrics and hands the passed and failed
// counts back for the check on empty runs.
void TKWNUnitAction::SendRunMetrics(const TKWArrayOfNUnitTestResult& results, int32_t& passed, int32_t& failed) {
  std::string name;
  try {
    name = ExpandExpression(GetDescription(), false);
  } catch (const std::exception&) {
    // A description that cannot be expanded is used as written, so a bad expression there does not
    // cost the run its metrics.
    name = GetDescription();
  }
  const std::unique_ptr<TKWUnitTestRun> run = GetResultsTotal(results, name);
  SendMetricString(kCategory, "Test_Results", run->AsXmlString(), false);
  SendMetricString(kCategory, "Test_Run_Name", run->Name, false);
  SendMetricInt(kCategory, "Tests_Successful", run->TotalPassed, false);
  SendMetricInt(kCategory, "Tests_Failed", run->TotalFailed, false);
  SendMetricInt(kCategory, "Tests_Not_Run", run->TotalNotRun, false);
  // Rounded to the nearest whole number, so 12.6 is sent as 13. The minimum is taken in the wider
  // type before the cast, which caps a huge duration at 2147483647 instead of letting it wrap.
  const long long duration = std::llround(run->TotalDuration);
  SendMetricInt(kCategory, "Tests_Run_Time",
                static_cast<int32_t>(std::min<long long>(duration, std::numeric_limits<int32_t>::max())), false);
  passed = run->TotalPassed;
  failed = run->TotalFailed;
}

}  // namespace quillon
