// The tree page: action lists and actions as nested lists, as the run ran them, each action's
// messages beneath its line.
#include "core/logging/log_export_times.h"
#include "core/logging/log_html_outline.h"
#include "core/logging/log_html_page_writer.h"

namespace quillon {
namespace {

class TTreeHtmlPage : public THtmlPageWriter {
 public:
  using THtmlPageWriter::THtmlPageWriter;

  void OpenRow(const TExportRow& row, int) override {
    std::string line = EnterItem();
    TItem item;
    item.Below = outline_.ElementsBelow(written_++);
    if (row.LogType == 2) {
      // The list's name is an element: a list with children starts on a line of its own.
      line += item.Below > 0 ? "<li>\n<b>" : "<li><b>";
      line += Text(row.ItemName) + "</b>";
      item.Elements = true;
    } else {
      ++actions_;
      line += "<li class=\"status" + std::to_string(row.Status) + "\" id=\"" + NextID(row) + "\">";
      if (Has(eoIncludeLineNumbers)) line += std::to_string(actions_) + ". ";
      line += Text(row.ItemName) + " [" + ExportStatusText(row.Status) + "]";
      if (Has(eoIncludeActionType)) line += " " + Text(row.ActionType);
      if (Has(eoIncludeActionStartTime)) line += " from " + Clock(ExportStamp(row.StartTime));
      if (Has(eoIncludeActionEndTime)) line += " to " + Clock(ExportEndStamp(row.EndTime));
      if (Has(eoIncludeActionRunTime)) line += " (" + Clock(ExportRunTimeStamp(row.StartTime, row.EndTime)) + ")";
    }
    items_.push_back(item);
    Write(line);
  }

  void Messages(const std::vector<TExportMessage>& messages, int) override {
    if (items_.empty()) return;
    const std::vector<std::string> blocks = MessageBlocks(messages);
    if (blocks.empty()) return;
    items_.back().Blocks = true;
    Write(Joined(blocks));
  }

  void CloseRow(const TExportRow&, int) override {
    if (items_.empty()) return;
    const TItem item = items_.back();
    items_.pop_back();
    std::string line;
    if (item.Listed > 0) line += item.Listed >= 2 ? "\n</ul>" : "</ul>";
    // The list's name is an element, an action's line is text: the line break before the end
    // comes after elements only.
    const bool elements = (item.Elements && item.Listed > 0) || (!item.Elements && (item.Blocks || item.Listed > 0));
    Write(line + (elements ? "\n</li>" : "</li>"));
  }

 protected:
  void OpenContainer() override {
    top_.Below = outline_.TopElements();
    top_.Elements = true;
  }

  void CloseContainer() override {
    if (top_.Listed == 0) {
      Write("<ul></ul>");
    } else {
      Write(top_.Listed >= 2 ? "\n</ul>" : "</ul>");
    }
  }

 private:
  // An item whose list of children is being written.
  struct TItem {
    int Below = 0;       // the elements below it, at most 2, as the first walk counted them
    int64_t Listed = 0;  // the children written so far
    bool Elements = false;  // starts with an element (a list's name), not with text
    bool Blocks = false;    // messages were written under it
  };

  // What goes before a child's item: the parent's list opening before the first child, the
  // line break between children after it.
  std::string EnterItem() {
    TItem& parent = items_.empty() ? top_ : items_.back();
    std::string line;
    if (parent.Listed++ > 0) return "\n";
    if (&parent != &top_ && parent.Blocks) line += "\n";
    return line + (parent.Below >= 2 ? "<ul>\n" : "<ul>");
  }

  TItem top_;
  std::vector<TItem> items_;
  std::size_t written_ = 0;
  int64_t actions_ = 0;
};

}  // namespace

std::unique_ptr<THtmlPageWriter> NewTreeHtmlPage(std::shared_ptr<IBufferedTextFileBuilder> file,
                                                 TKWLogExportOptions options, TLogHtmlPage page,
                                                 const THtmlOutline& outline) {
  return std::make_unique<TTreeHtmlPage>(std::move(file), options, page, outline);
}

}  // namespace quillon
