// Export Log to File: writes the running run's log, or the part of one action list or one
// action, to a file as XML, HTML or text, through the application instance's log export.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/base/reflection/enum_info.h"
#include "core/base/string_list.h"
#include "core/types/log_export_types.h"

namespace quillon {

class IKWApplicationInstance;

QUILLON_ENUM(TExportFragment, expFull, expActionList, expAction)

class TCustomExportLogAction : public TKWAction, public IKWActionListReferrer {
  QUILLON_ACTION(TCustomExportLogAction, TKWAction)

 public:
  // The defaults marked as settings come from the user's log settings.
  TCustomExportLogAction();

  static std::string GetActionName() { return "Export Log to File"; }
  static std::string GetActionKeywords() { return "Report"; }
  int32_t GetHelpTopicID() override { return 1340; }
  std::string GetQuickHelpFilename() override { return "ExportLog.html"; }
  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  // The standard style sheet stands for the Flat style; any other one for Custom.
  void Loaded() override;

  // Without eoIncludeXMLRoot, which the run adds where it applies.
  TKWLogExportOptions GetExportOptions() const;

  // IKWActionListReferrer: the list of an action-list export.
  std::string GetReferencedActionListID() override;
  void SetReferencedActionListID(const std::string& actionListID) override { ActionListID = actionListID; }

  std::string OutputFile;
  TExportFormat ExportFormat = efHTML;
  TLogExportHTMLStyle HTMLStyle = TLogExportHTMLStyle::Flat;
  TLogExportHtmlTheme HTMLTheme = TLogExportHtmlTheme::Dark;
  bool IncludeOutput = true;
  bool ErrorActionsOnly = false;
  bool IncludeActionType = false;
  bool IncludeActionStartTime = false;
  bool IncludeActionEndTime = false;
  bool IncludeActionRunTime = true;
  bool IncludeHiddenActions = false;
  bool IncludeSummary = true;
  bool IncludeHeading = true;
  bool IncludeLineNumbers = true;
  bool IncludeSearch = true;
  TStringList OtherParameters;
  std::string TemplateFile;
  TExportFragment ExportFragment = expFull;
  std::string ActionListID;
  std::string FragmentActionID;
  bool RecursiveActions = true;
  bool NoHeaderForFragment = false;
  bool ExportFromRoot = false;
  bool ExportFromParentTarget = false;

 protected:
  bool Execute() override;

 private:
  // The export the fragment setting asks for; false when it failed.
  bool Export(IKWApplicationInstance& instance, const std::string& file, const std::string& templateFile);
  // The object ID of the action list a full export of an included project covers; false
  // with a logged reason when there is none.
  bool IncludedProjectTarget(IKWApplicationInstance& instance, std::string& targetID);
};

class TExportLogAction : public TCustomExportLogAction {
  QUILLON_ACTION(TExportLogAction, TCustomExportLogAction)
};

// Registers the action type and its output-file editor; start-up calls it after Exit Action List.
void RegisterExportLogAction();

}  // namespace quillon
