// The XML form of an exported run: an element per action list and action, nested as the run
// ran, the actions' messages in CDATA sections grouped as they were logged, and with the root
// option a declaration and a root element describing the run. Every attribute value is
// escaped, and every message keeps its text whole.
#include "core/logging/log_export_times.h"
#include "core/logging/log_export_writer.h"
#include "core/utils/string_replace.h"
#include "core/utils/system_utils.h"
#include "core/xml/xml_text.h"

namespace quillon {
namespace {

constexpr std::size_t kXmlGroupMarkerLength = 14;  // "@STARTGROUP@", the group type's digit, "@"

// Line breaks and tabs as character references: a parser would read them as blanks.
std::string AttributeText(std::string_view value) {
  std::string escaped = EscapeForXML(value, true, false);
  if (escaped.find_first_of("\r\n\t") == std::string::npos) return escaped;
  std::string result;
  for (char c : escaped) {
    if (c == '\r') result += "&#13;";
    else if (c == '\n') result += "&#10;";
    else if (c == '\t') result += "&#9;";
    else result += c;
  }
  return result;
}

std::string Attribute(std::string_view name, std::string_view value) {
  return std::string(name) + "=\"" + AttributeText(value) + "\" ";
}

std::string Flag(bool value) { return value ? "1" : "0"; }

std::string TagText(int32_t tag) {
  switch (tag) {
    case 0: return "Information";
    case 1: return "Success";
    case 2: return "Warning";
    case 3: return "Error";
    case 4: return "Debug";
    default: return "Unknown";
  }
}

// Character data for a CDATA section: "]]>" splits the section in two, so the text reads back
// exactly as it was logged. Line breaks become LF, as a parser would read them.
std::string CDataText(std::string_view text) {
  std::string data = FastReplace(StripInvalidXML(text), "]]>", "]]]]><![CDATA[>", true);
  if (data.find('\r') == std::string::npos) return data;
  return FastReplace(FastReplace(data, "\r\n", "\n", true), "\r", "\n", true);
}

// The start day, start, end and run-time attributes of an element or of the root.
std::string TimeAttributes(TDateTime start, TDateTime end) {
  return Attribute("datetime", ExportStamp(int64_t(start))) + Attribute("starttime", ExportStamp(start)) +
         Attribute("endtime", ExportEndStamp(end)) + Attribute("runtime", ExportRunTimeStamp(start, end));
}

class TXMLExportWriter : public TLogExportWriter {
 public:
  using TLogExportWriter::TLogExportWriter;

  void Begin(const TExportRun& run) override {
    if (!Has(eoIncludeXMLRoot)) return;
    Line("<?xml version = \"1.0\" encoding=\"UTF-8\"?>");
    std::string tag = "<kw6log " + Attribute("computerName", TSystemUtils::GetComputerName()) +
                      Attribute("ipAddress", TSystemUtils::GetIPAddress()) +
                      TimeAttributes(run.StartTime, run.EndTime) +
                      Attribute("elapsedtime", ExportElapsedText(run.StartTime, run.EndTime)) +
                      Attribute("result", Flag(run.Result)) + Attribute("filename", run.ProjectFileName) +
                      Attribute("projectname", run.LogTitle);
    tag.back() = '>';
    Line(tag);
  }

  void End(const TExportRun&) override {
    if (Has(eoIncludeXMLRoot)) Line("</kw6log>");
  }

  void OpenRow(const TExportRow& row, int n) override {
    const std::string indent(std::size_t(n + 2), ' ');
    const std::string instance = Attribute("instanceid", row.ActionID + std::to_string(row.Instance));
    const std::string results = Attribute("result", Flag(row.Result)) + Attribute("childerrors", Flag(row.HasChildErrors));
    if (row.LogType == 2) {
      Line(indent + "<actionlist " + Attribute("name", row.ItemName) + TimeAttributes(row.StartTime, row.EndTime) +
           instance + results + ">");
      return;
    }
    std::string tag = indent + "<action " + Attribute("name", row.ItemName) + Attribute("actionname", row.ActionName);
    if (Has(eoIncludeActionType)) tag += Attribute("actiontype", row.ActionType);
    tag += Attribute("datetime", ExportStamp(int64_t(row.StartTime)));
    if (Has(eoIncludeActionStartTime)) tag += Attribute("starttime", ExportStamp(row.StartTime));
    if (Has(eoIncludeActionEndTime)) tag += Attribute("endtime", ExportEndStamp(row.EndTime));
    if (Has(eoIncludeActionRunTime)) tag += Attribute("runtime", ExportRunTimeStamp(row.StartTime, row.EndTime));
    tag += Attribute("status", std::to_string(row.Status)) + Attribute("statusText", ExportStatusText(row.Status)) +
           Attribute("actionid", row.ActionID) + Attribute("originalactionid", row.OriginalActionID) + instance +
           results + ">";
    Line(tag);
  }

  void CloseRow(const TExportRow& row, int n) override {
    Line(std::string(std::size_t(n + 2), ' ') + (row.LogType == 3 ? "</action>" : "</actionlist>"));
  }

  void Messages(const std::vector<TExportMessage>& messages, int n) override {
    indent_ = n + 2;
    openTexts_ = 0;
    openGroups_ = 0;
    for (const TExportMessage& message : messages) {
      if (message.Text.starts_with("@STARTGROUP@")) {
        CloseMessage();
        indent_ += 2;
        const std::string title =
            message.Text.size() > kXmlGroupMarkerLength ? message.Text.substr(kXmlGroupMarkerLength) : std::string();
        Line(Blanks() + "<messagegroup title=\"" + AttributeText(title) + "\" " + TagAttributes(message) +
             " id=\"" + TSystemUtils::NewGUIDString() + "\" >");
        ++openGroups_;
      } else if (message.Text == "@ENDGROUP") {
        CloseMessage();
        if (openGroups_ > 0) {
          Line(Blanks() + "</messagegroup>");
          --openGroups_;
        }
        indent_ = std::max(indent_ - 2, n + 2);
      } else {
        // An element carries one tag: a failed script's error lines after its information must
        // not read as information.
        if (openTexts_ > 0 && message.Tag != openTag_) CloseMessage();
        if (openTexts_ == 0) {
          indent_ += 2;
          openTag_ = message.Tag;
          Write(Blanks() + "<message " + TagAttributes(message) + " ><![CDATA[");
        } else {
          Write("\n");
        }
        Write(CDataText(message.Text));
        ++openTexts_;
      }
    }
    CloseMessage();
    for (; openGroups_ > 0; --openGroups_) {
      Line(Blanks() + "</messagegroup>");
      indent_ = std::max(indent_ - 2, n + 2);
    }
  }

 private:
  std::string Blanks() const { return std::string(std::size_t(indent_), ' '); }

  static std::string TagAttributes(const TExportMessage& message) {
    return Attribute("status", std::to_string(message.Tag)) + Attribute("statusText", TagText(message.Tag));
  }

  void CloseMessage() {
    if (openTexts_ == 0) return;
    if (openTexts_ == 1) {
      Line("]]></message>");
    } else {
      Line("]]>");
      Line(Blanks() + "</message>");
    }
    openTexts_ = 0;
    indent_ -= 2;
  }

  int indent_ = 0;
  int openTexts_ = 0;
  int32_t openTag_ = 0;  // the tag of the open message element
  int openGroups_ = 0;
};

}  // namespace

std::unique_ptr<TLogExportWriter> NewXMLExportWriter(std::shared_ptr<IBufferedTextFileBuilder> file,
                                                     TKWLogExportOptions options) {
  return std::make_unique<TXMLExportWriter>(std::move(file), options);
}

}  // namespace quillon
