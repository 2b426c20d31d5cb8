// The defaults a new Export Log to File action takes from the user's log settings. The log
// settings live above the actions, so start-up installs the source that reads them.
#pragma once

#include <functional>

#include "core/types/log_export_types.h"

namespace quillon {

struct TExportLogDefaults {
  bool IncludeOutput = true;
  bool ErrorActionsOnly = false;
  TExportFormat ExportFormat = efHTML;
  TLogExportHTMLStyle HTMLStyle = TLogExportHTMLStyle::Flat;
  TLogExportHtmlTheme HTMLTheme = TLogExportHtmlTheme::Dark;
  bool IncludeActionRunTime = true;
  bool IncludeActionEndTime = false;
  bool IncludeActionType = false;
  bool IncludeSummary = true;
  bool IncludeHeading = true;
  bool IncludeActionStartTime = false;
  bool IncludeLineNumbers = true;
  bool IncludeSearch = true;
};

// Answers the current settings; without a source (or when it answers false) the values above.
using TExportLogDefaultsSource = std::function<bool(TExportLogDefaults& defaults)>;
void SetExportLogDefaultsSource(TExportLogDefaultsSource source);
TExportLogDefaults CurrentExportLogDefaults();

}  // namespace quillon
