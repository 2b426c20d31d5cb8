/*
 * Runs two walks from the same starting rows: the first feeds an outline, the second a tree or
 * flat page writer that reads that outline as it writes. The writer's calls have a fixed order,
 * Begin, the search entries, BeginRows, the levels, End and Close, because markup opened by one is
 * closed by a later one.
 */
#include "core/logging/log_html_export.h"

#include "core/logging/log_export_walk.h"
#include "core/logging/log_html_outline.h"
#include "core/logging/log_html_page_writer.h"

namespace quillon {

void WriteHtmlExport(TLogConnection& connection, const TBuildHistoryRow& run, const TLogExportRequest& request,
                     const TLogHtmlPage& page, const std::function<bool()>& stopRequested,
                     const std::shared_ptr<IBufferedTextFileBuilder>& file, const TExportRun& heading) {
  // Both walks get this same flag: the tree page finds a row's outline entry by its position, so
  // the two must meet the rows in one order.
  const bool byLogID = request.Scope == TExportScope::Action;
  // The first walk reads no messages.
  TLogExportRequest outlineRequest = request;
  outlineRequest.Options.Exclude(eoIncludeActionOutput);
  THtmlOutline outline(request.Options.Contains(eoErrorActionsOnly));
  TExportWalk outlineWalk(connection, outlineRequest, outline, stopRequested);
  const std::vector<int64_t> starts = outlineWalk.StartingRows(run);
  for (const int64_t start : starts) outlineWalk.Level(start, 0, byLogID);

  auto writer = page.Layout == TLogHtmlPage::TLayout::Tree ? NewTreeHtmlPage(file, request.Options, page, outline)
                                                           : NewFlatHtmlPage(file, request.Options, page, outline);
  TExportWalk walk(connection, request, *writer, stopRequested);
  writer->Begin(heading);
  if (request.Options.Contains(eoIncludeSearch)) {
    walk.ItemNames(outline.FailedLogIDs(), [&](const std::string& name) { writer->SearchEntry(name); });
  }
  writer->BeginRows();
  for (const int64_t start : starts) {
    walk.Level(start, 0, byLogID);
    writer->Flush();
  }
  writer->End(heading);
  walk.CheckStop();
  writer->Close();
}

}  // namespace quillon
