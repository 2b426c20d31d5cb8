// The user's log settings: defaults of log export (format, style, theme, template, the option
// flags), the run-history size, confirmations and the log viewer's display preferences.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/string_list.h"
#include "core/options/options_object.h"
#include "core/types/log_export_types.h"

namespace quillon {

template <class Owner>
class TOptionTable;

class IKWLogOptions : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{BBE1D952-4CD2-454B-B32F-5AD15629E9A0}";
  virtual bool GetConfirmClearLogFile() = 0;
  virtual void SetConfirmClearLogFile(bool value) = 0;
  virtual bool GetConfirmDeleteRunLog() = 0;
  virtual void SetConfirmDeleteRunLog(bool value) = 0;
  virtual bool GetIncludeActionOutput() = 0;
  virtual void SetIncludeActionOutput(bool value) = 0;
  virtual bool GetOnlyIncludeErrorAction() = 0;
  virtual void SetOnlyIncludeErrorAction(bool value) = 0;
  virtual bool GetIncludeActionRunTime() = 0;
  virtual void SetIncludeActionRunTime(bool value) = 0;
  virtual bool GetIncludeActionStartTime() = 0;
  virtual void SetIncludeActionStartTime(bool value) = 0;
  virtual bool GetIncludeActionEndTime() = 0;
  virtual void SetIncludeActionEndTime(bool value) = 0;
  virtual bool GetIncludeActionType() = 0;
  virtual void SetIncludeActionType(bool value) = 0;
  virtual bool GetIncludeSummary() = 0;
  virtual void SetIncludeSummary(bool value) = 0;
  virtual bool GetIncludeHeading() = 0;
  virtual void SetIncludeHeading(bool value) = 0;
  virtual bool GetIncludeLineNumbers() = 0;
  virtual void SetIncludeLineNumbers(bool value) = 0;
  virtual bool GetIncludeSearch() = 0;
  virtual void SetIncludeSearch(bool value) = 0;
  virtual const TStringList& GetOtherXMLOptions() = 0;
  virtual void SetOtherXMLOptions(const TStringList& value) = 0;
  // Sets the lines from a text, when it differs.
  virtual void AssignOtherXMLOptions(const std::string& value) = 0;
  virtual int GetLogHistoryCount() = 0;
  virtual void SetLogHistoryCount(int value) = 0;
  virtual bool GetLiveLogging() = 0;
  virtual void SetLiveLogging(bool value) = 0;
  // A one-run switch: changes the value without marking the settings modified.
  virtual void SetLiveLoggingForThisRun(bool value) = 0;
  virtual bool GetAutoCollapse() = 0;
  virtual void SetAutoCollapse(bool value) = 0;
  virtual bool GetShowMessagesError() = 0;
  virtual void SetShowMessagesError(bool value) = 0;
  virtual bool GetShowMessagesInfo() = 0;
  virtual void SetShowMessagesInfo(bool value) = 0;
  virtual bool GetShowMessagesSuccess() = 0;
  virtual void SetShowMessagesSuccess(bool value) = 0;
  virtual bool GetShowMessagesWarning() = 0;
  virtual void SetShowMessagesWarning(bool value) = 0;
  virtual bool GetShowMessageHierarchy() = 0;
  virtual void SetShowMessageHierarchy(bool value) = 0;
  virtual bool GetShowHiddenActions() = 0;
  virtual void SetShowHiddenActions(bool value) = 0;
  virtual bool GetSwitchToLiveLoggingTabIfEnabled() = 0;
  virtual void SetSwitchToLiveLoggingTabIfEnabled(bool value) = 0;
  virtual TExportFormat GetDefExportFormat() = 0;
  virtual void SetDefExportFormat(TExportFormat value) = 0;
  virtual TLogExportHTMLStyle GetDefLogExportHtmlStyle() = 0;
  virtual void SetDefLogExportHtmlStyle(TLogExportHTMLStyle value) = 0;
  virtual TLogExportHtmlTheme GetDefLogExportHtmlTheme() = 0;
  virtual void SetDefLogExportHtmlTheme(TLogExportHtmlTheme value) = 0;
  virtual std::string GetDefaultHTMLExportTemplate() = 0;
  virtual void SetDefaultHTMLExportTemplate(const std::string& value) = 0;
};

class TKWLogOptions : public TKWOptionsObject, public IKWLogOptions {
  QUILLON_OPTIONS_CLASS(TKWLogOptions, "Logging", "Tessera")
  QUILLON_CLASS(TKWLogOptions, TKWOptionsObject)

 public:
  TKWLogOptions();

  TKWOptionType GetOptionType() override { return ktUser; }
  std::string GetOptionKey() override { return "Tessera\\Logging"; }
  void SaveOptions(IKWOptionsWriter& writer) override;
  void LoadOptions(IKWOptionsReader& reader) override;

  bool GetConfirmClearLogFile() override { return confirmClearLogFile_; }
  void SetConfirmClearLogFile(bool value) override { Assign(confirmClearLogFile_, value); }
  bool GetConfirmDeleteRunLog() override { return confirmDeleteRunLog_; }
  void SetConfirmDeleteRunLog(bool value) override { Assign(confirmDeleteRunLog_, value); }
  bool GetIncludeActionOutput() override { return includeActionOutput_; }
  void SetIncludeActionOutput(bool value) override { Assign(includeActionOutput_, value); }
  bool GetOnlyIncludeErrorAction() override { return onlyIncludeErrorAction_; }
  void SetOnlyIncludeErrorAction(bool value) override { Assign(onlyIncludeErrorAction_, value); }
  bool GetIncludeActionRunTime() override { return includeActionRunTime_; }
  void SetIncludeActionRunTime(bool value) override { Assign(includeActionRunTime_, value); }
  bool GetIncludeActionStartTime() override { return includeActionStartTime_; }
  void SetIncludeActionStartTime(bool value) override { Assign(includeActionStartTime_, value); }
  bool GetIncludeActionEndTime() override { return includeActionEndTime_; }
  void SetIncludeActionEndTime(bool value) override { Assign(includeActionEndTime_, value); }
  bool GetIncludeActionType() override { return includeActionType_; }
  void SetIncludeActionType(bool value) override { Assign(includeActionType_, value); }
  bool GetIncludeSummary() override { return includeSummary_; }
  void SetIncludeSummary(bool value) override { Assign(includeSummary_, value); }
  bool GetIncludeHeading() override { return includeHeading_; }
  void SetIncludeHeading(bool value) override { Assign(includeHeading_, value); }
  bool GetIncludeLineNumbers() override { return includeLineNumbers_; }
  void SetIncludeLineNumbers(bool value) override { Assign(includeLineNumbers_, value); }
  bool GetIncludeSearch() override { return includeSearch_; }
  void SetIncludeSearch(bool value) override { Assign(includeSearch_, value); }
  const TStringList& GetOtherXMLOptions() override { return otherXMLOptions_; }
  void SetOtherXMLOptions(const TStringList& value) override;
  void AssignOtherXMLOptions(const std::string& value) override;
  int GetLogHistoryCount() override { return logHistoryCount_; }
  void SetLogHistoryCount(int value) override { Assign(logHistoryCount_, value); }
  bool GetLiveLogging() override { return liveLogging_; }
  void SetLiveLogging(bool value) override { Assign(liveLogging_, value); }
  void SetLiveLoggingForThisRun(bool value) override { liveLogging_ = value; }
  bool GetAutoCollapse() override { return autoCollapse_; }
  void SetAutoCollapse(bool value) override { Assign(autoCollapse_, value); }
  bool GetShowMessagesError() override { return showMessagesError_; }
  void SetShowMessagesError(bool value) override { Assign(showMessagesError_, value); }
  bool GetShowMessagesInfo() override { return showMessagesInfo_; }
  void SetShowMessagesInfo(bool value) override { Assign(showMessagesInfo_, value); }
  bool GetShowMessagesSuccess() override { return showMessagesSuccess_; }
  void SetShowMessagesSuccess(bool value) override { Assign(showMessagesSuccess_, value); }
  bool GetShowMessagesWarning() override { return showMessagesWarning_; }
  void SetShowMessagesWarning(bool value) override { Assign(showMessagesWarning_, value); }
  bool GetShowMessageHierarchy() override { return showMessageHierarchy_; }
  void SetShowMessageHierarchy(bool value) override { Assign(showMessageHierarchy_, value); }
  bool GetShowHiddenActions() override { return showHiddenActions_; }
  void SetShowHiddenActions(bool value) override { Assign(showHiddenActions_, value); }
  bool GetSwitchToLiveLoggingTabIfEnabled() override { return switchToLiveLoggingTab_; }
  void SetSwitchToLiveLoggingTabIfEnabled(bool value) override { Assign(switchToLiveLoggingTab_, value); }
  TExportFormat GetDefExportFormat() override { return defExportFormat_; }
  void SetDefExportFormat(TExportFormat value) override { Assign(defExportFormat_, value); }
  TLogExportHTMLStyle GetDefLogExportHtmlStyle() override { return defExportHtmlStyle_; }
  void SetDefLogExportHtmlStyle(TLogExportHTMLStyle value) override { Assign(defExportHtmlStyle_, value); }
  TLogExportHtmlTheme GetDefLogExportHtmlTheme() override { return defExportHtmlTheme_; }
  void SetDefLogExportHtmlTheme(TLogExportHtmlTheme value) override { Assign(defExportHtmlTheme_, value); }
  std::string GetDefaultHTMLExportTemplate() override { return defaultHTMLExportTemplate_; }
  void SetDefaultHTMLExportTemplate(const std::string& value) override { Assign(defaultHTMLExportTemplate_, value); }

  // The extra style-sheet parameters as they are stored: tab-delimited, quoted where needed.
  std::string OtherXMLOptionsText() const;

 private:
  static const TOptionTable<TKWLogOptions>& Table();

  template <class T>
  void Assign(T& field, const T& value) {
    if (field == value) return;
    field = value;
    SetModified(true);
  }

  bool confirmClearLogFile_ = true;
  bool confirmDeleteRunLog_ = true;
  bool includeActionOutput_ = true;
  bool onlyIncludeErrorAction_ = false;
  bool includeActionRunTime_ = true;
  bool includeActionStartTime_ = false;
  bool includeActionEndTime_ = false;
  bool includeActionType_ = false;
  bool includeSummary_ = true;
  bool includeHeading_ = true;
  bool includeLineNumbers_ = true;
  bool includeSearch_ = true;
  TStringList otherXMLOptions_;
  int logHistoryCount_ = 25;
  bool liveLogging_ = false;
  bool autoCollapse_ = true;
  bool showMessagesError_ = false;
  bool showMessagesInfo_ = false;
  bool showMessagesSuccess_ = false;
  bool showMessagesWarning_ = false;
  bool showMessageHierarchy_ = false;
  bool showHiddenActions_ = false;
  bool switchToLiveLoggingTab_ = true;
  TExportFormat defExportFormat_ = efHTML;
  TLogExportHtmlTheme defExportHtmlTheme_ = TLogExportHtmlTheme::Dark;
  TLogExportHTMLStyle defExportHtmlStyle_ = TLogExportHTMLStyle::Flat;
  std::string defaultHTMLExportTemplate_ = "ConvertLogToHTML.xsl";
};

// Registers the option class with the options service under the icon "LOGOPT"; the host
// programs call it.
void RegisterLogOptions();
// The registered option object; empty when the class is not registered.
std::shared_ptr<IKWLogOptions> LogOptions();

}  // namespace quillon
