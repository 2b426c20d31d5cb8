// What a page made from a run's rows must know before it writes them: the counts its summary
// gives, the failed actions its search lists, and how many elements each row's element holds in
// the run's XML form, where markup placed before a row's children depends on it. A first walk
// over the rows fills it; it keeps a byte a row and the identifiers of the failed actions.
#pragma once

#include <cstdint>
#include <vector>

#include "core/logging/log_export_writer.h"

namespace quillon {

class THtmlOutline : public TLogExportWriter {
 public:
  // errorsOnly: the table of the flat page shows failed actions only.
  explicit THtmlOutline(bool errorsOnly) : TLogExportWriter(nullptr, {}), errorsOnly_(errorsOnly) {}

  void Begin(const TExportRun&) override {}
  void End(const TExportRun&) override {}
  void OpenRow(const TExportRow& row, int n) override;
  void CloseRow(const TExportRow& row, int n) override;
  void Messages(const std::vector<TExportMessage>&, int) override {}

  int64_t Actions() const { return actions_; }
  int64_t Failed() const { return failed_; }
  int64_t FailedIgnored() const { return failedIgnored_; }
  int64_t Skipped() const { return skipped_; }
  // The actions the flat page's table shows.
  int64_t Shown() const { return shown_; }
  // The failed and ignored-failed actions in the order they ran, as the search lists them.
  const std::vector<int64_t>& FailedLogIDs() const { return failedLogIDs_; }
  // The elements below the run's (at most 2: "two or more"), and below the row written
  // index-th (0 for a row the first walk did not see).
  int TopElements() const { return top_; }
  int ElementsBelow(std::size_t index) const { return index < below_.size() ? below_[index] : 0; }

 private:
  bool errorsOnly_;
  int64_t actions_ = 0, failed_ = 0, failedIgnored_ = 0, skipped_ = 0, shown_ = 0;
  std::vector<int64_t> failedLogIDs_;
  uint8_t top_ = 0;
  std::vector<uint8_t> below_;
  std::vector<std::size_t> open_;  // the rows whose elements are open, innermost last
};

}  // namespace quillon
