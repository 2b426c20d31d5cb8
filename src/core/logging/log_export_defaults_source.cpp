#include "core/logging/log_export_defaults_source.h"

#include <exception>
#include <memory>

#include "core/actions/ide/export_log_defaults.h"
#include "core/logging/log_options.h"

namespace quillon {
namespace {

bool ReadLogOptions(TExportLogDefaults& d) {
  std::shared_ptr<IKWLogOptions> options;
  try {
    options = LogOptions();
  } catch (const std::exception&) {
    return false;  // no options service yet
  }
  if (!options) return false;
  d.IncludeOutput = options->GetIncludeActionOutput();
  d.ErrorActionsOnly = options->GetOnlyIncludeErrorAction();
  d.ExportFormat = options->GetDefExportFormat();
  d.HTMLStyle = options->GetDefLogExportHtmlStyle();
  d.HTMLTheme = options->GetDefLogExportHtmlTheme();
  d.IncludeActionRunTime = options->GetIncludeActionRunTime();
  d.IncludeActionEndTime = options->GetIncludeActionEndTime();
  d.IncludeActionType = options->GetIncludeActionType();
  d.IncludeSummary = options->GetIncludeSummary();
  d.IncludeHeading = options->GetIncludeHeading();
  d.IncludeActionStartTime = options->GetIncludeActionStartTime();
  d.IncludeLineNumbers = options->GetIncludeLineNumbers();
  d.IncludeSearch = options->GetIncludeSearch();
  return true;
}

}  // namespace

void InstallLogExportDefaultsSource() { SetExportLogDefaultsSource(&ReadLogOptions); }

}  // namespace quillon
