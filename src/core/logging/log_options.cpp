#include "core/logging/log_options.h"

#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/options/options_service.h"
#include "core/options/options_store.h"
#include "core/options/options_store_interfaces.h"

namespace quillon {

// The getters belong to the interface and are not const.
#define QUILLON_LOG_OPTION(Name)                                                                   \
  c.Property(                                                                                      \
      #Name, [](const TKWLogOptions& o) { return const_cast<TKWLogOptions&>(o).Get##Name(); }, \
      &TKWLogOptions::Set##Name)

QUILLON_IMPLEMENT_CLASS(TKWLogOptions) {
  QUILLON_LOG_OPTION(ConfirmClearLogFile);
  QUILLON_LOG_OPTION(ConfirmDeleteRunLog);
  QUILLON_LOG_OPTION(IncludeActionOutput);
  QUILLON_LOG_OPTION(OnlyIncludeErrorAction);
  QUILLON_LOG_OPTION(IncludeActionRunTime);
  QUILLON_LOG_OPTION(IncludeActionStartTime);
  QUILLON_LOG_OPTION(IncludeActionEndTime);
  QUILLON_LOG_OPTION(IncludeActionType);
  QUILLON_LOG_OPTION(IncludeSummary);
  QUILLON_LOG_OPTION(IncludeHeading);
  QUILLON_LOG_OPTION(IncludeLineNumbers);
  QUILLON_LOG_OPTION(IncludeSearch);
  QUILLON_LOG_OPTION(LogHistoryCount);
  QUILLON_LOG_OPTION(LiveLogging);
  QUILLON_LOG_OPTION(ShowMessagesError);
  QUILLON_LOG_OPTION(ShowMessagesInfo);
  QUILLON_LOG_OPTION(ShowMessagesSuccess);
  QUILLON_LOG_OPTION(ShowMessagesWarning);
  QUILLON_LOG_OPTION(ShowMessageHierarchy);
  QUILLON_LOG_OPTION(ShowHiddenActions);
  QUILLON_LOG_OPTION(SwitchToLiveLoggingTabIfEnabled);
  QUILLON_LOG_OPTION(DefaultHTMLExportTemplate);
  c.Property("OtherXMLOptions", &TKWLogOptions::OtherXMLOptionsText, &TKWLogOptions::AssignOtherXMLOptions);
}

#undef QUILLON_LOG_OPTION

namespace {

constexpr std::string_view kDefaultTemplate = "ConvertLogToHTML.xsl";

void UseStorageForm(TStringList& list) {
  list.SetDelimiter('\t');
  list.SetQuoteChar('"');
}

// The theme of the host's user interface: light unless it says otherwise.
TLogExportHtmlTheme HostTheme() {
  try {
    auto reader = NewOptionsReader(ktUser);
    reader->SetKey("IDEDesignTime", false);
    return reader->ReadInteger("Theme", 1) == 1 ? TLogExportHtmlTheme::Light : TLogExportHtmlTheme::Dark;
  } catch (const std::exception&) {
    return TLogExportHtmlTheme::Light;
  }
}

}  // namespace

TKWLogOptions::TKWLogOptions() { UseStorageForm(otherXMLOptions_); }

std::string TKWLogOptions::OtherXMLOptionsText() const { return otherXMLOptions_.DelimitedText(); }

void TKWLogOptions::SetOtherXMLOptions(const TStringList& value) {
  if (value.Text() == otherXMLOptions_.Text()) return;
  otherXMLOptions_.Clear();
  for (const std::string& line : value) otherXMLOptions_.Add(line);
  SetModified(true);
}

void TKWLogOptions::AssignOtherXMLOptions(const std::string& value) {
  if (value == otherXMLOptions_.Text()) return;
  otherXMLOptions_.SetText(value);
  SetModified(true);
}

void TKWLogOptions::SaveOptions(IKWOptionsWriter& writer) {
  TKWOptionsObject::SaveOptions(writer);
  writer.WriteBool("ConfirmClearLogFile", confirmClearLogFile_);
  writer.WriteBool("ConfirmDeleteRunLog", confirmDeleteRunLog_);
  writer.WriteBool("IncludeActionOutput", includeActionOutput_);
  writer.WriteBool("OnlyIncludeErrorAction", onlyIncludeErrorAction_);
  writer.WriteInteger("LogHistoryCount", logHistoryCount_);
  writer.WriteInteger("DefExportFormat", int32_t(defExportFormat_));
  writer.WriteInteger("DefExportHtmlTheme", int32_t(defExportHtmlTheme_));
  writer.WriteInteger("DefExportHtmlStyle", int32_t(defExportHtmlStyle_));
  writer.WriteString("DefaultHTMLExportTemplate", defaultHTMLExportTemplate_);
  writer.WriteBool("IncludeActionRunTime", includeActionRunTime_);
  writer.WriteBool("IncludeActionStartTime", includeActionStartTime_);
  writer.WriteBool("IncludeActionEndTime", includeActionEndTime_);
  writer.WriteBool("IncludeActionType", includeActionType_);
  writer.WriteBool("IncludeSummary", includeSummary_);
  writer.WriteBool("IncludeHeading", includeHeading_);
  writer.WriteBool("IncludeLineNumbers", includeLineNumbers_);
  writer.WriteBool("IncludeSearch", includeSearch_);
  writer.WriteString("IncludeOtherXMLOptions", OtherXMLOptionsText());
  writer.WriteBool("AutoCollapse", autoCollapse_);
  writer.WriteBool("LiveLogging", liveLogging_);
  writer.WriteBool("ShowMessagesError", showMessagesError_);
  writer.WriteBool("ShowMessagesInfo", showMessagesInfo_);
  writer.WriteBool("ShowMessagesSuccess", showMessagesSuccess_);
  writer.WriteBool("ShowMessagesWarning", showMessagesWarning_);
  writer.WriteBool("ShowMessageHierarchy", showMessageHierarchy_);
  writer.WriteBool("ShowHiddenActions", showHiddenActions_);
  writer.WriteBool("SwitchToLiveLoggingTabIfEnabled", switchToLiveLoggingTab_);
}

void TKWLogOptions::LoadOptions(IKWOptionsReader& reader) {
  TKWOptionsObject::LoadOptions(reader);
  confirmClearLogFile_ = reader.ReadBool("ConfirmClearLogFile", true);
  confirmDeleteRunLog_ = reader.ReadBool("ConfirmDeleteRunLog", true);
  includeActionOutput_ = reader.ReadBool("IncludeActionOutput", true);
  onlyIncludeErrorAction_ = reader.ReadBool("OnlyIncludeErrorAction", false);
  includeActionRunTime_ = reader.ReadBool("IncludeActionRunTime", true);
  includeActionStartTime_ = reader.ReadBool("IncludeActionStartTime", true);
  includeActionEndTime_ = reader.ReadBool("IncludeActionEndTime", true);
  includeActionType_ = reader.ReadBool("IncludeActionType", true);
  includeSummary_ = reader.ReadBool("IncludeSummary", true);
  includeHeading_ = reader.ReadBool("IncludeHeading", true);
  includeLineNumbers_ = reader.ReadBool("IncludeLineNumbers", true);
  includeSearch_ = reader.ReadBool("IncludeSearch", true);
  otherXMLOptions_.SetDelimitedText(reader.ReadString("IncludeOtherXMLOptions", ""));
  logHistoryCount_ = reader.ReadInteger("LogHistoryCount", 25);
  liveLogging_ = reader.ReadBool("LiveLogging", false);
  autoCollapse_ = reader.ReadBool("AutoCollapse", true);
  showMessagesError_ = reader.ReadBool("ShowMessagesError", true);
  showMessagesInfo_ = reader.ReadBool("ShowMessagesInfo", true);
  showMessagesSuccess_ = reader.ReadBool("ShowMessagesSuccess", true);
  showMessagesWarning_ = reader.ReadBool("ShowMessagesWarning", true);
  showMessageHierarchy_ = reader.ReadBool("ShowMessageHierarchy", true);
  showHiddenActions_ = reader.ReadBool("ShowHiddenActions", false);
  switchToLiveLoggingTab_ = reader.ReadBool("SwitchToLiveLoggingTabIfEnabled", true);
  const int32_t format = reader.ReadInteger("DefExportFormat", 1);
  defExportFormat_ = format >= 0 && format <= 2 ? TExportFormat(format) : efHTML;
  defaultHTMLExportTemplate_ = reader.ReadString("DefaultHTMLExportTemplate", kDefaultTemplate);

  const bool standardTemplate = defaultHTMLExportTemplate_.empty() || SameText(defaultHTMLExportTemplate_, kDefaultTemplate);
  const int32_t style = reader.ReadInteger("DefExportHtmlStyle", standardTemplate ? 0 : 2);
  defExportHtmlStyle_ = style >= 0 && style <= 2 ? TLogExportHTMLStyle(style) : TLogExportHTMLStyle::Flat;
  const int32_t theme = reader.ReadInteger("DefExportHtmlTheme", 2);
  defExportHtmlTheme_ = theme >= 0 && theme <= 1 ? TLogExportHtmlTheme(theme) : HostTheme();
}

void RegisterLogOptions() { OptionsService()->RegisterOption(OptionsClassOf<TKWLogOptions>(), "LOGOPT"); }

std::shared_ptr<IKWLogOptions> LogOptions() {
  return Supports<IKWLogOptions>(OptionsService()->GetOptionsObject("Tessera", "Logging"));
}

}  // namespace quillon
