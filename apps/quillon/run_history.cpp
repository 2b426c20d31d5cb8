/*
 * Reads finished runs back from a log archive: it prints them as a tab-separated table, turns a
 * run number into a log ID, and hands one run to the application's export. The table and the
 * number lookup both take their IDs from one helper, which queries the log afresh on each call.
 * The small helpers before them turn times, durations and results into text.
 */
#include "quillon/run_history.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "core/actions/ide/export_log_defaults.h"
#include "core/base/convert.h"
#include "core/base/datetime.h"
#include "core/base/names.h"
#include "core/base/string_list.h"
#include "core/logging/build_history_item.h"
#include "core/logging/log_archive.h"
#include "core/logging/log_interfaces.h"
#include "core/stepping/application.h"
#include "core/stepping/return_codes.h"

namespace quillon {

namespace {

std::string TwoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// Milliseconds are cut off, not rounded, and no zone is appended: 9:05:07.900 on 3 March 2024
// gives 2024-03-03T09:05:07.
std::string IsoLocalTime(TDateTime value) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  DecodeDateTime(value, year, month, day, hour, minute, second, millisecond);
  return std::to_string(year) + "-" + TwoDigits(month) + "-" + TwoDigits(day) + "T" + TwoDigits(hour) + ":" +
         TwoDigits(minute) + ":" + TwoDigits(second);
}

// The value counts days, so it is multiplied by the 86400 seconds of a day: 0.25 prints as
// 21600.000.
std::string Seconds(TDateTime duration) { return FloatToStrF(static_cast<double>(duration) * 86400.0, ffFixed, 15, 3); }

// The run IDs newest first.
std::vector<std::string> RunIDs(IKWLogArchive& log) {
  TStringList ids;
  log.GetBuildHistoryIDs(false, ids, true);
  std::vector<std::string> result;
  for (int i = 0; i < ids.Count(); ++i) result.push_back(ids[i]);
  return result;
}

// As the runner reported the run: a run that failed because it was stopped reads as stopped,
// not as one whose actions failed.
std::string RunResultText(IKWBuildHistoryItem& run) {
  // Success is settled first, so the stopped flag matters only for a run that did not succeed.
  if (run.GetResult()) return ReturnCodeToText(rcOK);
  // The flag is read from the concrete class; another implementation of the interface reads as
  // failed.
  const auto* row = dynamic_cast<const TKWBuildHistoryItem*>(&run);
  return ReturnCodeToText(row != nullptr && row->GetStopped() ? rcTerminated : rcBuildFailed);
}

}  // namespace

void PrintRunHistory(IKWLogArchive& log, std::ostream& out) {
  // Messages are counted through the concrete archive only; with another implementation the
  // warnings column shows 0.
  auto* archive = dynamic_cast<TKWLogArchive*>(&log);
  out << "run\tstart\tseconds\tresult\tactions\terrors\twarnings\n";
  int number = 0;
  for (const std::string& id : RunIDs(log)) {
    auto run = log.GetBuildHistoryItemByID(id);
    if (!run) continue;
    const int warnings = archive ? archive->CountMessages(id, TStatusTag::Warning) : 0;
    out << ++number << '\t' << IsoLocalTime(run->GetStartTime()) << '\t' << Seconds(run->GetRunTime()) << '\t'
        << RunResultText(*run) << '\t' << run->GetTotalActions() << '\t' << run->GetErrorActions() << '\t' << warnings
        << '\n';
  }
}

std::string RunIDByNumber(IKWLogArchive& log, int number) {
  const std::vector<std::string> ids = RunIDs(log);
  // Testing for less than 1 first keeps a negative number from becoming a huge unsigned one in the
  // cast. With three runs, 1 to 3 pass, while 0 and 4 give an empty ID.
  if (number < 1 || static_cast<std::size_t>(number) > ids.size()) return {};
  return ids[static_cast<std::size_t>(number - 1)];
}

std::optional<TExportFormat> ExportFormatOf(const std::string& fileName) {
  // Only the last extension counts: "run.txt.xml" is XML, and a name without one gets no format.
  const std::string extension = std::filesystem::path(fileName).extension().string();
  if (SameText(extension, ".txt")) return efText;
  if (SameText(extension, ".xml")) return efXML;
  if (SameText(extension, ".html") || SameText(extension, ".htm")) return efHTML;
  return std::nullopt;
}

bool ExportRunToFile(TKWApplication& application, const std::string& buildID, const std::string& fileName,
                     TExportFormat format, std::function<bool()> stopRequested) {
  const TExportLogDefaults defaults = CurrentExportLogDefaults();
  TKWLogExportOptions options;
  // Each default is paired with the option it switches on; the XML root follows no default and
  // goes in for every format.
  const std::pair<bool, TKWLogExportOption> flags[] = {
      {defaults.ErrorActionsOnly, eoErrorActionsOnly},
      {defaults.IncludeOutput, eoIncludeActionOutput},
      {defaults.IncludeActionType, eoIncludeActionType},
      {defaults.IncludeActionStartTime, eoIncludeActionStartTime},
      {defaults.IncludeActionEndTime, eoIncludeActionEndTime},
      {defaults.IncludeActionRunTime, eoIncludeActionRunTime},
      {defaults.IncludeSummary, eoIncludeSummary},
      {defaults.IncludeHeading, eoIncludeHeading},
      {defaults.IncludeLineNumbers, eoIncludeLineNumbers},
      {defaults.IncludeSearch, eoIncludeSearch},
      {true, eoIncludeXMLRoot},
  };
  for (const auto& [set, option] : flags) {
    if (set) options.Include(option);
  }
  return application.ExportRun(buildID, fileName, format, options, defaults.HTMLStyle, defaults.HTMLTheme,
                               std::move(stopRequested));
}

}  // namespace quillon
