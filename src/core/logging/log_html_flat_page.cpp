// The flat page: one table, a row per action in the order the run ran them, action lists left
// out, with the columns the options ask for.
#include "core/logging/log_export_times.h"
#include "core/logging/log_html_outline.h"
#include "core/logging/log_html_page_writer.h"
#include "core/types/action_types.h"

namespace quillon {
namespace {

class TFlatHtmlPage : public THtmlPageWriter {
 public:
  using THtmlPageWriter::THtmlPageWriter;

  void OpenRow(const TExportRow& row, int) override {
    if (row.LogType != 3) return;
    if (Has(eoErrorActionsOnly) && row.Status != bsError && row.Status != bsErrorIgnored) return;
    ++rows_;
    std::string line = "\n<tr class=\"status" + std::to_string(row.Status) + "\" id=\"" + NextID(row) + "\">\n";
    if (Has(eoIncludeLineNumbers)) line += Cell(std::to_string(rows_));
    line += Cell(Text(row.ItemName));
    if (Has(eoIncludeActionType)) line += Cell(Text(row.ActionType));
    line += Cell(ExportStatusText(row.Status));
    if (Has(eoIncludeActionStartTime)) line += Cell(Clock(ExportStamp(row.StartTime)));
    if (Has(eoIncludeActionEndTime)) line += Cell(Clock(ExportEndStamp(row.EndTime)));
    if (Has(eoIncludeActionRunTime)) line += Cell(Clock(ExportRunTimeStamp(row.StartTime, row.EndTime)));
    // The output cell comes with the messages, which the walk hands over only when asked for.
    if (Has(eoIncludeActionOutput)) {
      pending_ = line;
      return;
    }
    line.resize(line.size() - 1);
    Write(line + "\n</tr>");
  }

  void Messages(const std::vector<TExportMessage>& messages, int) override {
    if (pending_.empty()) return;
    const std::vector<std::string> blocks = MessageBlocks(messages);
    const char* around = blocks.size() >= 2 ? "\n" : "";
    Write(pending_ + "<td>" + around + Joined(blocks) + around + "</td>\n</tr>");
    pending_.clear();
  }

  void CloseRow(const TExportRow&, int) override {}

 protected:
  void OpenContainer() override {
    std::string head = outline_.Shown() > 0 ? "<table>\n<tr>\n" : "<table><tr>\n";
    if (Has(eoIncludeLineNumbers)) head += "<th>#</th>\n";
    head += "<th>Action</th>\n";
    if (Has(eoIncludeActionType)) head += "<th>Type</th>\n";
    head += "<th>Status</th>\n";
    if (Has(eoIncludeActionStartTime)) head += "<th>Start</th>\n";
    if (Has(eoIncludeActionEndTime)) head += "<th>End</th>\n";
    if (Has(eoIncludeActionRunTime)) head += "<th>Run time</th>\n";
    if (Has(eoIncludeActionOutput)) head += "<th>Output</th>\n";
    Write(head + "</tr>");
  }

  void CloseContainer() override { Write(rows_ > 0 ? "\n</table>" : "</table>"); }

 private:
  // A cell and the line break after it: the row holds elements only.
  static std::string Cell(const std::string& text) { return "<td>" + text + "</td>\n"; }

  int64_t rows_ = 0;
  std::string pending_;  // the row so far, waiting for its output cell
};

}  // namespace

std::unique_ptr<THtmlPageWriter> NewFlatHtmlPage(std::shared_ptr<IBufferedTextFileBuilder> file,
                                                 TKWLogExportOptions options, TLogHtmlPage page,
                                                 const THtmlOutline& outline) {
  return std::make_unique<TFlatHtmlPage>(std::move(file), options, page, outline);
}

}  // namespace quillon
