/*
 * Exports the running project's log to a file. Execute expands the output and template paths,
 * makes the output folder and then calls Export, which picks the part of the log to write and
 * delegates the writing to the application instance. The choice depends on the fragment setting
 * first, and for a full export on whether the project is included by another. Properties start
 * from shared defaults, may be overwritten by loading, and are adjusted in Loaded for projects
 * that name a template file. Input and output failures become a failed action, while other
 * exceptions travel on to the caller.
 */
#include "core/actions/ide/export_log_action.h"

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>

#include "core/actions/action_service.h"
#include "core/actions/action_summary.h"
#include "core/actions/flowcontrol/register_action_type.h"
#include "core/actions/ide/export_log_defaults.h"
#include "core/actions/ide/log_file_edit.h"
#include "core/actions/ide/register_ide_actions.h"
#include "core/actions/shown_text.h"
#include "core/base/errno_text.h"
#include "core/base/exception.h"
#include "core/base/reflection/class_builder.h"
#include "core/contracts/action_context_interface.h"
#include "core/contracts/application_instance_interface.h"
#include "core/contracts/project_interface.h"
#include "core/contracts/target_interface.h"
#include "core/options/option_string_expand.h"
#include "core/serialization/serializable.h"
#include "platform/make_folders.h"

namespace quillon {
namespace {

// Compared exactly in Loaded, so a path that merely ends in this name counts as a custom template.
constexpr std::string_view kStandardTemplate = "ConvertLogToHTML.xsl";
constexpr std::string_view kOutputFileEditor = "TKWLogFileEdit";

// The log export's own input and output failure; it is declared with the log, above the actions.
// A file that could not be read or written, or an export ended by the run's stop: the action
// fails, and the run goes on to see the stop.
bool IsExportIOFailure(const std::exception& e) {
  // The failure is recognised by its class name, so renaming either exception class would turn a
  // plain failed action into an exception that leaves Execute. Exceptions not derived from
  // Exception give a null pointer here and are not treated as input or output failures.
  const auto* own = dynamic_cast<const Exception*>(&e);
  return own && (own->ClassName() == "ExportIOException" || own->ClassName() == "EExportStopped");
}

std::string FormatName(TExportFormat format) {
  switch (format) {
    case efXML: return "XML";
    case efHTML: return "HTML";
    case efText: return "Text";
  }
  // Reached only for a value outside the three enumerators, such as one cast from a bad number.
  // The description then shows an empty format name.
  return {};
}

}  // namespace

// The base publishes no properties itself. The concrete class below publishes the members it
// inherits, so another class derived from this base has to register its own.
QUILLON_IMPLEMENT_CLASS(TCustomExportLogAction) {}

QUILLON_IMPLEMENT_CLASS(TExportLogAction) {
  ActionSummary(c, "Writes the log of the running project to a file as HTML, text or XML, with the columns and "
                   "actions chosen.");
  using A = TCustomExportLogAction;
  c.SerializeAs("action.log.export");
  c.Property("OutputFile", &A::OutputFile);
  c.Property("ExportFormat", &A::ExportFormat);
  c.Property("HTMLStyle", &A::HTMLStyle);
  c.Property("HTMLTheme", &A::HTMLTheme);
  c.Property("IncludeOutput", &A::IncludeOutput);
  c.Property("ErrorActionsOnly", &A::ErrorActionsOnly);
  c.Property("IncludeActionType", &A::IncludeActionType);
  c.Property("IncludeActionStartTime", &A::IncludeActionStartTime);
  c.Property("IncludeActionEndTime", &A::IncludeActionEndTime);
  c.Property("IncludeActionRunTime", &A::IncludeActionRunTime);
  c.Property("IncludeHiddenActions", &A::IncludeHiddenActions);
  c.Property("IncludeSummary", &A::IncludeSummary);
  c.Property("IncludeHeading", &A::IncludeHeading);
  c.Property("IncludeLineNumbers", &A::IncludeLineNumbers);
  c.Property("IncludeSearch", &A::IncludeSearch);
  c.Property("OtherParameters", &A::OtherParameters);
  c.Property("TemplateFile", &A::TemplateFile);
  c.Property("ExportFragment", &A::ExportFragment);
  c.Property("ActionListID", &A::ActionListID);
  c.Property("FragmentActionID", &A::FragmentActionID);
  // The older name of FragmentActionID: still read, never written.
  c.Property("ActionID", &A::FragmentActionID).Stored(false);
  c.Property("RecursiveActions", &A::RecursiveActions);
  c.Property("NoHeaderForFragment", &A::NoHeaderForFragment);
  c.Property("ExportFromRoot", &A::ExportFromRoot);
  c.Property("ExportFromParentTarget", &A::ExportFromParentTarget);
}

TCustomExportLogAction::TCustomExportLogAction() {
  // The defaults are read once, when the action is created, so a later change to them does not
  // reach existing actions. Members not assigned here, such as IncludeHiddenActions and the
  // fragment settings, keep their declared initial values.
  const TExportLogDefaults defaults = CurrentExportLogDefaults();
  IncludeOutput = defaults.IncludeOutput;
  ErrorActionsOnly = defaults.ErrorActionsOnly;
  ExportFormat = defaults.ExportFormat;
  HTMLStyle = defaults.HTMLStyle;
  HTMLTheme = defaults.HTMLTheme;
  IncludeActionRunTime = defaults.IncludeActionRunTime;
  IncludeActionEndTime = defaults.IncludeActionEndTime;
  IncludeActionType = defaults.IncludeActionType;
  IncludeSummary = defaults.IncludeSummary;
  IncludeHeading = defaults.IncludeHeading;
  IncludeActionStartTime = defaults.IncludeActionStartTime;
  IncludeLineNumbers = defaults.IncludeLineNumbers;
  IncludeSearch = defaults.IncludeSearch;
}

std::string TCustomExportLogAction::GetFormattedDescription() {
  return "Export log as " + FormatName(ExportFormat) + " to file: " + OutputFile;
}

bool TCustomExportLogAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  // Only the unexpanded text is tested, since variables are resolved in Execute. The error
  // collector is optional: without one the result is still false, but no reason is recorded.
  if (!OutputFile.empty()) return true;
  if (error) error->AddError("Output File", "An output file has not been specified", nullptr);
  return false;
}

void TCustomExportLogAction::GetHiddenProperties(TStringList& list) {
  TKWAction::GetHiddenProperties(list);
  // These hold identifiers, not text meant for editing, and the second is the older name of
  // FragmentActionID.
  list.Add("ActionListID");
  list.Add("ActionID");
}

void TCustomExportLogAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  for (const char* line :
       {"[Export Log]", "OutputFile=Output File", "ExportFormat=Export Format", "IncludeOutput=Include Output",
        "ErrorActionsOnly=Error Actions Only", "IncludeActionType=Include Action Name",
        "IncludeActionStartTime=Include Action Start Time", "IncludeActionEndTime=Include Action End Time",
        "IncludeActionRunTime=Include Action Run Time", "IncludeSummary=Include Summary",
        "IncludeHeading=Include Heading", "IncludeHiddenActions=Include Hidden Actions",
        "IncludeSearch=Include Search", "IncludeIncludeLineNumbers=Include Line Numbers",
        "OtherParameters=Other Parameters", "TemplateFile=Template File", "ExportFragment=Export Log Fragment",
        "RecursiveActionLists=Targets Recursive", "RecursiveActions=Actions Recursive",
        "NoHeaderForFragment=No header for fragments"}) {
    list.Add(line);
  }
}

void TCustomExportLogAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  for (const char* line : {
           "OutputFile=The path/filename of the log file to create",
           "ExportFormat=Choose the export format (either XML, HTML or Text)",
           "IncludeOutput=Include action output messages in log",
           "ErrorActionsOnly=Only failed actions will be included in the log",
           "IncludeActionType=Include action name column in log (doesn't apply to XML format)",
           "IncludeActionStartTime=Include action start time column in log (doesn't apply to XML format)",
           "IncludeActionEndTime=Include action end time column in log (doesn't apply to XML format)",
           "IncludeActionRunTime=Include action run time column in log (doesn't apply to XML format)",
           "IncludeSummary=Include run summary information at top of log (doesn't apply to XML format)",
           "IncludeHeading=Include heading at top of log (doesn't apply to XML format)",
           "OtherParameters=XSL parameters to pass to custom XSLT stylesheet",
           "TemplateFile=Use a custom XSLT stylesheet",
           "ExportFragment=Export either the entire log, or a portion (either an ActionList or Action)",
           "RecursiveActionLists=Recursively export ActionLists if Export Fragment is set to export an ActionList",
           "RecursiveActions=Recursively export Actions if Export Fragment is set to export an Action",
           "NoHeaderForFragment=Don't output the top XML element for exported log fragments (other Output Options "
           "don't take effect)",
       }) {
    list.Add(line);
  }
}

void TCustomExportLogAction::Loaded() {
  TKWAction::Loaded();
  // A template file decides the style, whatever style was loaded. "ConvertLogToHTML.xsl" is
  // cleared and becomes Flat, while "my.xsl" is kept and becomes Custom. Without a template the
  // loaded style stands. This has to follow the loading of the properties, or the loaded style
  // would overwrite the result.
  if (TemplateFile.empty()) return;
  if (TemplateFile == kStandardTemplate) {
    TemplateFile.clear();
    HTMLStyle = TLogExportHTMLStyle::Flat;
  } else {
    HTMLStyle = TLogExportHTMLStyle::Custom;
  }
}

TKWLogExportOptions TCustomExportLogAction::GetExportOptions() const {
  TKWLogExportOptions options;
  // Each pair ties one boolean property to its option, so a new option needs a property and a row
  // here. The XML root option is left out on purpose: Export adds it, because it depends on the
  // fragment settings.
  const std::pair<bool, TKWLogExportOption> flags[] = {
      {ErrorActionsOnly, eoErrorActionsOnly},
      {IncludeHiddenActions, eoIncludeHiddedActions},
      {IncludeOutput, eoIncludeActionOutput},
      {IncludeActionType, eoIncludeActionType},
      {IncludeActionStartTime, eoIncludeActionStartTime},
      {IncludeActionEndTime, eoIncludeActionEndTime},
      {IncludeActionRunTime, eoIncludeActionRunTime},
      {IncludeSummary, eoIncludeSummary},
      {IncludeHeading, eoIncludeHeading},
      {ExportFromRoot, eoExportFromRoot},
      {ExportFromParentTarget, eoExportFromTarget},
      {IncludeLineNumbers, eoIncludeLineNumbers},
      {IncludeSearch, eoIncludeSearch},
  };
  for (const auto& [set, option] : flags) {
    if (set) options.Include(option);
  }
  return options;
}

std::string TCustomExportLogAction::GetReferencedActionListID() {
  // ActionListID may still hold a value after the user has switched to another kind of export, so
  // it counts as a reference only while an action list is being exported.
  return ExportFragment == expActionList ? ActionListID : std::string();
}

bool TCustomExportLogAction::Execute() {
  std::string file;
  // A failed expansion ends the action before anything is written or any folder is made.
  if (!TryExpandExpression("Output File", OutputFile, file, true)) return false;
  SendMessage("Exporting log to file: " + ShownPath(*this, OutputFile, file), TStatusTag::Information);
  std::string templateFile;
  if (!TryExpandExpression("Template File", TemplateFile, templateFile, false)) return false;
  if (!templateFile.empty()) {
    SendMessage("Using alternative template file: " + ShownPath(*this, TemplateFile, templateFile),
                TStatusTag::Information);
  }

  auto context = GetActionContext();
  auto instance = context ? context->GetApplicationInstance() : nullptr;
  // Thrown outside the try block below, so it leaves Execute directly and is not logged as an
  // export error here.
  if (!instance) throw Exception("Error: Call to GetApplicationInstance failed!");
  // As the runner's own export does: the folder the file is to go in is made.
  const std::size_t slash = file.find_last_of('/');
  // For "/logs/run/a.html" the folder is "/logs/run". A bare file name has no slash, and "/a.html"
  // has it at position 0, so neither needs a folder made.
  if (slash != std::string::npos && slash > 0 && !MakeFolders(file.substr(0, slash))) {
    // Saved at once, because building the message or sending it could change errno before it is
    // read.
    const int error = errno;
    SendMessage("Error Exporting Log : Unable to make the folder \"" + file.substr(0, slash) + "\". " + ErrnoText(error),
                TStatusTag::Error);
    return false;
  }
  try {
    // Sent before the export starts and inside the try block, so an exception from it is reported
    // in the same way as one from Export.
    context->SendExportLogMessage();
    const bool exported = Export(*instance, file, templateFile);
    SendMessage(exported ? "Success" : "Failed", exported ? TStatusTag::Success : TStatusTag::Error);
    return exported;
  } catch (const std::exception& e) {
    // The error is logged for every standard exception before the kind is looked at, so a rethrown
    // one has already left its message in the log.
    SendMessage("Error Exporting Log : " +
                    ShownMessage(*this, e.what(), {{OutputFile, file}, {TemplateFile, templateFile}}),
                TStatusTag::Error);
    if (IsExportIOFailure(e)) return false;
    // A bare throw passes on the original object with its full type, which throwing e would cut
    // down to std::exception.
    throw;
  }
}

bool TCustomExportLogAction::Export(IKWApplicationInstance& instance, const std::string& file,
                                    const std::string& templateFile) {
  // Leaving out the header applies to XML alone. An HTML or text fragment with the setting on has
  // it turned off here and so gets the full options.
  if (ExportFormat != efXML) NoHeaderForFragment = false;
  const TKWLogExportOptions options = GetExportOptions();
  TKWLogExportOptions fullOptions = options;
  fullOptions.Include(eoIncludeXMLRoot);
  // Only the two fragment cases use this set. A full export passes fullOptions, so
  // NoHeaderForFragment has no effect on it.
  const TKWLogExportOptions fragmentOptions = NoHeaderForFragment ? options : fullOptions;
  auto expander = std::dynamic_pointer_cast<IStringExpand>(Self());
  const std::string sourceID = GetObjectID();
  auto project = instance.GetProject();
  // A long export ends with the run's stop, as every other action's work does.
  const std::function<bool()> stopRequested = [this] { return GetStopSignalled(); };

  switch (ExportFragment) {
    case expActionList: {
      auto lists = project ? project->GetActionLists() : nullptr;
      // The saved target ID is looked up in the current project to get the ID of the list as it
      // exists in this run. If there is no project or no match, an empty ID is passed on and the
      // result is left to the instance.
      auto target = lists ? lists->GetListByTargetID(ActionListID) : nullptr;
      return instance.ExportTargetLog(expander, target ? target->GetID() : std::string(), file, ExportFormat,
                                      HTMLStyle, HTMLTheme, fragmentOptions, OtherParameters, templateFile, sourceID,
                                      stopRequested);
    }
    case expAction: {
      auto action = project ? project->FindActionByOriginalID(FragmentActionID) : nullptr;
      auto serializable = Supports<ISerializable>(action);
      // Unlike the list case, an action that is not found falls back to the saved ID instead of an
      // empty one.
      const std::string actionID = serializable ? serializable->GetObjectID() : FragmentActionID;
      return instance.ExportActionLog(expander, actionID, RecursiveActions, file, ExportFormat, HTMLStyle, HTMLTheme,
                                      fragmentOptions, OtherParameters, templateFile, sourceID, stopRequested);
    }
    case expFull:
      break;
  }
  // A project that runs on its own exports the whole current log, and so does an included one when
  // ExportFromRoot is set. Otherwise an included project exports just one target's log, chosen
  // below.
  if (!project || !project->GetIsIncluded() || ExportFromRoot) {
    return instance.ExportCurrentLog(expander, file, ExportFormat, HTMLStyle, HTMLTheme, fullOptions,
                                     OtherParameters, templateFile, sourceID, true, stopRequested);
  }
  std::string targetID;
  // When no target is found the reason has already been logged, and Execute adds its "Failed" line
  // after it.
  if (!IncludedProjectTarget(instance, targetID)) return false;
  return instance.ExportTargetLog(expander, targetID, file, ExportFormat, HTMLStyle, HTMLTheme, fullOptions,
                                  OtherParameters, templateFile, sourceID, stopRequested);
}

bool TCustomExportLogAction::IncludedProjectTarget(IKWApplicationInstance& instance, std::string& targetID) {
  auto project = instance.GetProject();
  // The calling target belongs to the parent project, so its ID is looked up in the parent's
  // lists. If the parent or the target is not found, the expanded ID is used as it is and the
  // method still returns true.
  if (ExportFromParentTarget) {
    targetID = ExpandExpression("%TQCALLINGTARGETID%", false);
    auto parent = instance.GetParent();
    auto parentProject = parent ? parent->GetProject() : nullptr;
    auto lists = parentProject ? parentProject->GetActionLists() : nullptr;
    if (auto target = lists ? lists->GetListByTargetID(targetID) : nullptr) targetID = target->GetID();
    return true;
  }
  // The project is used without a null check, because Export calls this method only after finding
  // that the project exists and is included.
  auto lists = project->GetActionLists();
  auto target = lists ? lists->GetListByName("Default") : nullptr;
  if (!target) {
    SendMessage("The included project has no action list named \"Default\" to export the log of", TStatusTag::Error);
    return false;
  }
  targetID = target->GetID();
  return true;
}

void RegisterExportLogAction() {
  RegisterEngineActionType<TExportLogAction>("Tessera IDE", "EXPORTLOG");
  // The class first, so the name handed to the host always resolves.
  RegisterPropertyEditorClass<TKWLogFileEdit>(kOutputFileEditor);
  // The editor is tied to the OutputFile property of this one action class, so other string
  // properties are not affected.
  ActionService()->RegisterPropertyEditor("string", ActionClassOf<TExportLogAction>(), "OutputFile",
                                          std::string(kOutputFileEditor));
}

}  // namespace quillon
