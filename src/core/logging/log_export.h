// Exporting a run, one action list of a run or one action from the log to a text, XML or HTML
// file.
#pragma once

#include <string>

#include "core/logging/log_interfaces.h"

namespace quillon {

class TLogConnection;
struct TBuildHistoryRow;

// A format the exporters do not write.
QUILLON_DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException);

enum class TExportScope { Run, ActionList, Action };

struct TLogExportRequest {
  TExportFormat Format = efXML;
  TExportScope Scope = TExportScope::Run;
  std::string ID;        // the action list's or the action's identifier
  bool Recurse = true;   // an action export descends into the action's children only when set
  std::string LogTitle;  // empty: the run's own title
  std::string ProjectFileName;
  TKWLogExportOptions Options;
};

// Writes the export through a buffered UTF-8 file that takes its name only when complete, so
// an earlier file of that name stays whole when the export fails or is stopped. An XML export
// to an empty name writes a new temporary file starting "KW" and answers its name. HTML is
// written only as one of the pages extras names. True when written.
bool ExportRunLog(TLogConnection& connection, const TBuildHistoryRow& run, const TLogExportRequest& request,
                  std::string& outputFileName, const TLogExportExtras& extras = {});

}  // namespace quillon
