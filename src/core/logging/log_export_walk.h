// The walk over a run's rows that every export shares: which rows an export writes, in the
// order they ran, handed level by level to a writer, with the stop asked before each row.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/logging/log_export.h"

namespace quillon {

class TLogConnection;
class TLogExportWriter;
struct TBuildHistoryRow;
struct TLogTableNames;

class TExportWalk {
 public:
  // The stop, when given, is asked before each row: once it answers true the walk raises
  // EExportStopped.
  TExportWalk(TLogConnection& connection, const TLogExportRequest& request, TLogExportWriter& writer,
              std::function<bool()> stopRequested = {});

  // The rows the export starts from, each to be walked with Level(start, 0, Scope == Action).
  std::vector<int64_t> StartingRows(const TBuildHistoryRow& run);
  // Writes the level of start (the row itself when byLogID, else its children) at level n.
  void Level(int64_t start, int n, bool byLogID);
  // The titles of rows by their LogID, in the order asked.
  void ItemNames(const std::vector<int64_t>& logIDs, const std::function<void(const std::string&)>& each);
  // Raises EExportStopped once the stop was asked for.
  void CheckStop() const;

 private:
  bool Descends() const;

  TLogConnection& connection_;
  const TLogTableNames& names_;
  const TLogExportRequest& request_;
  TLogExportWriter& writer_;
  std::function<bool()> stopRequested_;
};

}  // namespace quillon
