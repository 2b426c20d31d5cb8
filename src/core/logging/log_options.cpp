#include "core/logging/log_options.h"

#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/options/option_table.h"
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

const TOptionTable<TKWLogOptions>& TKWLogOptions::Table() {
  using TSelf = TKWLogOptions;
  using TCustom = TOptionTable<TSelf>::TCustom;
  static const TOptionTable<TSelf> table{
      {"ConfirmClearLogFile", &TSelf::confirmClearLogFile_, true},
      {"ConfirmDeleteRunLog", &TSelf::confirmDeleteRunLog_, true},
      {"IncludeActionOutput", &TSelf::includeActionOutput_, true},
      {"OnlyIncludeErrorAction", &TSelf::onlyIncludeErrorAction_, false},
      {"LogHistoryCount", &TSelf::logHistoryCount_, 25},
      {"DefExportFormat",
       TCustom{[](const TSelf& o, IKWOptionsWriter& writer,
                  std::string_view key) { writer.WriteInteger(key, int32_t(o.defExportFormat_)); },
               [](TSelf& o, IKWOptionsReader& reader, std::string_view key) {
                 const int32_t format = reader.ReadInteger(key, 1);
                 o.defExportFormat_ = format >= 0 && format <= 2 ? TExportFormat(format) : efHTML;
               }}},
      {"DefExportHtmlTheme",
       TCustom{[](const TSelf& o, IKWOptionsWriter& writer,
                  std::string_view key) { writer.WriteInteger(key, int32_t(o.defExportHtmlTheme_)); },
               [](TSelf& o, IKWOptionsReader& reader, std::string_view key) {
                 const int32_t theme = reader.ReadInteger(key, 2);
                 o.defExportHtmlTheme_ = theme >= 0 && theme <= 1 ? TLogExportHtmlTheme(theme) : HostTheme();
               }}},
      // The default style follows the template, which loads first as a plain row.
      {"DefExportHtmlStyle",
       TCustom{[](const TSelf& o, IKWOptionsWriter& writer,
                  std::string_view key) { writer.WriteInteger(key, int32_t(o.defExportHtmlStyle_)); },
               [](TSelf& o, IKWOptionsReader& reader, std::string_view key) {
                 const bool standardTemplate = o.defaultHTMLExportTemplate_.empty() ||
                                               SameText(o.defaultHTMLExportTemplate_, kDefaultTemplate);
                 const int32_t style = reader.ReadInteger(key, standardTemplate ? 0 : 2);
                 o.defExportHtmlStyle_ =
                     style >= 0 && style <= 2 ? TLogExportHTMLStyle(style) : TLogExportHTMLStyle::Flat;
               }}},
      {"DefaultHTMLExportTemplate", &TSelf::defaultHTMLExportTemplate_, kDefaultTemplate},
      {"IncludeActionRunTime", &TSelf::includeActionRunTime_, true},
      {"IncludeActionStartTime", &TSelf::includeActionStartTime_, true},
      {"IncludeActionEndTime", &TSelf::includeActionEndTime_, true},
      {"IncludeActionType", &TSelf::includeActionType_, true},
      {"IncludeSummary", &TSelf::includeSummary_, true},
      {"IncludeHeading", &TSelf::includeHeading_, true},
      {"IncludeLineNumbers", &TSelf::includeLineNumbers_, true},
      {"IncludeSearch", &TSelf::includeSearch_, true},
      {"IncludeOtherXMLOptions",
       TCustom{[](const TSelf& o, IKWOptionsWriter& writer,
                  std::string_view key) { writer.WriteString(key, o.OtherXMLOptionsText()); },
               [](TSelf& o, IKWOptionsReader& reader, std::string_view key) {
                 o.otherXMLOptions_.SetDelimitedText(reader.ReadString(key, ""));
               }}},
      {"AutoCollapse", &TSelf::autoCollapse_, true},
      {"LiveLogging", &TSelf::liveLogging_, false},
      {"ShowMessagesError", &TSelf::showMessagesError_, true},
      {"ShowMessagesInfo", &TSelf::showMessagesInfo_, true},
      {"ShowMessagesSuccess", &TSelf::showMessagesSuccess_, true},
      {"ShowMessagesWarning", &TSelf::showMessagesWarning_, true},
      {"ShowMessageHierarchy", &TSelf::showMessageHierarchy_, true},
      {"ShowHiddenActions", &TSelf::showHiddenActions_, false},
      {"SwitchToLiveLoggingTabIfEnabled", &TSelf::switchToLiveLoggingTab_, true},
  };
  return table;
}

void TKWLogOptions::SaveOptions(IKWOptionsWriter& writer) {
  TKWOptionsObject::SaveOptions(writer);
  Table().Save(*this, writer);
}

void TKWLogOptions::LoadOptions(IKWOptionsReader& reader) {
  TKWOptionsObject::LoadOptions(reader);
  Table().Load(*this, reader);
}

void RegisterLogOptions() { OptionsService()->RegisterOption(OptionsClassOf<TKWLogOptions>(), "LOGOPT"); }

std::shared_ptr<IKWLogOptions> LogOptions() {
  return Supports<IKWLogOptions>(OptionsService()->GetOptionsObject("Tessera", "Logging"));
}

}  // namespace quillon
