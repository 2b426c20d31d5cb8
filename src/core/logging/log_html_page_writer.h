// A run written as the page one of the shipped style sheets makes of its XML form, byte for
// byte, without that form: the head, heading, summary and search the two layouts share, the
// actions' messages, and the text as the form's reader would get it back, escaped as the page
// serialiser escapes it. A layout adds the rows.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/logging/log_export_writer.h"
#include "core/logging/log_interfaces.h"

namespace quillon {

class THtmlOutline;

class THtmlPageWriter : public TLogExportWriter {
 public:
  THtmlPageWriter(std::shared_ptr<IBufferedTextFileBuilder> file, TKWLogExportOptions options, TLogHtmlPage page,
                  const THtmlOutline& outline);

  // The head, the heading and the summary, and the search's opening when it lists anything.
  void Begin(const TExportRun& run) override;
  // One failed action the search lists, in the order they ran.
  void SearchEntry(const std::string& name);
  // Ends the search and opens the rows' container.
  void BeginRows();
  void End(const TExportRun& run) override;

 protected:
  // Text from the log as the page shows it.
  static std::string Text(std::string_view value);
  // The time of day of a stamp, "hh:nn:ss" ("::" for an empty one).
  static std::string Clock(std::string_view stamp);
  // The element identifier the page gives the next action it writes.
  std::string NextID(const TExportRow& row);
  // The action's messages, an element (a preformatted text or a group) each.
  static std::vector<std::string> MessageBlocks(const std::vector<TExportMessage>& messages);
  // Separates the elements of a parent that holds elements only, as the serialiser does.
  static std::string Joined(const std::vector<std::string>& blocks);

  virtual void OpenContainer() = 0;
  virtual void CloseContainer() = 0;

  const THtmlOutline& outline_;

 private:
  int BodyElements() const;

  TLogHtmlPage page_;
  bool searchShown_ = false;
  int64_t searchEntries_ = 0;
  int64_t failedSeen_ = 0;
  int64_t nextID_ = 0;
};

std::unique_ptr<THtmlPageWriter> NewFlatHtmlPage(std::shared_ptr<IBufferedTextFileBuilder> file,
                                                 TKWLogExportOptions options, TLogHtmlPage page,
                                                 const THtmlOutline& outline);
std::unique_ptr<THtmlPageWriter> NewTreeHtmlPage(std::shared_ptr<IBufferedTextFileBuilder> file,
                                                 TKWLogExportOptions options, TLogHtmlPage page,
                                                 const THtmlOutline& outline);

}  // namespace quillon
