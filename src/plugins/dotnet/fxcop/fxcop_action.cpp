/*
 * Turns the action's stored properties into one FxCop command line, runs the tool and reports on
 * it. Execute gets the executable from the option object, lets GetParams build the arguments,
 * starts the process, and passes the exit code to SendErrorMessage, whose answer is the run's
 * result. The arguments are built twice in parallel, once with real values for the process and
 * once with secrets masked for the log. Validation is a separate path that Execute does not call,
 * so Execute tests the executable path itself.
 */
#include "plugins/dotnet/fxcop/fxcop_action.h"

#include <exception>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/trim.h"
#include "core/process/process_interfaces.h"
#include "core/utils/file_name_text.h"
#include "core/utils/string_quote.h"
#include "plugins/dotnet/fxcop/fxcop_options.h"
#include "plugins/dotnet/fxcop/fxcop_output.h"

namespace quillon {

// Publishes the properties under their names, with defaults for the boolean ones. Each Default
// must agree with the value a new object really has: CaptureOutput is true here because the
// constructor sets it, while the other flags keep the false of their member initializers.
QUILLON_IMPLEMENT_CLASS(TKWFxCopAction) {
  ActionSummary(c, "Analyses .NET assemblies with FxCop and writes its report.");
  using A = TKWFxCopAction;
  c.Property("ProjectFile", &A::GetProjectFile, &A::SetProjectFile);
  c.Property("Targets", &A::GetTargets, &A::SetTargets);
  c.Property("Rules", &A::GetRules, &A::SetRules);
  c.Property("Directories", &A::GetDirectories, &A::SetDirectories);
  c.Property("OutputFilename", &A::GetOutputFilename, &A::SetOutputFilename);
  c.Property("ImportReports", &A::GetImportReports, &A::SetImportReports);
  c.Property("PlatformFolder", &A::GetPlatformFolder, &A::SetPlatformFolder);
  c.Property("AnalyzeTypes", &A::GetAnalyzeTypes, &A::SetAnalyzeTypes);
  c.Property("TransformationXSL", &A::GetTransformationXSL, &A::SetTransformationXSL);
  c.Property("OutXSL", &A::GetOutXSL, &A::SetOutXSL);
  c.Property("IgnoreGenerated", &A::GetIgnoreGenerated, &A::SetIgnoreGenerated).Default(false);
  c.Property("Culture", &A::GetCulture, &A::SetCulture);
  c.Property("CaptureOutput", &A::GetCaptureOutput, &A::SetCaptureOutput).Default(true);
  c.Property("SummaryReport", &A::GetSummaryReport, &A::SetSummaryReport).Default(false);
  c.Property("VerboseReport", &A::GetVerboseReport, &A::SetVerboseReport).Default(false);
  c.Property("UpdateProjectFile", &A::GetUpdateProjectFile, &A::SetUpdateProjectFile).Default(false);
  c.Property("ApplyXSLToReport", &A::GetApplyXSLToReport, &A::SetApplyXSLToReport).Default(false);
  c.Property("AdditionalCommandLineArgs", &A::GetAdditionalCommandLineArgs, &A::SetAdditionalCommandLineArgs);
  c.Property("ExludeRules", &A::GetExludeRules, &A::SetExludeRules);
  c.Property("SearchGac", &A::GetSearchGac, &A::SetSearchGac).Default(false);
}

namespace {

struct TFxCopBit {
  uint32_t Bit;
  const char* Line;
};

// SendErrorMessage scans this table from top to bottom, so its order is the order of the logged
// lines. A bit that is not listed produces no line.
constexpr TFxCopBit kFxCopBits[] = {
    {0x1, "No analysis performed"},          {0x2, "An exception occurred"},
    {0x4, "Could not load the project file"}, {0x8, "Could not load an assembly"},
    {0x10, "Could not load a rules library"}, {0x20, "Could not import a report"},
    {0x40, "Could not create the output"},    {0x80, "Invalid command-line"},
    {0x100, "Initialization error"},          {0x200, "Assembly reference error"},
    {0x1000000, "Unknown error"},
};

// The real text and its masked form both go through this split, so that their items can be paired
// by index.
std::vector<std::string> CommaItems(const std::string& text) {
  TStringList list;
  list.SetCommaText(text);
  return std::vector<std::string>(list.begin(), list.end());
}

// The switch text built in the tool's form and in the log's form side by side.
class TFxCopSwitches {
 public:
  // Every switch leaves a trailing blank in both texts, which separates it from the next one;
  // GetParams trims the last. The two texts must grow together, so a switch is added to both in
  // one call.
  void Add(const std::string& value, const std::string& shown) {
    value_ += value + " ";
    shown_ += shown + " ";
  }
  // For switches that hold nothing to mask, such as "/c".
  void Add(const std::string& text) { Add(text, text); }
  std::string Value() const { return value_; }
  std::string Shown() const { return shown_; }

 private:
  std::string value_;
  std::string shown_;
};

}  // namespace

// Overrides the false of the member initializer, so a new action passes the validation rule that
// asks for an output file or captured output.
TKWFxCopAction::TKWFxCopAction() { captureOutput_ = true; }

// Shows the project file as stored, with its variables not expanded, so no secret value can appear
// in the description.
std::string TKWFxCopAction::GetFormattedDescription() {
  return InternalGetActionName() + " [ " + projectFile_ + " ]";
}

// Builds the switches in a fixed order: project, lists, excluded rules, output, transforms, flags,
// then the free text last. Value and Shown are filled only at the very end, so after a false
// return both are still empty, though WorkingFolder may already be set. Texts that go through
// expandBoth raise on failure, and those that go through tryExpand return false.
bool TKWFxCopAction::GetParams(TFxCopParams& params) {
  params = {};
  TFxCopSwitches switches;
  // A text expanded with raising, and the same text as the log shows it.
  auto expandBoth = [this](const std::string& text, std::string& shown) {
    // The expansion reports through this flag whether a secret took part. Only then is the text
    // expanded a second time in its masked form; otherwise the log shows the real value.
    bool secret = false;
    std::string value = ExpandExpression(text, true, secret);
    shown = secret ? SafeExpandExpression(text, true) : value;
    return value;
  };
  // Replaces the tool folder marker, expands, then quotes, in that order, so the quotes enclose
  // the final path. The shown text differs from the text only for list items that were already
  // masked, and in that case the log's form is built from the masked item instead of the real one.
  auto pathItem = [&](const std::string& text, const std::string& shownText, std::string& shown) {
    std::string shownValue;
    const std::string value = expandBoth(fxcop_options::ReplaceFxCopDir(text), shownValue);
    if (shownText != text) shownValue = SafeExpandExpression(fxcop_options::ReplaceFxCopDir(shownText), true);
    shown = DoubleQuoteString(shownValue, true);
    return DoubleQuoteString(value, true);
  };
  // Expands the whole property before splitting it, so one variable may supply several items. Each
  // item gets its own switch: Targets of "a.dll,b.dll" adds one "/f:" switch for a.dll and another
  // for b.dll.
  auto listSwitches = [&](const std::string& property, const std::string& name) {
    if (property.empty()) return;
    std::string shownWhole;
    const std::vector<std::string> items = CommaItems(expandBoth(property, shownWhole));
    const std::vector<std::string> shownItems = CommaItems(shownWhole);
    // The count of real items drives the loop, so the tool gets every item even when the log's
    // text splits into fewer.
    for (std::size_t i = 0; i < items.size(); ++i) {
      // A secret holding a comma splits differently: its items show masked.
      const std::string shownItem = shownItems.size() == items.size() ? shownItems[i] : "*****";
      std::string shown;
      const std::string value = pathItem(items[i], shownItem, shown);
      switches.Add(name + value, name + shown);
    }
  };
  // An optional text: a failed expansion ends the building and the run.
  auto tryExpand = [this](const std::string& caption, const std::string& text, std::string& value,
                          std::string& shown) {
    bool secret = false;
    if (!TryExpandExpression(caption, text, value, false, secret)) return false;
    shown = secret ? SafeExpandExpression(text, false) : value;
    return true;
  };

  if (!projectFile_.empty()) {
    std::string ignored;
    // Takes the folder from the unquoted path, since a quote would otherwise become part of the
    // folder name. The shown form is dropped because the working folder is not logged.
    params.WorkingFolder = ExtractFilePath(expandBoth(fxcop_options::ReplaceFxCopDir(projectFile_), ignored));
    std::string shown;
    const std::string value = pathItem(projectFile_, projectFile_, shown);
    switches.Add("/p:" + value, "/p:" + shown);
  }
  listSwitches(targets_, "/f:");
  listSwitches(rules_, "/r:");
  listSwitches(directories_, "/directory:");
  listSwitches(importReports_, "/i:");
  std::string value, shown;
  // An empty result simply adds no switch, while a failed expansion stops the run.
  if (!tryExpand("Exclude Rules", exludeRules_, value, shown)) return false;
  if (!value.empty()) {
    const std::vector<std::string> items = CommaItems(value);
    const std::vector<std::string> shownItems = CommaItems(shown);
    for (std::size_t i = 0; i < items.size(); ++i) {
      // Rule items are passed without quotes or folder replacement: "A,B" becomes "/rid:-A
      // /rid:-B". If the real text splits into two items but the log's text into one, both are
      // logged as "*****".
      switches.Add("/rid:-" + items[i], "/rid:-" + (shownItems.size() == items.size() ? shownItems[i] : "*****"));
    }
  }
  if (!outputFilename_.empty()) {
    const std::string item = pathItem(outputFilename_, outputFilename_, shown);
    switches.Add("/o:" + item, "/o:" + shown);
  }
  if (!platformFolder_.empty()) {
    const std::string item = pathItem(platformFolder_, platformFolder_, shown);
    switches.Add("/plat:" + item, "/plat:" + shown);
  }
  // The types stay one switch with their commas, so "A,B" becomes "/t:A,B" and is not split like
  // the lists above.
  if (!analyzeTypes_.empty()) {
    const std::string types = expandBoth(analyzeTypes_, shown);
    switches.Add("/t:" + types, "/t:" + shown);
  }
  // This expansion only decides whether the switch is wanted. The switch itself is built again
  // from the stored text by pathItem, which also replaces the folder marker and adds the quotes.
  if (!tryExpand("Transformation XSL", transformationXSL_, value, shown)) return false;
  if (!value.empty()) {
    const std::string item = pathItem(transformationXSL_, transformationXSL_, shown);
    switches.Add("/cXsl:" + item, "/cXsl:" + shown);
    // Nested on purpose of the switch order: ApplyXSLToReport has no effect unless a
    // transformation file is given.
    if (applyXSLToReport_) switches.Add("/aXsl");
  }
  if (!tryExpand("Out XSL", outXSL_, value, shown)) return false;
  if (!value.empty()) {
    const std::string item = pathItem(outXSL_, outXSL_, shown);
    switches.Add("/oXsl:" + item, "/oXsl:" + shown);
  }
  if (captureOutput_) switches.Add("/c");
  if (summaryReport_) switches.Add("/s");
  if (verboseReport_) switches.Add("/v");
  if (updateProjectFile_) switches.Add("/u");
  if (searchGac_) switches.Add("/searchgac");
  // The culture goes in exactly as stored, without expansion, so one text serves both forms.
  if (!culture_.empty()) switches.Add("/culture:" + culture_);
  if (ignoreGenerated_) switches.Add("/igc");
  if (!tryExpand("Additional Command Line Arguments", additionalCommandLineArgs_, value, shown)) return false;
  // The extra arguments are added as one unquoted piece, so they can hold several switches.
  if (!value.empty()) switches.Add(value, shown);
  params.Value = TrimControlAndBlanks(switches.Value());
  params.Shown = TrimControlAndBlanks(switches.Shown());
  return true;
}

// The exit code is a set of bits, and each known bit adds a line. For example 0x44 is 0x40 plus
// 0x4, which logs "Could not load the project file" and then "Could not create the output".
bool TKWFxCopAction::SendErrorMessage(uint32_t exitCode) {
  if (exitCode == 0) return true;
  std::vector<const char*> lines;
  for (const TFxCopBit& bit : kFxCopBits) {
    if (exitCode & bit.Bit) lines.push_back(bit.Line);
  }
  if (!lines.empty()) {
    SendMessage("FXCOP ERROR(S):", TStatusTag::Error);
    for (const char* line : lines) SendMessage(line, TStatusTag::Error);
  }
  // A nonzero code fails the run even when none of its bits is in the table; no heading is logged
  // then.
  return false;
}

// Goes through all checks instead of stopping at the first failure, so the user sees every problem
// at once.
bool TKWFxCopAction::ExecuteValidate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool result = true;
  auto fail = [&](const std::string& caption, const std::string& message) {
    if (error) {
      error->AddError(caption, message, nullptr);
    } else {
      SendMessage(message + "!", TStatusTag::Error);
    }
    result = false;
  };
  // The tool path is checked only when there is an error list to fill. Asking for the path can
  // itself start the registry search in the option object.
  if (error) {
    auto options = fxcop_options::FxCopOptions();
    if (!options || options->GetFxCopExe().empty()) {
      error->AddError("FxCop Options", "The path to FxCopCmd.exe has not been set in the options", options);
      result = false;
    }
  }
  if (outputFilename_.empty() && !captureOutput_) {
    fail("OutputFilename", "Either OutputFilename or CaptureOutput must be set");
  }
  // Searching the GAC relaxes the rule: Targets without Rules is enough with SearchGac, but
  // without it and without a project file both are needed.
  if (searchGac_) {
    if (projectFile_.empty() && targets_.empty()) fail("ProjectFile", "Either ProjectFile or Targets must be specified");
  } else if (projectFile_.empty() && (targets_.empty() || rules_.empty())) {
    fail("ProjectFile", "Either ProjectFile or both Targets and Rules must be specified");
  }
  return result;
}

bool TKWFxCopAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  const bool base = TKWAction::Validate(error);
  // ExecuteValidate stands on the left of the && so that it runs even when the base check failed,
  // and both sets of errors are reported.
  return ExecuteValidate(error) && base;
}

void TKWFxCopAction::LogOutput(const TStringList& output) {
  for (const std::string& line : output) {
    SendMessage(line, TStatusTag::Information);
    int32_t count = 0;
    // A line can match and still carry a count of 0, which is sent as a metric too. Lines that do
    // not match are only logged.
    if (FxCopMessagesCount(line, count)) SendMetricInt("Static_Analysis", "Messages", count, false);
  }
}

bool TKWFxCopAction::Execute() {
  auto options = fxcop_options::FxCopOptions();
  std::string executable;
  // Without an option object an empty text is expanded, which leads to the "has not been set"
  // message below.
  if (!TryExpandExpression("FxCopExe", options ? options->GetFxCopExe() : std::string(), executable, false)) {
    return false;
  }
  if (executable.empty()) {
    SendMessage("The path to the FxCop executable has not been set under Tools->Options->.NET Tools",
                TStatusTag::Error);
    return false;
  }
  std::shared_ptr<IProcess> process = CreateProcess();
  TFxCopParams params;
  // Runs outside the try block below, so a required text that cannot be expanded raises out of
  // Execute instead of being logged as a tool error.
  if (!GetParams(params)) return false;
  process->SetExecutable(executable);
  if (!params.WorkingFolder.empty()) process->SetStartDir(params.WorkingFolder);
  // The process gets the real values. Only Shown may go to the log, because Value can contain
  // expanded secrets.
  process->SetParams(params.Value);
  process->SetTerminateEvent(&TerminateEvent());
  SendMessage("Calling FxCop with command line: " + params.Shown, TStatusTag::Information);
  process->SetRedirectStdOut(true);
  process->SetRedirectStdErr(true);
  TStringList output;
  uint32_t exitCode = 0;
  try {
    exitCode = process->ExecuteToOutput(output);
  } catch (const std::exception& e) {
    SendMessage(std::string("Error running FXCop : ") + e.what(), TStatusTag::Error);
    return false;
  }
  const bool result = SendErrorMessage(exitCode);
  // A failed run logs the tool's output even when CaptureOutput is off, so its cause can be seen.
  // A successful run without capture logs nothing here and so sends no message metric either.
  if (!result || captureOutput_) LogOutput(output);
  return result;
}

// Adds "name=caption" lines after those of the base class. The name before the equals sign is the
// one registered for the property, so a renamed property must be changed here and in
// GetPropertyHelp as well.
void TKWFxCopAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  list.Add("[FxCop]");
  list.Add("ProjectFile=FxCop Project File");
  list.Add("Targets=Target Assemblies");
  list.Add("Rules=Rule Assemblies");
  list.Add("Directories=Target Dependency Folders");
  list.Add("OutputFilename=Output Filename");
  list.Add("ImportReports=Imported Reports and Projects");
  list.Add("PlatformFolder=MsCorLib Folder");
  list.Add("AnalyzeTypes=Types To Analyze");
  list.Add("TransformationXSL=Output XSL Transform FIle");
  list.Add("CaptureOutput=Capture Output");
  list.Add("SummaryReport=Include Summary In Report");
  list.Add("VerboseReport=Verbose Report");
  list.Add("UpdateProjectFile=Update Project File");
}

// Uses the same "name=text" form, for the same properties as the alias list.
void TKWFxCopAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  list.Add("ProjectFile=The FxCop Project File to read settings from. Can be combined with Target Assemblies. If not "
           "set, both Targets and Rules must be set.");
  list.Add("Targets=Assemblies or folders containing assemblies to check with FxCop.");
  list.Add("Rules=Assemblies or folders with assemblies containing FxCop rules.");
  list.Add("Directories=Directories where assemblies required by the targets are located.");
  list.Add("OutputFilename=The file to save the output to. If not specified, Capture Output must be set to true.");
  list.Add("ImportReports=Reports and/or FxCop Projects to import in this run.");
  list.Add("PlatformFolder=The location of the version of mscorlib.dll used to build the target assemblies. Not "
           "needed if the target assemblies use the same mscorlib as FxCop.");
  list.Add("AnalyzeTypes=List of types and members that should be analyzed. If empty, all types and members are "
           "analyzed.");
  list.Add("TransformationXSL=XSL or XSLT file used to transform the output to another format.");
  list.Add("CaptureOutput=Indicates whether the output should be captured or not. If this property is false, Output "
           "Filename must be set to a valid filename.");
  list.Add("SummaryReport=Indicates whether a sumary report should be added to the output.");
  list.Add("VerboseReport=Indicates whether the output is verbose or not.");
  list.Add("UpdateProjectFile=Indicates whether the project file should be updated with the result of this run or "
           "not. Only valid if Project Filename is set.");
}

}  // namespace quillon
