// The text form of an exported run: one line per action list and action, the actions' messages
// indented beneath them, and with the root option a heading and the elapsed time.
#include <cmath>

#include "core/base/format.h"
#include "core/base/string_list.h"
#include "core/logging/log_export_writer.h"

namespace quillon {
namespace {

constexpr std::size_t kGroupMarkerLength = 14;  // "@STARTGROUP@", the group type's digit, "@"

// Control characters other than tab (C0, DEL and the C1 range) as \xHH: a title or message
// can never start a line of its own and pass for another action.
std::string EscapeControls(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    unsigned code = 0x100;
    if ((c < 0x20 && c != '\t') || c == 0x7F) {
      code = c;
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      code = static_cast<unsigned char>(text[++i]);
    }
    if (code == 0x100) {
      out += text[i];
      continue;
    }
    out += "\\x";
    out += kHex[code >> 4];
    out += kHex[code & 0xF];
  }
  return out;
}

class TTextExportWriter : public TLogExportWriter {
 public:
  using TLogExportWriter::TLogExportWriter;

  void Begin(const TExportRun& run) override {
    if (!Has(eoIncludeXMLRoot)) return;
    const FormatSettings& settings = DefaultFormatSettings();
    Line("Tessera Project : " + EscapeControls(run.ProjectFileName));
    Line("Start Time : " + FormatDateTime(settings.ShortDateFormat, run.StartTime) + " " +
         FormatDateTime(settings.ShortTimeFormat, run.StartTime));
  }

  void End(const TExportRun& run) override {
    if (!Has(eoIncludeXMLRoot)) return;
    int hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
    DecodeTime(run.EndTime - run.StartTime, hours, minutes, seconds, milliseconds);
    Line("");
    Line(Format("Elapsed Time : %d hrs, %d min, %d sec.", {hours, minutes, seconds}));
  }

  void OpenRow(const TExportRow& row, int n) override {
    std::string line = FormatDateTime("[hh:nn:ss]", row.StartTime) + std::string(std::size_t(n + 2), ' ');
    if (row.LogType == 2) {
      line += "Action List : " + EscapeControls(row.ItemName);
    } else {
      line += "Action : " + EscapeControls(row.ItemName) + " [" + ExportStatusText(row.Status) + "]";
    }
    Line(line);
  }

  void CloseRow(const TExportRow&, int) override {}

  void Messages(const std::vector<TExportMessage>& messages, int n) override {
    const std::string indent(std::size_t(n + 14), ' ');
    TStringList lines;
    for (const TExportMessage& message : messages) {
      std::string_view text = message.Text;
      if (text.starts_with("@STARTGROUP@")) {
        text = text.size() > kGroupMarkerLength ? text.substr(kGroupMarkerLength) : std::string_view();
      } else if (text == "@ENDGROUP") {
        text = {};
      }
      if (text.empty()) continue;
      lines.SetText(text);
      for (const std::string& line : lines) Line(indent + EscapeControls(line));
    }
  }
};

}  // namespace

std::unique_ptr<TLogExportWriter> NewTextExportWriter(std::shared_ptr<IBufferedTextFileBuilder> file,
                                                      TKWLogExportOptions options) {
  return std::make_unique<TTextExportWriter>(std::move(file), options);
}

}  // namespace quillon
