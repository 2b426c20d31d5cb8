/*
 * Builds the markup that both layouts share and leaves the rows to a derived class. Begin fixes
 * whether the search is shown and where the identifiers start, SearchEntry counts the entries it
 * writes, BeginRows closes their list and calls the layout's OpenContainer, and End calls its
 * CloseContainer. The body, the search list and an action's messages get line breaks only from two
 * elements up, so the outline must be filled before Begin runs.
 */
#include "core/logging/log_html_page_writer.h"

#include "core/logging/log_export_times.h"
#include "core/logging/log_html_outline.h"
#include "core/types/action_types.h"
#include "core/utils/system_utils.h"
#include "core/xml/xml_text.h"

namespace quillon {
namespace {

constexpr std::size_t kPageGroupMarkerLength = 14;  // "@STARTGROUP@", the group type's digit, "@"

constexpr std::string_view kHead =
    "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n"
    "<meta charset=\"UTF-8\">\n<title>";
// Starts by closing the title that kHead opens, so the title's text goes between the two. The
// status classes carry the number of an action's status, as the layouts write it into the row's
// class, and must follow any renumbering there.
constexpr std::string_view kStyle = R"(</title>
<style>
      body { font-family: sans-serif; font-size: 10pt; margin: 1em; }
      body.light { background: #ffffff; color: #202020; }
      body.dark { background: #1e1e1e; color: #d8d8d8; }
      table { border-collapse: collapse; }
      th, td { border: 1px solid #888888; padding: 2px 6px; vertical-align: top; text-align: left; }
      pre { margin: 0; white-space: pre-wrap; }
      .status6, .failed { color: #d03030; }
      .status7 { color: #c08020; }
      .status4, .status9 { color: #808080; }
      ul { margin: 0; padding-left: 1.5em; }
      .group { border-left: 2px solid #888888; padding-left: 6px; }
    </style>
</head>
)";

// Must pick the same statuses as the outline does for FailedLogIDs, or the search's links and the
// rows' identifiers no longer match.
bool IsFailed(int32_t status) { return status == bsError || status == bsErrorIgnored; }

// The characters of a stamp from first (1-based) on, as many as asked and as it has.
std::string_view Part(std::string_view stamp, std::size_t first, std::size_t count) {
  // The test keeps substr from throwing on a short stamp: asked for position 9 of an
  // eight-character one, 8 < 8 is false and the part is empty.
  return first - 1 < stamp.size() ? stamp.substr(first - 1, count) : std::string_view();
}

// The day of a stamp, "yyyy-mm-dd".
std::string Date(std::string_view stamp) {
  std::string date;
  date.append(Part(stamp, 1, 4)).append("-").append(Part(stamp, 5, 2)).append("-").append(Part(stamp, 7, 2));
  return date;
}

// An element of one of the action's messages: a message's texts joined, or a group.
struct TBlock {
  bool Group = false;
  int32_t Tag = 0;
  std::string Text;  // the joined texts, or the group's title
  // Stays empty for a text; a group holds its texts and inner groups here in the order they came.
  std::vector<TBlock> Children;
};

// Works from the inside out, children first. A group titled A with two texts gives the opening
// div, a line break, the bold A with the first pre right after it, a line break, the second pre, a
// line break and the closing div.
std::string BlockMarkup(const TBlock& block) {
  std::string out;
  if (!block.Group) {
    return "<pre class=\"tag" + std::to_string(block.Tag) + "\">" + EscapeForXML(block.Text, false, false) + "</pre>";
  }
  // The title's bold element sits inline: nothing separates it from the first element after it.
  std::vector<std::string> children;
  for (const TBlock& child : block.Children) children.push_back(BlockMarkup(child));
  out = children.empty() ? "<div class=\"group\"><b>" : "<div class=\"group\">\n<b>";
  out += EscapeForXML(block.Text, false, false) + "</b>";
  for (std::size_t i = 0; i < children.size(); ++i) out += (i == 0 ? "" : "\n") + children[i];
  return out + (children.empty() ? "</div>" : "\n</div>");
}

// A message's text as the XML form's reader reads it back: characters XML cannot hold are
// blanks, and line breaks are LF.
std::string MessageText(std::string_view text) {
  const std::string clean = StripInvalidXML(text);
  std::string out;
  out.reserve(clean.size());
  for (std::size_t i = 0; i < clean.size(); ++i) {
    if (clean[i] != '\r') {
      out += clean[i];
      continue;
    }
    out += '\n';
    // Takes CR LF as one break, while a lone CR still gives one: "a\r\nb\rc" becomes "a\nb\nc".
    if (i + 1 < clean.size() && clean[i + 1] == '\n') ++i;
  }
  return out;
}

}  // namespace

// The outline is kept by reference and read until End, so it must outlive the writer.
THtmlPageWriter::THtmlPageWriter(std::shared_ptr<IBufferedTextFileBuilder> file, TKWLogExportOptions options,
                                 TLogHtmlPage page, const THtmlOutline& outline)
    : TLogExportWriter(std::move(file), options), outline_(outline), page_(page) {}

std::string THtmlPageWriter::Text(std::string_view value) { return EscapeForXML(value, false, false); }

std::string THtmlPageWriter::Clock(std::string_view stamp) {
  // The time starts at the stamp's ninth character, after the eight of the date: "20240131094500"
  // gives "09:45:00".
  std::string clock;
  clock.append(Part(stamp, 9, 2)).append(":").append(Part(stamp, 11, 2)).append(":").append(Part(stamp, 13, 2));
  return clock;
}

int THtmlPageWriter::BodyElements() const {
  const bool heading = Has(eoIncludeHeading) && Has(eoIncludeXMLRoot);
  // The heading counts as two, its h1 and its paragraph; the last 1 is the rows' container, which
  // is there even without rows. Begin must set searchShown_ before asking, so that End gets the
  // same answer.
  return (heading ? 2 : 0) + (Has(eoIncludeSummary) ? 1 : 0) + (searchShown_ ? 1 : 0) + 1;
}

void THtmlPageWriter::Begin(const TExportRun& run) {
  // Guards what comes from the run itself: without the root the title is empty, the heading is
  // left out and the summary's opening does not depend on the run's result.
  const bool root = Has(eoIncludeXMLRoot);
  searchShown_ = Has(eoIncludeSearch) && !outline_.FailedLogIDs().empty();
  // Keeps the first numbers for the failed actions: with three of them listed, the first other
  // action becomes id4.
  nextID_ = searchShown_ ? int64_t(outline_.FailedLogIDs().size()) : 0;
  const std::string title = root ? Text(run.LogTitle) : std::string();
  std::string top;
  top.append(kHead).append(title).append(kStyle);
  top += std::string("<body class=\"") + (page_.Dark ? "dark" : "light") + "\">";
  if (BodyElements() >= 2) top += "\n";
  if (Has(eoIncludeHeading) && root) {
    const std::string start = ExportStamp(run.StartTime);
    top += "<h1>" + title + "</h1>\n<p>" + Text(run.ProjectFileName) + " on " +
           Text(TSystemUtils::GetComputerName()) + ", started " + Date(start) + " " + Clock(start) + ", ran " +
           ExportElapsedText(run.StartTime, run.EndTime) + "</p>\n";
  }
  if (Has(eoIncludeSummary)) {
    top += root && !run.Result ? "<p><span class=\"failed\">Failed</span>: " : "<p>Succeeded: ";
    top += std::to_string(outline_.Actions()) + " actions, " + std::to_string(outline_.Failed()) + " failed, " +
           std::to_string(outline_.FailedIgnored()) + " failed and ignored, " + std::to_string(outline_.Skipped()) +
           " skipped.</p>\n";
  }
  if (searchShown_) {
    top += "<details><summary>Failed actions</summary><ul>";
    if (outline_.FailedLogIDs().size() >= 2) top += "\n";
  }
  Write(top);
}

void THtmlPageWriter::SearchEntry(const std::string& name) {
  if (!searchShown_) return;
  // The count is also the link's target, so entries must come in the order in which NextID will
  // meet the failed rows.
  ++searchEntries_;
  Write((searchEntries_ > 1 ? "\n<li><a href=\"#id" : "<li><a href=\"#id") + std::to_string(searchEntries_) +
        "\">" + Text(name) + "</a></li>");
}

void THtmlPageWriter::BeginRows() {
  if (searchShown_) Write(searchEntries_ >= 2 ? "\n</ul></details>" : "</ul></details>");
  OpenContainer();
}

void THtmlPageWriter::End(const TExportRun&) {
  CloseContainer();
  Write(BodyElements() >= 2 ? "\n</body>\n</html>\n" : "</body>\n</html>\n");
}

// With two failures listed and rows that run failed, fine, failed, the identifiers are id1, id3
// and id2.
std::string THtmlPageWriter::NextID(const TExportRow& row) {
  // The search named the failed actions first, in the order they ran: they keep their numbers.
  if (searchShown_ && IsFailed(row.Status) && failedSeen_ < searchEntries_) return "id" + std::to_string(++failedSeen_);
  return "id" + std::to_string(++nextID_);
}

std::vector<std::string> THtmlPageWriter::MessageBlocks(const std::vector<TExportMessage>& messages) {
  // The elements the XML form holds: texts of one tag in a row make one message, and the group
  // markers open and close groups (those left open close at the end).
  TBlock root;
  root.Group = true;
  // The path from the root to the innermost open group; new blocks go into the last one.
  std::vector<TBlock*> open{&root};
  TBlock* text = nullptr;
  for (const TExportMessage& message : messages) {
    if (message.Text.starts_with("@STARTGROUP@")) {
      text = nullptr;
      TBlock group;
      group.Group = true;
      if (message.Text.size() > kPageGroupMarkerLength) group.Text = StripInvalidXML(message.Text.substr(kPageGroupMarkerLength));
      // Adding a child may move its siblings in memory, but open points only to this group and
      // those around it, and text was reset above, so no pointer in use is left dangling.
      open.back()->Children.push_back(std::move(group));
      open.push_back(&open.back()->Children.back());
    } else if (message.Text == "@ENDGROUP") {
      text = nullptr;
      // The root is never popped, so an end marker without a start changes nothing but still
      // splits the text around it.
      if (open.size() > 1) open.pop_back();
    } else {
      // Texts tagged 1, 1 and 2 give two blocks, the first holding two lines.
      if (text != nullptr && message.Tag != text->Tag) text = nullptr;
      if (text == nullptr) {
        open.back()->Children.push_back(TBlock{false, message.Tag, {}, {}});
        text = &open.back()->Children.back();
      } else {
        text->Text += '\n';
      }
      text->Text += MessageText(message.Text);
    }
  }
  std::vector<std::string> blocks;
  // Groups left open need no closing step, as each was placed in its parent when it started; the
  // root gets no markup of its own.
  for (const TBlock& block : root.Children) blocks.push_back(BlockMarkup(block));
  return blocks;
}

std::string THtmlPageWriter::Joined(const std::vector<std::string>& blocks) {
  std::string out;
  for (std::size_t i = 0; i < blocks.size(); ++i) out += (i == 0 ? "" : "\n") + blocks[i];
  return out;
}

}  // namespace quillon
