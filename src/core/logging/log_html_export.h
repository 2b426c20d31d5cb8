// Writing a run's export as one of the shipped style sheets' pages, straight from the log: a
// first walk over the rows counts what the summary and the search give and how the rows nest,
// the failed actions' titles are read for the search, and a second walk writes the rows. The
// memory taken stays small whatever the run's size.
#pragma once

#include <functional>
#include <memory>

#include "core/logging/log_export.h"

namespace quillon {

class IBufferedTextFileBuilder;
struct TExportRun;

// Raises EExportStopped, leaving file unclosed, once stopRequested answers true.
void WriteHtmlExport(TLogConnection& connection, const TBuildHistoryRow& run, const TLogExportRequest& request,
                     const TLogHtmlPage& page, const std::function<bool()>& stopRequested,
                     const std::shared_ptr<IBufferedTextFileBuilder>& file, const TExportRun& heading);

}  // namespace quillon
