#include "core/logging/log_export.h"

#include <filesystem>

#include "core/logging/build_history_item.h"
#include "core/logging/log_connection.h"
#include "core/logging/log_export_walk.h"
#include "core/logging/log_export_writer.h"
#include "core/logging/log_html_export.h"
#include "core/utils/buffered_text_file_builder.h"
#include "core/utils/encodings.h"
#include "core/utils/file_info.h"

namespace quillon {

namespace {

constexpr std::size_t kBufferSize = 131072;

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
                  std::string& outputFileName, const TLogExportExtras& extras) {
  if (request.Format == efHTML && !extras.Page) throw EArgumentOutOfRangeException("HTML not supported at this level!");
  if (request.Format != efXML && request.Format != efText && request.Format != efHTML) {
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
  if (extras.StopRequested && extras.StopRequested()) throw EExportStopped("The export was stopped");
  // A page starts with its markup, as the style sheets write it: no byte-order mark.
  const bool page = request.Format == efHTML;
  auto file = CreateBufferedTextFileBuilder(outputFileName, fmCreate, kBufferSize, false, &TEncoding::Utf8(), !page);
  TExportRun heading;
  heading.ProjectFileName = request.ProjectFileName;
  heading.LogTitle = request.LogTitle.empty() ? run.LogTitle : request.LogTitle;
  heading.StartTime = run.StartTime;
  heading.EndTime = run.EndTime <= 0 ? RunEndTime(connection, run) : run.EndTime;
  heading.Result = run.Result;
  if (page) {
    WriteHtmlExport(connection, run, request, *extras.Page, extras.StopRequested, file, heading);
    return true;
  }

  auto writer = request.Format == efXML ? NewXMLExportWriter(file, request.Options)
                                        : NewTextExportWriter(file, request.Options);
  TExportWalk walk(connection, request, *writer, extras.StopRequested);
  writer->Begin(heading);
  for (const int64_t start : walk.StartingRows(run)) {
    walk.Level(start, 0, request.Scope == TExportScope::Action);
    writer->Flush();
  }
  writer->End(heading);
  walk.CheckStop();
  writer->Close();
  return true;
}

}  // namespace quillon
