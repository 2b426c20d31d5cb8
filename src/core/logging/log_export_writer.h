// The two shapes a run's export takes, text and XML: each writer turns the rows the export walk
// hands it into lines of one output file. The walk decides which rows are written; a writer
// decides only how.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/base/datetime.h"
#include "core/logging/log_interfaces.h"

namespace quillon {

class IBufferedTextFileBuilder;

// One row of the run table as an export reads it.
struct TExportRow {
  int64_t LogID = 0;
  int LogType = 0;  // 1 run, 2 action list, 3 action
  std::string ActionID;
  std::string OriginalActionID;
  int32_t Instance = 0;
  TDateTime StartTime = 0;
  TDateTime EndTime = 0;
  bool Result = false;
  std::string ItemName;
  std::string ActionName;
  std::string ActionType;
  int32_t Status = 0;
  bool Hidden = false;
  bool HasChildErrors = false;
};

// One message of an action, in the order it was logged.
struct TExportMessage {
  std::string Text;
  int32_t Tag = 0;
};

// What the whole file says about the run (its heading and closing lines).
struct TExportRun {
  std::string ProjectFileName;
  std::string LogTitle;  // the run's own title when the caller gave none
  TDateTime StartTime = 0;
  TDateTime EndTime = 0;  // now, for a run that has not ended
  bool Result = false;
};

class TLogExportWriter {
 public:
  explicit TLogExportWriter(std::shared_ptr<IBufferedTextFileBuilder> file, TKWLogExportOptions options)
      : file_(std::move(file)), options_(options) {}
  virtual ~TLogExportWriter() = default;

  virtual void Begin(const TExportRun& run) = 0;
  virtual void End(const TExportRun& run) = 0;
  // The line of a row at indentation level n (0 for the first level).
  virtual void OpenRow(const TExportRow& row, int n) = 0;
  // After the row's children; only for rows whose line was written.
  virtual void CloseRow(const TExportRow& row, int n) = 0;
  virtual void Messages(const std::vector<TExportMessage>& messages, int n) = 0;

  void Flush();
  void Close();

 protected:
  bool Has(TKWLogExportOption option) const { return options_.Contains(option); }
  void Line(const std::string& text);
  void Write(const std::string& text);

  std::shared_ptr<IBufferedTextFileBuilder> file_;
  TKWLogExportOptions options_;
};

// "Running", "Skipped", "Error", "Error Ignored" or "Completed".
std::string ExportStatusText(int32_t status);

std::unique_ptr<TLogExportWriter> NewTextExportWriter(std::shared_ptr<IBufferedTextFileBuilder> file,
                                                      TKWLogExportOptions options);
std::unique_ptr<TLogExportWriter> NewXMLExportWriter(std::shared_ptr<IBufferedTextFileBuilder> file,
                                                     TKWLogExportOptions options);

}  // namespace quillon
