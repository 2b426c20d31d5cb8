#include "core/logging/log_export.h"

#include <filesystem>

#include "core/logging/build_history_item.h"
#include "core/logging/log_connection.h"
#include "core/logging/log_export_writer.h"
#include "core/logging/log_file_names.h"
#include "core/logging/sqlite_database.h"
#include "core/utils/buffered_text_file_builder.h"
#include "core/utils/encodings.h"
#include "core/utils/file_info.h"

namespace quillon {
namespace {

constexpr std::size_t kBufferSize = 131072;
constexpr const char* kRowColumns =
    "LogID, LogType, ActionID, OriginalActionID, Instance, StartTime, EndTime, Result, ItemName, ActionName, "
    "ActionType, Status, Hidden, HasChildErrors";

bool IsError(int32_t status) { return status == bsError || status == bsErrorIgnored; }

TExportRow ReadRow(const TSQLiteStatement& s) {
  TExportRow row;
  row.LogID = s.Int(0);
  row.LogType = int(s.Int(1));
  row.ActionID = s.Text(2);
  row.OriginalActionID = s.Text(3);
  row.Instance = int32_t(s.Int(4));
  row.StartTime = s.Real(5);
  row.EndTime = s.IsNull(6) ? kNotEndedTime : s.Real(6);
  row.Result = s.Int(7) != 0;
  row.ItemName = s.Text(8);
  row.ActionName = s.Text(9);
  row.ActionType = s.Text(10);
  row.Status = int32_t(s.Int(11));
  row.Hidden = s.Int(12) != 0;
  row.HasChildErrors = s.Int(13) != 0;
  return row;
}

// The level walk, shared by both formats.
class TExportWalk {
 public:
  TExportWalk(TLogConnection& connection, const TLogExportRequest& request, TLogExportWriter& writer)
      : connection_(connection), names_(connection.Names()), request_(request), writer_(writer) {}

  // Writes the level of start (the row itself when byLogID, else its children) at level n.
  void Level(int64_t start, int n, bool byLogID) {
    const std::vector<TExportRow> rows = ReadLevel(start, byLogID);
    const bool levelFlag = !rows.empty() && rows.front().HasChildErrors;
    const bool errorsOnly = request_.Options.Contains(eoErrorActionsOnly);
    const bool includeHidden = request_.Options.Contains(eoIncludeHiddedActions);
    // Rows to visit, with whether their line is written; complete before anything is written.
    std::vector<std::pair<const TExportRow*, bool>> visits;
    for (const TExportRow& row : rows) {
      if (row.LogType == 2) {
        if (Descends()) visits.emplace_back(&row, true);
        continue;
      }
      const bool hiddenOut = !includeHidden && row.Hidden && !IsError(row.Status) && !levelFlag;
      const bool leftOut = hiddenOut || (errorsOnly && !IsError(row.Status));
      if (!leftOut) {
        visits.emplace_back(&row, true);
      } else if (errorsOnly) {
        visits.emplace_back(&row, false);  // its children may have failed
      }
    }
    for (const auto& [row, written] : visits) {
      if (written) {
        writer_.OpenRow(*row, n);
        if (request_.Options.Contains(eoIncludeActionOutput) && row->LogType == 3) {
          writer_.Messages(ReadMessages(row->LogID), n);
        }
      }
      if (Descends()) Level(row->LogID, n + 2, false);
      if (written) writer_.CloseRow(*row, n);
    }
  }

  bool Descends() const { return request_.Scope != TExportScope::Action || request_.Recurse; }

  std::vector<int64_t> StartingRows(const TBuildHistoryRow& run) {
    if (request_.Scope == TExportScope::Run) return {run.LogID};
    const bool listParents = request_.Scope == TExportScope::ActionList && request_.Format == efXML;
    const std::string column = listParents ? "ParentID" : "LogID";
    const int logType = request_.Scope == TExportScope::ActionList ? 2 : 3;
    std::lock_guard use(Db().UseLock());
    TSQLiteStatement s = Db().Prepare("SELECT " + column + " FROM " + names_.Main +
                                     " WHERE BuildID = ? AND ActionID = ? AND LogType = ? ORDER BY LogID");
    s.Bind(1, std::string_view(run.BuildID)).Bind(2, LogGuidText(request_.ID)).Bind(3, int64_t{logType});
    std::vector<int64_t> ids;
    while (s.Step()) ids.push_back(s.Int(0));
    return ids;
  }

 private:
  std::vector<TExportRow> ReadLevel(int64_t start, bool byLogID) {
    std::lock_guard use(Db().UseLock());
    TSQLiteStatement s = Db().Prepare(std::string("SELECT ") + kRowColumns + " FROM " + names_.Main +
                                     (byLogID ? " WHERE LogID = ?" : " WHERE ParentID = ? ORDER BY LogID"));
    s.Bind(1, start);
    std::vector<TExportRow> rows;
    while (s.Step()) rows.push_back(ReadRow(s));
    return rows;
  }

  std::vector<TExportMessage> ReadMessages(int64_t logID) {
    std::lock_guard use(Db().UseLock());
    TSQLiteStatement s =
        Db().Prepare("SELECT Message, Tag FROM " + names_.Messages + " WHERE ParentID = ? ORDER BY MessageID");
    s.Bind(1, logID);
    std::vector<TExportMessage> messages;
    while (s.Step()) messages.push_back({s.Text(0), int32_t(s.Int(1))});
    return messages;
  }

  // Asked at each read, so a row the writer held back meanwhile is written before it.
  TSQLiteDatabase& Db() { return connection_.Db(); }

  TLogConnection& connection_;
  const TLogTableNames& names_;
  const TLogExportRequest& request_;
  TLogExportWriter& writer_;
};

}  // namespace

std::string ExportStatusText(int32_t status) {
  switch (status) {
    case 3: return "Running";
    case 4:
    case 9: return "Skipped";
    case 6: return "Error";
    case 7: return "Error Ignored";
    default: return "Completed";
  }
}

void TLogExportWriter::Line(const std::string& text) { file_->WriteLine(text); }
void TLogExportWriter::Write(const std::string& text) { file_->Write(text); }
void TLogExportWriter::Flush() { file_->Flush(); }
void TLogExportWriter::Close() { file_->Close(); }

bool ExportRunLog(TLogConnection& connection, const TBuildHistoryRow& run, const TLogExportRequest& request,
                  std::string& outputFileName) {
  if (request.Format == efHTML) throw EArgumentOutOfRangeException("HTML not supported at this level!");
  if (request.Format != efXML && request.Format != efText) {
    throw EArgumentOutOfRangeException("Unexpected export format at this level!");
  }
  if (outputFileName.empty() && request.Format == efXML) {
    outputFileName = TFileInfo::GetTemporaryFileName("KW");
    if (outputFileName.empty()) throw EStreamError("Unable to create a temporary file for the export");
  }
  // The earlier file is replaced only once the export is written; a name that no file could
  // replace (a folder, say) is refused before anything is read.
  std::error_code ignored;
  const auto existing = std::filesystem::status(outputFileName, ignored).type();
  if (existing != std::filesystem::file_type::not_found && existing != std::filesystem::file_type::regular &&
      existing != std::filesystem::file_type::none) {
    throw Exception("Unable to delete existing build history file: " + outputFileName);
  }
  auto file = CreateBufferedTextFileBuilder(outputFileName, fmCreate, kBufferSize, false, &TEncoding::Utf8());
  auto writer = request.Format == efXML ? NewXMLExportWriter(file, request.Options)
                                        : NewTextExportWriter(file, request.Options);
  TExportRun heading;
  heading.ProjectFileName = request.ProjectFileName;
  heading.LogTitle = request.LogTitle.empty() ? run.LogTitle : request.LogTitle;
  heading.StartTime = run.StartTime;
  heading.EndTime = run.EndTime <= 0 ? RunEndTime(connection, run) : run.EndTime;
  heading.Result = run.Result;

  TExportWalk walk(connection, request, *writer);
  writer->Begin(heading);
  for (const int64_t start : walk.StartingRows(run)) {
    walk.Level(start, 0, request.Scope == TExportScope::Action);
    writer->Flush();
  }
  writer->End(heading);
  writer->Close();
  return true;
}

}  // namespace quillon
