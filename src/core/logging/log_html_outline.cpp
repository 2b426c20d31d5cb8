#include "core/logging/log_html_outline.h"

#include "core/types/action_types.h"

namespace quillon {

void THtmlOutline::OpenRow(const TExportRow& row, int) {
  // The row's element belongs to the innermost row written above it: a row an errors-only
  // export leaves out hands its children to that one.
  uint8_t& holder = open_.empty() ? top_ : below_[open_.back()];
  if (holder < 2) ++holder;
  open_.push_back(below_.size());
  below_.push_back(0);
  if (row.LogType != 3) return;
  ++actions_;
  const bool failed = row.Status == bsError || row.Status == bsErrorIgnored;
  if (row.Status == bsError) ++failed_;
  if (row.Status == bsErrorIgnored) ++failedIgnored_;
  if (row.Status == bsSkipped || row.Status == bsCompletedSkipped) ++skipped_;
  if (failed) failedLogIDs_.push_back(row.LogID);
  if (!errorsOnly_ || failed) ++shown_;
}

void THtmlOutline::CloseRow(const TExportRow&, int) {
  if (!open_.empty()) open_.pop_back();
}

}  // namespace quillon
